# Our SVG engine against librsvg on the same files, in the same process.
# librsvg is a benchmark-only dependency: nothing else links it.
pkg_check_modules(RSVG IMPORTED_TARGET librsvg-2.0)
if(RSVG_FOUND AND TARGET mevane_svg)
  add_executable(mevane_svg_bench svg_bench.cpp)
  target_link_libraries(mevane_svg_bench PRIVATE mevane_svg PkgConfig::RSVG)
  # The program's icons, rendered as one scene by default.
  target_compile_definitions(mevane_svg_bench PRIVATE MEVANE_ICON_FOLDER="${CMAKE_SOURCE_DIR}/resources/icons")
endif()
