# The game's subsystems, one folder each under src/ (board, level, screens,
# backend, gamebackend, rewards, ads, shell). Each folder is a static library
# bw_<name> built from every .cpp in it. The subsystems call each other through
# single instances and events, so they do not link each other: programs link
# them all at once, whole (components register themselves from their own
# source files), through BW_GAME_LIBRARIES.
set(BW_SUBSYSTEMS board level screens backend gamebackend rewards ads shell)

function(bw_add_subsystem name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_library(bw_${name} STATIC ${sources})
  target_include_directories(bw_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(bw_${name} PUBLIC bw_engine bw_platform PRIVATE bw_warnings)
  set_property(GLOBAL APPEND PROPERTY BW_GAME_LIBRARIES bw_${name})
endfunction()

# Links every subsystem, the engine and the given extra libraries whole into target.
function(bw_link_game target)
  get_property(game GLOBAL PROPERTY BW_GAME_LIBRARIES)
  bw_link_whole(${target} ${ARGN} ${game} bw_engine)
endfunction()
