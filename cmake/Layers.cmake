# The layer table of src/ (cmake/Layers.txt): BW_LAYERS in table order and, per
# layer, BW_LAYER_DEPS_<layer> (the layers it builds on directly).
file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/Layers.txt bw_layer_lines REGEX "^[a-z]+:")
set(BW_LAYERS "")
foreach(line ${bw_layer_lines})
  string(REGEX MATCH "^([a-z]+):(.*)$" bw_matched "${line}")
  set(layer ${CMAKE_MATCH_1})
  string(STRIP "${CMAKE_MATCH_2}" deps)
  separate_arguments(deps)
  set(BW_LAYER_DEPS_${layer} ${deps})
  list(APPEND BW_LAYERS ${layer})
endforeach()

# The include folder a layer shows: a folder holding only src/<layer>, so code
# that cannot see a layer's library cannot include its headers either.
function(bw_layer_includes target layer)
  set(dir ${CMAKE_BINARY_DIR}/layers/${layer})
  file(MAKE_DIRECTORY ${dir})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${layer} ${dir}/${layer} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${dir})
endfunction()

# Links target with the libraries of the layers `layer` builds on. A layer with
# no library yet (a folder with no sources) passes on the layers below it.
function(bw_layer_links target layer)
  foreach(dep ${BW_LAYER_DEPS_${layer}})
    if(TARGET bw_${dep})
      target_link_libraries(${target} PUBLIC bw_${dep})
    else()
      bw_layer_links(${target} ${dep})
    endif()
  endforeach()
endfunction()
