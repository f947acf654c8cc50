# The Windows build, cross-compiled with MinGW-w64 (cmake/mingw-w64-posix.cmake; the whole
# build is scripts/build-windows.sh). The layers are the same libraries as on Linux; the
# platform layer has the Windows backend (src/platform/windows) in place of src/platform/posix.
# zlib is Debian's MinGW-w64 build; minizip and libdeflate are built here from Debian's own
# source packages, which the build script fetches into the build folder.
enable_language(C)
add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0A00 WINVER=0x0A00)

set(TALLYROOM_DEBIAN_SOURCES ${CMAKE_BINARY_DIR}/debian-sources CACHE PATH
  "Folder of the unpacked Debian source packages minizip-* and libdeflate-*")
file(GLOB minizip_source LIST_DIRECTORIES true ${TALLYROOM_DEBIAN_SOURCES}/minizip-*)
file(GLOB libdeflate_source LIST_DIRECTORIES true ${TALLYROOM_DEBIAN_SOURCES}/libdeflate-*)
if(NOT IS_DIRECTORY "${minizip_source}" OR NOT IS_DIRECTORY "${libdeflate_source}")
  message(FATAL_ERROR "No minizip and libdeflate sources in ${TALLYROOM_DEBIAN_SOURCES}: "
    "scripts/build-windows.sh fetches them")
endif()

# The libraries' own code is built as it is, its warnings not ours.
add_library(tallyroom_minizip_code STATIC
  ${minizip_source}/ioapi.c ${minizip_source}/unzip.c ${minizip_source}/zip.c
  ${minizip_source}/mztools.c ${minizip_source}/iowin32.c)
target_compile_options(tallyroom_minizip_code PRIVATE -w)
# The headers are included as <minizip/unzip.h>, as from Debian's libminizip-dev.
set(minizip_include ${CMAKE_BINARY_DIR}/minizip-include)
file(MAKE_DIRECTORY ${minizip_include})
file(CREATE_LINK ${minizip_source} ${minizip_include}/minizip SYMBOLIC)
target_include_directories(tallyroom_minizip_code PUBLIC ${minizip_include})

