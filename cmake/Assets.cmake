# The authored assets and everything the generators in tools/ produce are
# staged into one folder beside bin/, which is where the programs look.
set(MM_ASSETS_OUT ${CMAKE_BINARY_DIR}/assets)

# The game carries its font: DejaVu Sans from Debian's fonts-dejavu-core is
# copied into the staged assets, and the game reads it only from there, so
# it shows text on a machine without the package and in the browser.
set(MM_FONT_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "Where DejaVu Sans is installed")
set(MM_FONTS ${MM_FONT_DIR}/DejaVuSans.ttf ${MM_FONT_DIR}/DejaVuSans-Bold.ttf)
foreach(font IN LISTS MM_FONTS)
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "${font} is missing: install the Debian package fonts-dejavu-core")
  endif()
endforeach()

add_custom_target(stage_assets ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MM_ASSETS_OUT}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/assets ${MM_ASSETS_OUT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MM_ASSETS_OUT}/fonts
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${MM_FONTS} ${MM_ASSETS_OUT}/fonts
  COMMENT "Staging assets")
add_custom_target(generated_assets ALL)
add_dependencies(stage_assets generated_assets)

# mm_generated_asset(GENERATOR tool OUTPUTS out... ARGS arg... DEPENDS src...)
# runs a generator at build time; OUTPUTS are paths relative to the staged
# asset root.
function(mm_generated_asset)
  cmake_parse_arguments(G "" "GENERATOR" "OUTPUTS;ARGS;DEPENDS" ${ARGN})
  if(NOT G_OUTPUTS)
    message(STATUS "${G_GENERATOR}: nothing to generate")
    return()
  endif()
  set(outs "")
  foreach(o IN LISTS G_OUTPUTS)
    list(APPEND outs ${MM_ASSETS_OUT}/${o})
  endforeach()
  add_custom_command(OUTPUT ${outs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MM_ASSETS_OUT}
    COMMAND ${G_GENERATOR} ${G_ARGS}
    DEPENDS ${G_GENERATOR} ${G_DEPENDS}
    COMMENT "Generating ${G_OUTPUTS}"
    VERBATIM)
  string(MAKE_C_IDENTIFIER "gen_${G_GENERATOR}_${G_OUTPUTS}" target)
  string(SUBSTRING ${target} 0 60 target)
  add_custom_target(${target} DEPENDS ${outs})
  add_dependencies(generated_assets ${target})
endfunction()
