# pelqa_add_engine_library(<name> SOURCES <files...> [LIBS <targets...>])
# A static library of drawing-engine code. Every engine library is built with the same
# optimisation flags, so that no engine forgets them: the per-pixel loops are written to
# vectorise, -O2's cheap cost model leaves most of them scalar, and without -fno-trapping-math a
# compare or a quotient that might raise a floating-point flag keeps a select from running on
# vectors. Nothing in the engines reads those flags, and neither changes a result (no
# reassociation, no contraction: the build is ISO C++ without -ffast-math).
function(pelqa_add_engine_library name)
  cmake_parse_arguments(E "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${E_SOURCES})
  target_link_libraries(${name} PUBLIC ${E_LIBS})
  target_compile_options(${name} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O3> -fno-trapping-math)
endfunction()
