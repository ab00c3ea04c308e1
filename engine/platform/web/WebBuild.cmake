# The browser build (em++, the `web` preset). Emscripten's toolchain finds
# no Debian packages, so the header-only libraries the engine uses are copied
# from /usr/include into a private folder (the whole of /usr/include would
# shadow emscripten's own C library). The art and sound generators are host
# programs: their output comes from a host build's staged assets
# (MM_WEB_ASSETS, which scripts/web fills in).

set(MM_BUILD_SDL OFF CACHE BOOL "" FORCE)
set(MM_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(MM_BUILD_BENCH OFF CACHE BOOL "" FORCE)
set(MM_BUILD_GENERATORS OFF CACHE BOOL "" FORCE)
set(MM_WEB_ASSETS "" CACHE PATH "The staged assets of a host build (build/release/assets)")
if(NOT MM_WEB_ASSETS OR NOT IS_DIRECTORY "${MM_WEB_ASSETS}/Sprites")
  message(FATAL_ERROR "web build: MM_WEB_ASSETS must name a host build's staged assets with the generated art "
                      "(got '${MM_WEB_ASSETS}'); ./scripts/web sets it")
endif()

set(MM_WEB_INCLUDE ${CMAKE_BINARY_DIR}/include)
foreach(item nlohmann fmt stb pcg_random.hpp pcg_extras.hpp pcg_uint128.hpp)
  if(NOT EXISTS /usr/include/${item})
    message(FATAL_ERROR "web build: /usr/include/${item} is missing (Debian packages nlohmann-json3-dev, libfmt-dev, libstb-dev, libpcg-cpp-dev)")
  endif()
  file(COPY /usr/include/${item} DESTINATION ${MM_WEB_INCLUDE})
endforeach()

add_library(mm_web_json INTERFACE)
target_include_directories(mm_web_json SYSTEM INTERFACE ${MM_WEB_INCLUDE})
add_library(nlohmann_json::nlohmann_json ALIAS mm_web_json)
add_library(mm_web_fmt INTERFACE)
target_include_directories(mm_web_fmt SYSTEM INTERFACE ${MM_WEB_INCLUDE})
target_compile_definitions(mm_web_fmt INTERFACE FMT_HEADER_ONLY)
add_library(fmt::fmt ALIAS mm_web_fmt)
add_library(mm_web_stb INTERFACE)
target_include_directories(mm_web_stb SYSTEM INTERFACE ${MM_WEB_INCLUDE} ${MM_WEB_INCLUDE}/stb)
add_library(PkgConfig::STB ALIAS mm_web_stb)

# C++ exceptions carry the engine's failures (caught per handler), so they
# must work at compile and at link time.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

set(MM_WEB_DIR ${CMAKE_CURRENT_LIST_DIR})
set(MM_WEB_ICONS "${MM_WEB_ASSETS}/../icons" CACHE PATH "The app icons a host build drew (tools/uiart)")
# Debian's emscripten runs on the system Python.
find_program(MM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(MM_FILE_PACKAGER ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py)
if(NOT EXISTS ${MM_FILE_PACKAGER})
  set(MM_FILE_PACKAGER /usr/share/emscripten/tools/file_packager.py)
endif()

# mm_web_site(TARGET NAME n SHORT_NAME s DESCRIPTION d THEME #rgb BACKGROUND #rgb
#             BACKGROUND_END #rgb ACCENT #rgb TEXT #rgb)
# makes the program a page: build/<preset>/site/ with index.html, the JS and
# WASM, the packed assets (<target>.data and its loader) and the asset files
# that come after the first frame, each named after its content, the manifest, the icons and the service worker, and beside
# every file that compresses a .gz and a .br for servers that send those.
function(mm_web_site target)
  cmake_parse_arguments(S "" "NAME;SHORT_NAME;DESCRIPTION;THEME;BACKGROUND;BACKGROUND_END;ACCENT;TEXT" "" ${ARGN})
  # The program and its data are linked and packed into program/; the site
  # takes them under names made from their content.
  set(program ${CMAKE_BINARY_DIR}/program)
  set(site ${CMAKE_BINARY_DIR}/site)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${program})
  target_link_libraries(${target} PRIVATE mm_engine_web)
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432 -sFORCE_FILESYSTEM=1
    -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1 -lGL
    --pre-js ${MM_WEB_DIR}/page.js --js-library ${MM_WEB_DIR}/library_web.js)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${MM_WEB_DIR}/page.js ${MM_WEB_DIR}/library_web.js)
  # Packed apart from the program, so new assets need no new link. Runs on
  # every build; the same files give the same bytes.
  # The page has no system fonts to fall back on: the engine's font comes
  # along from Debian's fonts-dejavu-core unless the assets carry it.
  set(fonts "")
  foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
    if(NOT EXISTS ${MM_WEB_ASSETS}/fonts/${font})
      list(APPEND fonts /usr/share/fonts/truetype/dejavu/${font}@/assets/fonts/${font})
    endif()
  endforeach()
  # The data package holds what the title needs (the scenes, templates, UI
  # atlas, fonts, sounds); these come after its first frame, beside play,
  # one after another in this order (the title's music first), each
  # standing in until it arrives. later.json in the package lists them.
  set(later audio/bgm.ogg Sprites/rooms.png Sprites/portraits.png audio/bgmMid.ogg audio/bgmLow.ogg audio/bgmHigh.ogg)
  set(excluded "")
  foreach(f IN LISTS later)
    list(APPEND excluded ${MM_WEB_ASSETS}/${f})
  endforeach()
  string(REPLACE ";" "|" later_arg "${later}")
  add_custom_target(${target}_site ALL
    COMMAND ${CMAKE_COMMAND} -DASSETS=${MM_WEB_ASSETS} -DLATER=${later_arg} -DOUT=${program}/later.json
            -P ${MM_WEB_DIR}/site/LaterFiles.cmake
    COMMAND ${MM_PYTHON} ${MM_FILE_PACKAGER} ${program}/${target}.data --preload ${MM_WEB_ASSETS}@/assets ${fonts}
            ${program}/later.json@/assets/later.json --exclude ${excluded}
            --js-output=${program}/${target}.data.js --no-node
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=${program} -DSITE=${site} -DTEMPLATES=${MM_WEB_DIR}/site -DICONS=${MM_WEB_ICONS}
            -DASSETS=${MM_WEB_ASSETS} -DLATER=${later_arg}
            -DMM_PROGRAM=${target} -DMM_NAME=${S_NAME} -DMM_SHORT_NAME=${S_SHORT_NAME}
            "-DMM_DESCRIPTION=${S_DESCRIPTION}" -DMM_THEME=${S_THEME} -DMM_BACKGROUND=${S_BACKGROUND}
            -DMM_BACKGROUND_END=${S_BACKGROUND_END} -DMM_ACCENT=${S_ACCENT} -DMM_TEXT=${S_TEXT}
            -P ${MM_WEB_DIR}/site/MakeSite.cmake
    DEPENDS ${target}
    COMMENT "Making the site in ${site}"
    VERBATIM)
endfunction()
