# Cross-building for 64-bit Windows with Debian's MinGW-w64 compilers. The compilers of the
# posix thread model are named outright: the win32 model lacks std::thread and std::mutex, and
# installing it may switch what the unsuffixed x86_64-w64-mingw32-g++ names.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TALLYROOM_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TALLYROOM_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TALLYROOM_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TALLYROOM_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${TALLYROOM_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${TALLYROOM_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${TALLYROOM_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One .exe that needs nothing beside the system's own libraries: the compiler's runtime, the
# C++ library and the thread library are linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
