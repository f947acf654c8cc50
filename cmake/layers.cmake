# tallyroom_layer(NAME [BELOW LOWER...] [EXCLUDE FILE...] [SOURCES FILE...]): the library
# tallyroom_NAME of the sources in src/NAME (but the files excluded), or of exactly the files
# named by SOURCES (relative to src/NAME), linked to the layers directly below it. Its
# include folder (build/layers/NAME) links to src/NAME and to every folder below it, and to
# nothing else.
set(TALLYROOM_LAYERS_DIR ${CMAKE_BINARY_DIR}/layers)

function(tallyroom_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 LAYER "" "" "BELOW;EXCLUDE;SOURCES")
  set(folders ${name})
  foreach(below ${LAYER_BELOW})
    get_property(lower GLOBAL PROPERTY TALLYROOM_LAYER_FOLDERS_${below})
    if(NOT lower)
      message(FATAL_ERROR "layer ${name}: the layer ${below} below it is not declared yet")
    endif()
    list(APPEND folders ${lower})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set_property(GLOBAL PROPERTY TALLYROOM_LAYER_FOLDERS_${name} ${folders})

  set(include_dir ${TALLYROOM_LAYERS_DIR}/${name})
  file(REMOVE_RECURSE ${include_dir})
  file(MAKE_DIRECTORY ${include_dir})
  foreach(folder ${folders})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${include_dir}/${folder} SYMBOLIC)
  endforeach()

  if(LAYER_SOURCES)
    list(TRANSFORM LAYER_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/src/${name}/ OUTPUT_VARIABLE sources)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${name}/*.cpp)
    foreach(excluded ${LAYER_EXCLUDE})
      list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/src/${name}/${excluded})
    endforeach()
  endif()
  add_library(tallyroom_${name} STATIC ${sources})
  target_include_directories(tallyroom_${name} PUBLIC ${include_dir})
  foreach(below ${LAYER_BELOW})
    target_link_libraries(tallyroom_${name} PUBLIC tallyroom_${below})
  endforeach()
endfunction()

# The libraries above platform, declared alike for every system once its platform layer is:
# the layers services <- console (the screen's dialogue pieces) and data (the files of a sport)
# side by side <- views <- betting <- shell; and what tests, fuzz targets, benchmarks and the
# season builder use besides the program: the testing library (the headless console, the packet
# writers and the test hooks).
macro(tallyroom_program_layers)
  tallyroom_layer(services BELOW platform)
  tallyroom_layer(console BELOW services)
  tallyroom_layer(data BELOW services)
  tallyroom_layer(views BELOW console data)
  tallyroom_layer(betting BELOW views)
  tallyroom_layer(shell BELOW betting)
  target_compile_definitions(tallyroom_shell PRIVATE TALLYROOM_VERSION="${PROJECT_VERSION}")
  tallyroom_layer(testing BELOW shell EXCLUDE test_hooks.cpp)

  # Where the program is and what time it is (platform/host.h): the machine's own answers for
  # the program, answers that tests can set for everything that links the testing library. Each
  # is compiled into the program that uses it, so that exactly one of them is linked.
  add_library(tallyroom_host INTERFACE)
  target_sources(tallyroom_host INTERFACE ${CMAKE_SOURCE_DIR}/src/platform/host_system.cpp)
  add_library(tallyroom_test_hooks INTERFACE)
  target_sources(tallyroom_test_hooks INTERFACE ${CMAKE_SOURCE_DIR}/src/testing/test_hooks.cpp)
  target_link_libraries(tallyroom_testing INTERFACE tallyroom_test_hooks)
endmacro()
