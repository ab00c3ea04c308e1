# Makes the site folder after the program is linked and its data packed
# (cmake -P, run by mm_web_site in WebBuild.cmake):
# - the program's four files (<program>.js, .wasm, .data, .data.js) and the
#   asset files that come after the first frame (LATER) under names made
#   from their content, so a server or the browser may keep them
#   for good and a new build only brings what changed;
# - the page (which maps the plain names to those), the manifest, the icons;
# - the service worker, with the list of every file and a cache named after
#   their content;
# - beside every file that compresses, a .gz and a .br for servers that send
#   them as they are (scripts/serve-site does).
#   -DPROGRAM=dir -DSITE=dir -DTEMPLATES=dir -DICONS=dir -DASSETS=dir -DLATER="a|b"
#   and the MM_* words of the templates
foreach(v PROGRAM SITE TEMPLATES ICONS MM_PROGRAM)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "MakeSite.cmake: ${v} is not set")
  endif()
endforeach()

# The file packager stamps its loader with a random id (for a cache the
# site does not use); the data's own hash keeps the same build byte-identical.
file(READ ${PROGRAM}/${MM_PROGRAM}.data.js loader)
file(SHA256 ${PROGRAM}/${MM_PROGRAM}.data data_hash)
string(REGEX REPLACE "\"package_uuid\": \"[^\"]*\"" "\"package_uuid\": \"${data_hash}\"" loader "${loader}")
file(WRITE ${PROGRAM}/${MM_PROGRAM}.data.js "${loader}")

# A site of this build only: what an earlier build left goes.
file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE})

set(map "")
foreach(suffix .js .wasm .data .data.js)
  set(plain ${MM_PROGRAM}${suffix})
  file(SHA256 ${PROGRAM}/${plain} h)
  string(SUBSTRING ${h} 0 16 h)
  set(named ${MM_PROGRAM}.${h}${suffix})
  configure_file(${PROGRAM}/${plain} ${SITE}/${named} COPYONLY)
  if(map)
    string(APPEND map ", ")
  endif()
  string(APPEND map "\"${plain}\": \"${named}\"")
  string(MAKE_C_IDENTIFIER "MM_FILE${suffix}" var)
  set(${var} ${named})
endforeach()
set(MM_FILE_MAP "{${map}}")

# The asset files that come after the first frame, in the order the page
# asks for them: [asset path, the site's name for it].
set(MM_LATER_FILES "[]")
if(DEFINED LATER AND DEFINED ASSETS)
  string(REPLACE "|" ";" later "${LATER}")
  set(pairs "")
  foreach(f IN LISTS later)
    file(SHA256 ${ASSETS}/${f} h)
    string(SUBSTRING ${h} 0 16 h)
    get_filename_component(stem ${f} NAME_WE)
    get_filename_component(ext ${f} LAST_EXT)
    set(named ${stem}.${h}${ext})
    configure_file(${ASSETS}/${f} ${SITE}/${named} COPYONLY)
    if(pairs)
      string(APPEND pairs ", ")
    endif()
    string(APPEND pairs "[\"${f}\", \"${named}\"]")
  endforeach()
  set(MM_LATER_FILES "[${pairs}]")
endif()
set(MM_PROGRAM_JS ${MM_FILE_js})
set(MM_PROGRAM_DATA_JS ${MM_FILE_data_js})

configure_file(${TEMPLATES}/index.html.in ${SITE}/index.html @ONLY)
configure_file(${TEMPLATES}/manifest.webmanifest.in ${SITE}/manifest.webmanifest @ONLY)
foreach(icon icon-192.png icon-512.png icon-maskable-512.png)
  if(NOT EXISTS ${ICONS}/${icon})
    message(FATAL_ERROR "MakeSite.cmake: the icon ${ICONS}/${icon} is missing (tools/uiart draws it)")
  endif()
  configure_file(${ICONS}/${icon} ${SITE}/${icon} COPYONLY)
endforeach()

file(GLOB files RELATIVE ${SITE} ${SITE}/*)
list(SORT files)
set(digest "")
set(list "\"./\"")
foreach(f IN LISTS files)
  file(SHA256 ${SITE}/${f} h)
  string(APPEND digest "${f} ${h}\n")
  string(APPEND list ", \"${f}\"")
endforeach()
string(SHA256 version "${digest}")
string(SUBSTRING ${version} 0 16 version)
set(MM_CACHE_NAME "${MM_PROGRAM}-${version}")
set(MM_FILES "[${list}]")
configure_file(${TEMPLATES}/sw.js.in ${SITE}/sw.js @ONLY)
list(APPEND files sw.js)

# Pictures and sound are compressed already; everything else is sent
# compressed when that saves at least a tenth.
find_program(GZIP gzip REQUIRED)
find_program(BROTLI brotli REQUIRED)
foreach(f IN LISTS files)
  if(f MATCHES "\\.(png|ogg)$")
    continue()
  endif()
  file(SIZE ${SITE}/${f} size)
  execute_process(COMMAND ${GZIP} -9 -n -k -f ${SITE}/${f} RESULT_VARIABLE gz_failed)
  execute_process(COMMAND ${BROTLI} -q 11 -k -f ${SITE}/${f} RESULT_VARIABLE br_failed)
  if(gz_failed OR br_failed)
    message(FATAL_ERROR "MakeSite.cmake: ${f} could not be compressed (gzip ${gz_failed}, brotli ${br_failed})")
  endif()
  foreach(kind gz br)
    file(SIZE ${SITE}/${f}.${kind} packed)
    math(EXPR tenfold "${packed} * 10")
    math(EXPR ninefold "${size} * 9")
    if(NOT tenfold LESS ninefold)
      file(REMOVE ${SITE}/${f}.${kind})
    endif()
  endforeach()
endforeach()
message(STATUS "site ${SITE}: ${MM_CACHE_NAME}")
