# The Debian package of what apps/matchmaker installs, made by CPack's DEB
# generator (scripts/package, from the package preset, which puts the game in
# /usr/games as Debian's policy wants): build/package/matchmaker_<version>_<arch>.deb.
# Its dependencies come from the libraries the program links (dpkg-shlibdeps).

# Who answers for the package.
set(MM_MAINTAINER "The Matchmaker developers <matchmaker@korvane.io>"
    CACHE STRING "The Debian package's maintainer: a name and an address")

# The package's copyright, and its changelog in Debian's format, gzip'd
# without a time stamp as Debian's tools want it.
execute_process(COMMAND date -u -R -d "${MM_RELEASE_DATE} 12:00"
  OUTPUT_VARIABLE MM_RELEASE_DAY OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(${PROJECT_SOURCE_DIR}/apps/matchmaker/desktop/changelog.in ${CMAKE_BINARY_DIR}/desktop/changelog @ONLY)
execute_process(COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/desktop/changelog
  OUTPUT_FILE ${CMAKE_BINARY_DIR}/desktop/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${PROJECT_SOURCE_DIR}/apps/matchmaker/desktop/copyright ${CMAKE_BINARY_DIR}/desktop/changelog.gz
  DESTINATION share/doc/matchmaker)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME matchmaker)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MM_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL shows the start errors' message box through zenity (Wayland) or with the X
# server's core fonts; without either a game started from the menu that cannot
# start shows nothing. Desktops have one of them as a rule.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "zenity | xfonts-base")
if(MM_WEBSITE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${MM_WEBSITE}")
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "matchmaking agency management game")
# The long description; CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A small single-player management game: you run a matchmaking agency for
thirty days. Interview your clients to learn their traits and tastes,
search for new ones, and pair them up. Good pairs earn reputation, bad
pairs and neglected clients cost it.")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# Packaging installs what is built already; it builds nothing of its own.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)
