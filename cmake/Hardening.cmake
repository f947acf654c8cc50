# The hardening that Debian gives the programs it packages. Every program of the build is
# linked with a relocation table made read-only and bound at start; position-independent
# executables are the compiler's default on Debian. The code that is shipped (tallyroom_harden) is also compiled with
# fortified C library calls and a protected stack where it is optimised; the tests are not,
# since the fortified headers make an unchecked result (of a link a test makes) an error. The
# sanitizer and fuzzing builds go without the compiled part, which their checks replace.
add_link_options(-Wl,-z,relro,-z,now)

# tallyroom_harden(TARGET...): the compiled hardening for the targets' own sources.
function(tallyroom_harden)
  if(TALLYROOM_SANITIZE OR TALLYROOM_FUZZ)
    return()
  endif()
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE
      $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2> -fstack-protector-strong)
  endforeach()
endfunction()
