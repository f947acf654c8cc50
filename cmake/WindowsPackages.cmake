# The Windows packages, both from `cpack` after the build (scripts/build-windows.sh):
#   tallyroom-2.4-win64.zip  the programs (kvseason for --demo among them) and README.txt in a folder of that name: a copy to
#                            unpack anywhere, which keeps KAVEL.CFG and the work directories
#                            beside the program when its folder is the user's to write;
#   tallyroom-2.4-win64.exe  an NSIS installer (Debian's makensis) into Program Files, with a
#                            Start-menu entry that opens the program in a console and the
#                            install marker beside the program, so that each user's KAVEL.CFG
#                            and work directories live in %LOCALAPPDATA%\Tallyroom.
set(TALLYROOM_PACKAGED_PROGRAMS tallyroom kvunzip kvzip kvseason)
install(TARGETS ${TALLYROOM_PACKAGED_PROGRAMS} RUNTIME DESTINATION .)

# The players' README in the line ends of Windows.
set(tallyroom_windows_staging ${CMAKE_BINARY_DIR}/install-files)
configure_file(${CMAKE_SOURCE_DIR}/doc/README-windows.txt ${tallyroom_windows_staging}/README.txt
  @ONLY NEWLINE_STYLE CRLF)
install(FILES ${tallyroom_windows_staging}/README.txt DESTINATION .)

set(CPACK_GENERATOR "ZIP;NSIS")
set(CPACK_PACKAGE_NAME tallyroom)
set(CPACK_PACKAGE_VERSION 2.4)
set(CPACK_PACKAGE_VENDOR "The Tallyroom")
set(CPACK_PACKAGE_FILE_NAME tallyroom-${CPACK_PACKAGE_VERSION}-win64)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "offline betting utility of The Tallyroom")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Tallyroom)
set(CPACK_STRIP_FILES ON)
# The NSIS commands below reach the installer's script as they are written.
set(CPACK_VERBATIM_VARIABLES ON)

set(CPACK_NSIS_PACKAGE_NAME "The Tallyroom")  # the installer's title and the Start-menu folder
set(CPACK_NSIS_DISPLAY_NAME "The Tallyroom ${CPACK_PACKAGE_VERSION}")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_IGNORE_LICENSE_PAGE ON)
# A 64-bit installer for the 64-bit programs: wine64 runs it without a 32-bit wine beside.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_MODIFY_PATH OFF)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# tallyroom.exe is a console program: its shortcut opens a console of its own.
set(CPACK_NSIS_MENU_LINKS tallyroom.exe "The Tallyroom" README.txt "Read Me")
# The marker (kInstallMarkerName in src/services/home_folder.h) is the installer's alone: the
# zip's copy is no installed copy.
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS [=[
  FileOpen $0 "$INSTDIR\tallyroom.installed" w
  FileWrite $0 "This copy of The Tallyroom was installed: each user's KAVEL.CFG and work$\r$\n"
  FileWrite $0 "directories live in %LOCALAPPDATA%\Tallyroom.$\r$\n"
  FileClose $0
]=])
# The program's own icon (packaging/windows/tallyroom.rc) for the installer, its uninstaller
# and the uninstall entry; the Start-menu link takes it from the program.
set(CPACK_NSIS_MUI_ICON ${CMAKE_SOURCE_DIR}/packaging/windows/tallyroom.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_SOURCE_DIR}/packaging/windows/tallyroom.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME tallyroom.exe)
# The vendor's key, which CPack's uninstaller leaves empty once the program's key below it is
# gone; these commands come after that removal.
set(CPACK_NSIS_DELETE_ICONS_EXTRA [=[
  DeleteRegKey /ifempty SHCTX "Software\The Tallyroom"
]=])
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS [=[
  Delete "$INSTDIR\tallyroom.installed"
]=])
include(CPack)
