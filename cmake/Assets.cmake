# The authored assets and everything the generators in tools/ produce are
# staged into one folder beside bin/, which is where the programs look.
set(MM_ASSETS_OUT ${CMAKE_BINARY_DIR}/assets)

# The game carries its font: DejaVu Sans and DejaVu Sans Bold from Debian's
# fonts-dejavu-core, cut down at build time (fonttools' pyftsubset) to the
# characters the game can show, and staged into the assets; the game reads
# them only from there, so it shows text on a machine without the package
# and in the browser. The subset keeps the outlines, metrics, hinting,
# kerning and names of the kept glyphs as they are, so text looks the same.
# The font-covers-text test checks that every character the shipped texts
# use is in it.
set(MM_FONT_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "Where DejaVu Sans is installed")
set(MM_FONT_NAMES DejaVuSans.ttf DejaVuSans-Bold.ttf)
find_program(MM_PYFTSUBSET pyftsubset)
if(NOT MM_PYFTSUBSET)
  message(FATAL_ERROR "pyftsubset is missing: install the Debian package fonttools")
endif()
# Basic Latin, Latin-1 and Latin Extended-A (client names may carry accents),
# General Punctuation, currency signs, arrows, check marks and ballot crosses,
# and the replacement character that stands for broken UTF-8.
set(MM_FONT_CHARACTERS "U+0020-007E,U+00A0-017F,U+2000-206F,U+20A0-20C0,U+2190-21FF,U+2713-2718,U+FFFD")
set(MM_FONTS "")
foreach(name IN LISTS MM_FONT_NAMES)
  set(font ${MM_FONT_DIR}/${name})
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "${font} is missing: install the Debian package fonts-dejavu-core")
  endif()
  set(out ${MM_ASSETS_OUT}/fonts/${name})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MM_ASSETS_OUT}/fonts
    COMMAND ${MM_PYFTSUBSET} ${font} --output-file=${out} --unicodes=${MM_FONT_CHARACTERS}
            --layout-features=* --legacy-kern --notdef-outline --name-IDs=* --name-languages=* --name-legacy
    DEPENDS ${font}
    COMMENT "Subsetting ${name}"
    VERBATIM)
  list(APPEND MM_FONTS ${out})
endforeach()
add_custom_target(subset_fonts DEPENDS ${MM_FONTS})

add_custom_target(stage_assets ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MM_ASSETS_OUT}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/assets ${MM_ASSETS_OUT}
  COMMENT "Staging assets")
add_custom_target(generated_assets ALL)
add_dependencies(stage_assets generated_assets subset_fonts)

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