file(GLOB libdeflate_sources ${libdeflate_source}/lib/*.c ${libdeflate_source}/lib/x86/*.c)
add_library(tallyroom_libdeflate STATIC ${libdeflate_sources})
target_compile_options(tallyroom_libdeflate PRIVATE -w)
target_include_directories(tallyroom_libdeflate PUBLIC ${libdeflate_source})

# The static library by name: find_package(ZLIB) would take the DLL's import library.
find_library(ZLIB_STATIC_LIBRARY NAMES libz.a REQUIRED)
add_library(tallyroom_minizip INTERFACE)
target_link_libraries(tallyroom_minizip INTERFACE tallyroom_minizip_code ${ZLIB_STATIC_LIBRARY})

include(cmake/layers.cmake)
include(cmake/platform_sources.cmake)
tallyroom_layer(platform SOURCES ${TALLYROOM_PLATFORM_SHARED} ${TALLYROOM_PLATFORM_WINDOWS})
target_link_libraries(tallyroom_platform PUBLIC winspool)
tallyroom_program_layers()
target_link_libraries(tallyroom_testing PRIVATE tallyroom_minizip tallyroom_tool_system)
target_include_directories(tallyroom_testing PRIVATE ${CMAKE_SOURCE_DIR}/tools)
# Built only for the test programs, which need it.
set_target_properties(tallyroom_testing PROPERTIES EXCLUDE_FROM_ALL TRUE)

set(TALLYROOM_BIN_DIR ${CMAKE_BINARY_DIR}/bin)
enable_language(RC)
add_executable(tallyroom src/main.cpp packaging/windows/tallyroom.rc)
target_link_libraries(tallyroom PRIVATE tallyroom_shell tallyroom_host)
set_target_properties(tallyroom PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TALLYROOM_BIN_DIR})
# The archiver helpers beside it, on their own Windows piece of the system (tools/common); the
# toolchain links every program static already.
set(TALLYROOM_HELPER_LINK_OPTIONS)
add_subdirectory(tools/common)
add_subdirectory(tools/kvunzip)
add_subdirectory(tools/kvzip)
# The sample season's builder, which `tallyroom --demo` runs from beside the program.
add_subdirectory(tools/season)
include(cmake/WindowsPackages.cmake)

# The tests of the Windows backend, run under wine by ctest (scripts/test-windows.sh): in a
# wine prefix of the build folder's, without a display, without wine's own messages.
include(CTest)
if(BUILD_TESTING)
  find_program(TALLYROOM_WINE wine REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR env -u DISPLAY WINEPREFIX=${CMAKE_BINARY_DIR}/wine
    WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= ${TALLYROOM_WINE})
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  # GoogleTest from Debian's sources of it, built by this compiler; its warnings are not ours.
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  target_compile_options(gtest PRIVATE -w)
  target_compile_options(gtest_main PRIVATE -w)
  include(GoogleTest)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/platform/windows/*.cpp)
  add_executable(test_windows_platform ${sources})
  target_link_libraries(test_windows_platform PRIVATE tallyroom_platform gtest_main)
  # The child program that the runner's tests start, beside them: it writes back the arguments
  # it got.
  add_executable(show_arguments ${CMAKE_SOURCE_DIR}/tests/platform/windows/helpers/show_arguments.cpp)
  target_link_options(show_arguments PRIVATE -municode)
  target_link_libraries(show_arguments PRIVATE tallyroom_platform)
  add_dependencies(test_windows_platform show_arguments)
  # A program started on its console as a command prompt starts it, the console's second
  # process; given a file, it sends the console an event once the file is there.
  add_executable(console_parent ${CMAKE_SOURCE_DIR}/tests/platform/windows/helpers/console_parent.cpp)
  target_link_options(console_parent PRIVATE -municode)
  # The console in a terminal: wine in tmux, keys typed into the pane, its cells read back.
  add_executable(console_probe ${CMAKE_SOURCE_DIR}/tests/platform/windows/helpers/console_probe.cpp)
  target_link_libraries(console_probe PRIVATE tallyroom_platform)
  add_test(NAME windows_console COMMAND bash ${CMAKE_SOURCE_DIR}/tests/platform/windows/console.sh
    $<TARGET_FILE:console_probe> ${CMAKE_BINARY_DIR} $<TARGET_FILE:console_parent>)
  set_tests_properties(windows_console PROPERTIES TIMEOUT 120)
  # The spooler: wine hands the job to a private cupsd, whose queue writes it to a file.
  add_executable(print_probe ${CMAKE_SOURCE_DIR}/tests/platform/windows/helpers/print_probe.cpp)
  target_link_libraries(print_probe PRIVATE tallyroom_platform)
  add_test(NAME windows_printer COMMAND bash ${CMAKE_SOURCE_DIR}/tests/platform/windows/printer.sh
    $<TARGET_FILE:print_probe> ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  # One print at a time through the prefix's spooler: each test's print system has a queue of
  # the same name, the default printer of the prefix.
  set_tests_properties(windows_printer PROPERTIES TIMEOUT 120 RESOURCE_LOCK wine_spooler)
  # The archivers' own tests (tests/tools: the hostile packets, the writers' matrix, links,
  # pipes, a failed write) with kvunzip.exe and kvzip.exe in place of the Linux helpers: the
  # test program is the Linux build's (scripts/test-windows.sh builds it), which starts each
  # helper through wine. Left out: the address-space limit of the Linux helper, which wine
  # itself exceeds.
  set(TALLYROOM_LINUX_BUILD ${CMAKE_SOURCE_DIR}/build CACHE PATH
    "The Linux build whose tests/test_tools runs the Windows archivers")
  add_test(NAME windows_archivers COMMAND env TALLYROOM_TOOL_SYSTEM=windows
    TALLYROOM_TOOL_RUNNER=${CMAKE_SOURCE_DIR}/tests/tools/wine_tool.sh
    WINDOWS_BIN=${TALLYROOM_BIN_DIR} WINEPREFIX=${CMAKE_BINARY_DIR}/wine
    ${TALLYROOM_LINUX_BUILD}/tests/test_tools
    --gtest_filter=-ToolsTest.UnpacksAnArchiveLargerThanItsMemoryLimit)
  set_tests_properties(windows_archivers PROPERTIES TIMEOUT 300)
  # A player's run typed into tallyroom.exe and into the Linux build's program at once: the
  # screens compared cell by cell at each step, the upload packets and the print jobs compared.
  # The same run with the Windows copy in a folder of letters beyond ASCII, in one of 300
  # characters, and installed for a user whose name is in Cyrillic letters.
  set(windows_e2e_runs windows_e2e)
  add_test(NAME windows_e2e COMMAND bash ${CMAKE_SOURCE_DIR}/tests/platform/windows/e2e.sh
    ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${TALLYROOM_LINUX_BUILD})
  foreach(place letters long installed)
    add_test(NAME windows_e2e_${place} COMMAND bash ${CMAKE_SOURCE_DIR}/tests/platform/windows/e2e.sh
      ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${TALLYROOM_LINUX_BUILD} ${place})
    list(APPEND windows_e2e_runs windows_e2e_${place})
  endforeach()
  set_tests_properties(${windows_e2e_runs} PROPERTIES TIMEOUT 180 RESOURCE_LOCK wine_spooler)
  # --demo in a window of 80 x 24 played with the console's mouse records and F1, beside the
  # Linux program at 80 x 24 and 80 x 25.
  add_test(NAME windows_demo_24_rows COMMAND bash
    ${CMAKE_SOURCE_DIR}/tests/platform/windows/demo_24_rows.sh ${CMAKE_BINARY_DIR}
    ${CMAKE_SOURCE_DIR} ${TALLYROOM_LINUX_BUILD} $<TARGET_FILE:console_parent>)
  set_tests_properties(windows_demo_24_rows PROPERTIES TIMEOUT 180 RUN_SERIAL TRUE)
  # The zip and the installer that scripts/build-windows.sh packs after the build.
  list(TRANSFORM TALLYROOM_PACKAGED_PROGRAMS APPEND .exe OUTPUT_VARIABLE packaged)
  # The installed program's first start in a window of its own, and a run stopped by a console
  # event, which console_parent starts on its console and sends the event to.
  add_test(NAME windows_packages COMMAND bash ${CMAKE_SOURCE_DIR}/tests/platform/windows/packages.sh
    ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${TALLYROOM_LINUX_BUILD} $<TARGET_FILE:console_parent>
    ${packaged})
  # The installed program loads winspool, which brings the prefix's printers into line.
  set_tests_properties(windows_packages PROPERTIES TIMEOUT 180 RESOURCE_LOCK wine_spooler)
  gtest_discover_tests(test_windows_platform DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120)

  # The headless test programs of the modules (cmake/module_tests.cmake), run by wine, each of
  # them without the files that are about POSIX alone; a POSIX-only case in a shared file skips
  # itself with its reason. Left out whole: platform (the pty, the terminfo terminal, the POSIX
  # files: tests/platform/windows stands for it), tools (windows_archivers runs it against the
  # .exe helpers) and season (the Linux build's kvseason, run through the shell).
  include(cmake/module_tests.cmake)
  tallyroom_test_support(EXCLUDE pipe_watch.cpp)  # named pipes
  set(discovery DISCOVERY DISCOVERY_MODE PRE_TEST)
  tallyroom_module_test(betting ${discovery})
  tallyroom_module_test(console ${discovery})
  tallyroom_module_test(data ${discovery})
  # Links, named pipes and devices in the program's way.
  tallyroom_module_test(faults EXCLUDE link_faults_test.cpp ${discovery})
  # Links, named pipes, devices and flock.
  tallyroom_module_test(services EXCLUDE links_and_pipes_test.cpp ${discovery})
  # The data folder under HOME and XDG_DATA_HOME, with its modes.
  tallyroom_module_test(shell EXCLUDE home_folder_test.cpp ${discovery})
  # The card printed through CUPS (the spooler has windows_printer).
  tallyroom_module_test(views EXCLUDE print_card_test.cpp ${discovery})
  tallyroom_module_test(testing ${discovery})
  # Debug information is of no use to a test program under wine and costs a quarter of the
  # compile time of the test programs.
  foreach(module betting console data faults services shell testing views)
    target_compile_options(test_${module} PRIVATE -g0)
  endforeach()
  target_compile_options(tallyroom_test_support PRIVATE -g0)
  # The packets' tests read them back with minizip.
  target_link_libraries(test_testing PRIVATE tallyroom_minizip)
  # Every program that links the platform layer loads winspool, and wine's winspool brings the
  # prefix's printers into line with the print system the program sees when it starts: a test
  # program started beside the print tests would take their private queue away. The installed
  # run changes the prefix's LOCALAPPDATA while it lasts.
  set_tests_properties(windows_printer ${windows_e2e_runs} PROPERTIES RUN_SERIAL TRUE)
endif()
