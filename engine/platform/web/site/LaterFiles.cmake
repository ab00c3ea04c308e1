# Writes the list of the asset files that come after the title's first frame
# (cmake -P, run by mm_web_site in WebBuild.cmake before the data is packed):
# the game reads it as later.json at the asset root (ResourceStore::Later),
# a picture with its size from the PNG's header, so its atlas is checked
# before the picture is there.
#   -DASSETS=dir -DLATER="audio/bgm.ogg|Sprites/rooms.png|..." -DOUT=file
foreach(v ASSETS LATER OUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "LaterFiles.cmake: ${v} is not set")
  endif()
endforeach()
string(REPLACE "|" ";" later "${LATER}")
set(entries "")
foreach(f IN LISTS later)
  set(path ${ASSETS}/${f})
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "LaterFiles.cmake: ${path} is missing; the site's later files must be among the assets")
  endif()
  set(entry "{\"file\": \"${f}\"")
  if(f MATCHES "\\.png$")
    # The signature (8 bytes), the IHDR chunk's length and type (8), then
    # width and height, four bytes each, most significant first.
    file(READ ${path} signature LIMIT 16 HEX)
    if(NOT signature MATCHES "^89504e470d0a1a0a0000000d49484452$")
      message(FATAL_ERROR "LaterFiles.cmake: ${path} does not start as a PNG with its header chunk")
    endif()
    file(READ ${path} size OFFSET 16 LIMIT 8 HEX)
    string(SUBSTRING ${size} 0 8 w)
    string(SUBSTRING ${size} 8 8 h)
    math(EXPR w "0x${w}")
    math(EXPR h "0x${h}")
    string(APPEND entry ", \"width\": ${w}, \"height\": ${h}")
  endif()
  string(APPEND entry "}")
  if(entries)
    string(APPEND entries ",\n  ")
  endif()
  string(APPEND entries "${entry}")
endforeach()
file(WRITE ${OUT} "{\"files\": [\n  ${entries}\n]}\n")
