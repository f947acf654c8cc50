# The platform layer's sources, named one by one for each system: the shared contracts and the
# code both systems run (src/platform), and each system's own folder. A file reaches a build
# only when its system's list names it.
set(TALLYROOM_PLATFORM_SHARED
  console_backend.cpp console_frame.cpp cp437.cpp file_system_common.cpp key_decoder.cpp
  paths_common.cpp row_fit.cpp)
set(TALLYROOM_PLATFORM_POSIX
  posix/child_process.cpp posix/clock.cpp posix/cp437_locale.cpp posix/file_system.cpp
  posix/own_window.cpp posix/paths.cpp posix/printer.cpp posix/remove_directory.cpp
  posix/terminal_console.cpp posix/terminal_output.cpp)
set(TALLYROOM_PLATFORM_WINDOWS
  windows/child_process.cpp windows/clock.cpp windows/console_keys.cpp windows/cp437_locale.cpp
  windows/file_system.cpp windows/paths.cpp windows/printer.cpp windows/system_errors.cpp
  windows/terminal_console.cpp windows/wide_text.cpp)
