# Finishes the site folder after the program is linked (cmake -P, run by
# mm_web_site in WebBuild.cmake): the page and the manifest from their
# templates, the icons, and the service worker with the list of every file
# and a cache named after their content.
#   -DSITE=dir -DTEMPLATES=dir -DICONS=dir and the MM_* words of the templates
foreach(v SITE TEMPLATES ICONS MM_PROGRAM)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "MakeSite.cmake: ${v} is not set")
  endif()
endforeach()

# The file packager stamps its loader with a random id (for a cache the
# site does not use); the data's own hash keeps the same build byte-identical.
file(READ ${SITE}/${MM_PROGRAM}.data.js loader)
file(SHA256 ${SITE}/${MM_PROGRAM}.data data_hash)
string(REGEX REPLACE "\"package_uuid\": \"[^\"]*\"" "\"package_uuid\": \"${data_hash}\"" loader "${loader}")
file(WRITE ${SITE}/${MM_PROGRAM}.data.js "${loader}")

configure_file(${TEMPLATES}/index.html.in ${SITE}/index.html @ONLY)
configure_file(${TEMPLATES}/manifest.webmanifest.in ${SITE}/manifest.webmanifest @ONLY)
foreach(icon icon-192.png icon-512.png icon-maskable-512.png)
  if(NOT EXISTS ${ICONS}/${icon})
    message(FATAL_ERROR "MakeSite.cmake: the icon ${ICONS}/${icon} is missing (tools/uiart draws it)")
  endif()
  configure_file(${ICONS}/${icon} ${SITE}/${icon} COPYONLY)
endforeach()

file(GLOB files RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files sw.js)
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
message(STATUS "site ${SITE}: ${MM_CACHE_NAME}")
