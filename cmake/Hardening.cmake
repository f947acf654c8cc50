# The hardening that Debian gives the programs it packages: fortified C library calls and a
# protected stack where the code is optimised, a relocation table made read-only and bound at
# start, and position-independent executables. The sanitizer and fuzzing builds go without
# the compile-time part, which their checks replace.
if(NOT TALLYROOM_SANITIZE AND NOT TALLYROOM_FUZZ)
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2> -fstack-protector-strong)
endif()
add_link_options(-Wl,-z,relro,-z,now)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()
