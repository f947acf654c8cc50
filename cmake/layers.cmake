# tallyroom_layer(NAME [BELOW LOWER...] [EXCLUDE FILE...]): the library tallyroom_NAME of the
# sources in src/NAME (but the files excluded), linked to the layers directly below it. Its
# include folder (build/layers/NAME) links to src/NAME and to every folder below it, and to
# nothing else.
set(TALLYROOM_LAYERS_DIR ${CMAKE_BINARY_DIR}/layers)

function(tallyroom_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 LAYER "" "" "BELOW;EXCLUDE")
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

  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${name}/*.cpp)
  foreach(excluded ${LAYER_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/src/${name}/${excluded})
  endforeach()
  add_library(tallyroom_${name} STATIC ${sources})
  target_include_directories(tallyroom_${name} PUBLIC ${include_dir})
  foreach(below ${LAYER_BELOW})
    target_link_libraries(tallyroom_${name} PUBLIC tallyroom_${below})
  endforeach()
endfunction()

# The layers above platform, declared alike for every system once its platform layer is:
# services <- console (the screen's dialogue pieces) and data (the files of a sport) side by
# side <- views <- betting <- shell.
macro(tallyroom_program_layers)
  tallyroom_layer(services BELOW platform)
  tallyroom_layer(console BELOW services)
  tallyroom_layer(data BELOW services)
  tallyroom_layer(views BELOW console data)
  tallyroom_layer(betting BELOW views)
  tallyroom_layer(shell BELOW betting)
endmacro()
