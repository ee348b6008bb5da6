# The game's subsystems, one folder each under src/, in the order of the layer
# table (cmake/Layers.txt) without the engine, the platform, the front end and
# the app. Each folder is a static library bw_<name> built from every .cpp in it,
# linked with the libraries of the layers it builds on and showing only their
# headers. Programs link them all at once, whole (components register
# themselves from their own source files), through BW_GAME_LIBRARIES.
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)
set(BW_SUBSYSTEMS ${BW_LAYERS})
list(REMOVE_ITEM BW_SUBSYSTEMS engine platform frontend app)
# The layers a level is played on, headless in the level tool and the server too.
set(BW_PLAY_LAYERS leveldata board level screens)

function(bw_add_subsystem name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_library(bw_${name} STATIC ${sources})
  bw_layer_includes(bw_${name} ${name})
  bw_layer_links(bw_${name} ${name})
  target_link_libraries(bw_${name} PRIVATE bw_warnings)
  if(name IN_LIST BW_PLAY_LAYERS)
    target_link_libraries(bw_${name} PRIVATE bw_play_maths)
  endif()
  set_property(GLOBAL APPEND PROPERTY BW_GAME_LIBRARIES bw_${name})
endfunction()

# Links every subsystem, the engine and the given extra libraries whole into target.
function(bw_link_game target)
  get_property(game GLOBAL PROPERTY BW_GAME_LIBRARIES)
  # Top layers first, so every library comes before the ones it uses and each appears once.
  list(REVERSE game)
  bw_link_whole(${target} ${ARGN} ${game} bw_engine)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src)
endfunction()
