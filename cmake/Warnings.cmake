# Warnings for every target of ours; errors when BW_WERROR is on (CI).
# -Wnull-dereference is left out: GCC 12 at -O2 raises it inside std::string,
# nlohmann::json and CLI11 code it inlines into ours, where no null can occur.
add_library(bw_warnings INTERFACE)
target_compile_options(bw_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Woverloaded-virtual -Wimplicit-fallthrough
  $<$<BOOL:${BW_WERROR}>:-Werror>)

# Links our static libraries whole: components register themselves from static
# objects in their own source files, which a plain archive link would drop.
function(bw_link_whole target)
  foreach(lib ${ARGN})
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
    set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE_${lib} WHOLE_ARCHIVE)
  endforeach()
endfunction()

# Play comes out the same in every build of one logic version: no fused
# multiply-adds (-ffp-contract=off) and no fast maths, whatever the compiler's
# default, for every library a level is played on (bw_add_subsystem adds it to
# the play layers, src/engine to the engine).
add_library(bw_play_maths INTERFACE)
target_compile_options(bw_play_maths INTERFACE -ffp-contract=off -fno-fast-math)
