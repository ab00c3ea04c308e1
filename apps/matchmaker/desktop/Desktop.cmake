# The install layout, the same under any prefix (cmake --install --prefix P):
#   P/bin/matchmaker                                    the program (MM_INSTALL_BINDIR)
#   P/share/matchmaker/                                 its staged assets, which it
#                                                       finds from its own path
#   P/share/applications/matchmaker.desktop             the menu entry
#   P/share/icons/hicolor/<size>x<size>/apps/matchmaker.png
#   P/share/metainfo/<MM_APP_ID>.metainfo.xml           the software centres' page
#   P/share/man/man6/matchmaker.6.gz                    its manual page
#   P/share/doc/matchmaker/copyright, changelog.gz      (cmake/Package.cmake)
# The program looks for ../share/matchmaker beside its own folder, so these
# folder names are fixed rather than taken from GNUInstallDirs; only the
# program's folder may be another one beside share/ (games/ in the Debian
# package, where the policy puts games).
set(MM_INSTALL_BINDIR bin CACHE STRING "The folder under the prefix the program is installed in, beside share/")

# The AppStream id: a reverse domain name the publisher owns, followed by the
# game's name.
set(MM_APP_ID "io.korvane.matchmaker" CACHE STRING "The game's AppStream id (reverse domain name)")
# Where the game's pages are published (https://...): the metainfo's home page,
# and the screenshots that scripts/package draws, put under screenshots/ there.
# AppStream takes screenshots only from web addresses, so without one the
# metainfo has none.
set(MM_WEBSITE "" CACHE STRING "The address the game's pages and screenshots are published at")

set(MM_DESKTOP_OUT ${CMAKE_BINARY_DIR}/desktop)
configure_file(${CMAKE_CURRENT_LIST_DIR}/matchmaker.desktop.in ${MM_DESKTOP_OUT}/matchmaker.desktop @ONLY)

# mm_metainfo(OUT WEBSITE) writes the metainfo, with the home page and the
# screenshots when WEBSITE is an address.
function(mm_metainfo out website)
  set(MM_METAINFO_WEB "")
  if(website)
    string(REGEX REPLACE "/+$" "" site "${website}")
    # The screenshots scripts/package draws, with what each shows.
    set(shots
      "office|The office: the phone to interview and find clients, the laptop to match them"
      "profile|A client's profile: what is known of their perks and feelings so far")
    string(APPEND MM_METAINFO_WEB "  <url type=\"homepage\">${site}/</url>\n  <screenshots>\n")
    set(type " type=\"default\"")
    foreach(shot IN LISTS shots)
      string(REPLACE "|" ";" shot "${shot}")
      list(GET shot 0 name)
      list(GET shot 1 caption)
      string(APPEND MM_METAINFO_WEB "    <screenshot${type}>\n      <caption>${caption}</caption>\n"
        "      <image type=\"source\" width=\"720\" height=\"1280\">${site}/screenshots/${name}.png</image>\n"
        "    </screenshot>\n")
      set(type "")
    endforeach()
    string(APPEND MM_METAINFO_WEB "  </screenshots>\n")
  endif()
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/matchmaker.metainfo.xml.in ${out} @ONLY)
endfunction()
mm_metainfo(${MM_DESKTOP_OUT}/${MM_APP_ID}.metainfo.xml "${MM_WEBSITE}")

install(TARGETS matchmaker RUNTIME DESTINATION ${MM_INSTALL_BINDIR})
# The manual page, gzip'd without a time stamp (as Debian's tools want it).
configure_file(${CMAKE_CURRENT_LIST_DIR}/matchmaker.6.in ${MM_DESKTOP_OUT}/matchmaker.6 @ONLY)
execute_process(COMMAND gzip -9 -n -c ${MM_DESKTOP_OUT}/matchmaker.6
  OUTPUT_FILE ${MM_DESKTOP_OUT}/matchmaker.6.gz COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${MM_DESKTOP_OUT}/matchmaker.6.gz DESTINATION share/man/man6)
# The folder's notes for the game's authors stay behind.
install(DIRECTORY ${MM_ASSETS_OUT}/ DESTINATION share/matchmaker PATTERN "*.md" EXCLUDE)
install(FILES ${MM_DESKTOP_OUT}/matchmaker.desktop DESTINATION share/applications)
install(FILES ${MM_DESKTOP_OUT}/${MM_APP_ID}.metainfo.xml DESTINATION share/metainfo)
if(TARGET gen_desktop_icons)
  foreach(size IN LISTS MM_DESKTOP_ICON_SIZES)
    install(FILES ${MM_DESKTOP_ICON_DIR}/matchmaker-${size}.png
      DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME matchmaker.png)
  endforeach()
endif()
