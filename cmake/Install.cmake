# Installation and packages. `cmake --install` puts the program, its two archiver helpers and
# the sample-season builder of `tallyroom --demo` into a folder of their own (lib/tallyroom
# under the prefix), with bin/tallyroom a symbolic link to the program, the install marker beside the program and the manual page; CPack builds
# a .deb and a .tar.gz of the same tree.
#
# The marker tells the program that it is an installed copy: its users keep KAVEL.CFG and the
# work directories in their own data folder ($XDG_DATA_HOME/tallyroom) instead of beside it.
include(GNUInstallDirs)

set(TALLYROOM_INSTALL_PROGRAM_DIR lib/tallyroom CACHE STRING
  "Folder of the program and its helpers, under the prefix")
set(tallyroom_install_staging ${CMAKE_BINARY_DIR}/install-files)
file(MAKE_DIRECTORY ${tallyroom_install_staging})

install(TARGETS tallyroom kvunzip kvzip kvseason RUNTIME DESTINATION ${TALLYROOM_INSTALL_PROGRAM_DIR})

# The name must match kInstallMarkerName in src/services/home_folder.h.
file(WRITE ${tallyroom_install_staging}/tallyroom.installed
  "This copy of The Tallyroom was installed: each user's KAVEL.CFG and work directories\n"
  "live in $XDG_DATA_HOME/tallyroom (by default ~/.local/share/tallyroom).\n")
install(FILES ${tallyroom_install_staging}/tallyroom.installed
  DESTINATION ${TALLYROOM_INSTALL_PROGRAM_DIR})

# bin/tallyroom leads to the program; relative, so that the tree can be moved whole.
file(RELATIVE_PATH tallyroom_link_target
  /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${TALLYROOM_INSTALL_PROGRAM_DIR}/tallyroom)
file(CREATE_LINK ${tallyroom_link_target} ${tallyroom_install_staging}/tallyroom SYMBOLIC)
install(FILES ${tallyroom_install_staging}/tallyroom DESTINATION ${CMAKE_INSTALL_BINDIR})

find_program(TALLYROOM_GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT ${tallyroom_install_staging}/tallyroom.1.gz
  COMMAND ${TALLYROOM_GZIP} -9 -n -c ${CMAKE_SOURCE_DIR}/doc/tallyroom.1
          > ${tallyroom_install_staging}/tallyroom.1.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/doc/tallyroom.1
  COMMENT "Compressing the manual page")
add_custom_target(tallyroom_manual_page ALL DEPENDS ${tallyroom_install_staging}/tallyroom.1.gz)
install(FILES ${tallyroom_install_staging}/tallyroom.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# A packaged or stripped installation (cpack, cmake --install --strip) drops the compilers'
# notes as well, as Debian's own packages do.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program tallyroom kvunzip kvzip kvseason)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TALLYROOM_INSTALL_PROGRAM_DIR}/\${program}\"
        COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")

# The documents of the package: the licences (the program's, and those of the libraries linked
# statically into the helpers), the changelog and the reason for the static zlib.
set(tallyroom_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/tallyroom)
set(tallyroom_packaging ${CMAKE_SOURCE_DIR}/packaging/deb)
file(READ ${CMAKE_SOURCE_DIR}/LICENSE TALLYROOM_LICENSE_TEXT)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
configure_file(${tallyroom_packaging}/copyright.in ${tallyroom_install_staging}/copyright @ONLY)
install(FILES ${tallyroom_install_staging}/copyright DESTINATION ${tallyroom_doc_dir})
add_custom_command(
  OUTPUT ${tallyroom_install_staging}/changelog.gz
  COMMAND ${TALLYROOM_GZIP} -9 -n -c ${tallyroom_packaging}/changelog
          > ${tallyroom_install_staging}/changelog.gz
  DEPENDS ${tallyroom_packaging}/changelog
  COMMENT "Compressing the changelog")
add_custom_target(tallyroom_changelog ALL DEPENDS ${tallyroom_install_staging}/changelog.gz)
install(FILES ${tallyroom_install_staging}/changelog.gz DESTINATION ${tallyroom_doc_dir})
install(FILES ${tallyroom_packaging}/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME tallyroom)

set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_PACKAGE_NAME tallyroom)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Tallyroom developers <tallyroom@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "offline betting utility of The Tallyroom")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are those of the shared libraries the three programs link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcups is loaded only when the card is printed, so the libraries do not name it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libcups2)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS cups)
# The long description, in lines of at most 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "A full-screen, keyboard-driven 80 x 25 terminal program for the players of"
  "The Tallyroom, a sports-betting game on a bulletin-board system: it reads the"
  "download packets of the board, shows the schedule, lines, standings and team"
  "statistics, places straight, over/under, parlay and teaser bets, reviews the"
  "bets on file, prints the card and packs the new bets into upload packets for"
  "the board.")
include(CPack)
