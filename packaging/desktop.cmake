# SPDX-FileCopyrightText: 2026 The snake_game developers
#
# SPDX-License-Identifier: MIT

# The desktop's delivery: what `cmake --install` puts where, and the .deb
# that CPack builds from it.

# The docs go where the package's name says (share/doc/snake-game).
set(CMAKE_INSTALL_DOCDIR "share/doc/snake-game" CACHE PATH "Documentation root (share/doc/snake-game)")
include(GNUInstallDirs)
# The programs: bin/ unless a distribution's layout asks for games/.
# A relative path is under the install prefix.
set(SNAKE_INSTALL_GAMESDIR "${CMAKE_INSTALL_BINDIR}" CACHE STRING "Where the programs are installed (bin or games)")

# Who publishes the package, and where its home, its bug tracker and its
# source are. The defaults name no real host: whoever publishes sets these.
set(SNAKE_MAINTAINER "snake_game developers <snake-game@example.org>"
    CACHE STRING "Maintainer of the package: Name <address>")
set(SNAKE_HOMEPAGE "https://snake-game.example.org" CACHE STRING "Home page of the game, without a trailing /")
set(SNAKE_APP_ID "org.example.snake_game"
    CACHE STRING "AppStream component id (reverse DNS); also names the desktop entry and metainfo")
set(SNAKE_BUGTRACKER "${SNAKE_HOMEPAGE}/issues" CACHE STRING "Where bugs are reported (AppStream bugtracker)")
set(SNAKE_VCS_BROWSER "${SNAKE_HOMEPAGE}/source" CACHE STRING "Where the source can be browsed (AppStream vcs-browser)")
set(SNAKE_DEVELOPER_ID "org.example" CACHE STRING "AppStream developer id (reverse DNS of the developers' domain)")
set(SNAKE_SCREENSHOT_URL "${SNAKE_HOMEPAGE}/screenshot.png")

install(TARGETS snake_game snake_keep snake_replay hello_polygon RUNTIME DESTINATION ${SNAKE_INSTALL_GAMESDIR})

# Upstream's files only: the manual pages, the desktop entry, the metainfo,
# the icons and the player's docs. What a distribution's package adds (its
# changelog and copyright file, compressed manual pages) is its packaging's
# job: for the .deb below, debian_files.cmake.
#
# The manual pages as written, but for the version in their footers: the
# build's own, which the programs' --version says too (the pages as written
# say the last release, as tests/release/version_check.cmake checks).
foreach(page snake_game snake_keep snake_replay hello_polygon)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${page}.6)
  file(READ ${page}.6 text)
  string(REGEX REPLACE "(\n\\.TH [A-Z_]+ 6 [0-9-]+ \"snake_game )[0-9.]+\"" "\\1${SNAKE_VERSION}\"" text "${text}")
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${page}.6 CONTENT "${text}" @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${page}.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endforeach()
configure_file(snake_game.desktop.in ${SNAKE_APP_ID}.desktop @ONLY)
configure_file(snake_game.metainfo.xml.in ${SNAKE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${SNAKE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${SNAKE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES snake_game.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The same icon drawn at each size the theme looks in (scripts/icons.sh makes them from the SVG).
foreach(size 16 24 32 48 64 128 256)
  install(FILES icons/${size}x${size}/snake_game.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The player's docs: docs/PLAYING.md (what the game is, its keys, its trace,
# watching and keeping games, the browser game) as the README, and TRACE.md
# beside it, which is all it links to. Pictures are left out, so that
# nothing points at a file a distribution has compressed or not installed.
file(READ ${PROJECT_SOURCE_DIR}/docs/PLAYING.md installed_readme)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/PLAYING.md)
string(REGEX REPLACE "!\\[[^]\n]*\\]\\([^)\n]*\\)\n*" "" installed_readme "${installed_readme}")
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/README.md CONTENT "${installed_readme}" @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/TRACE.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME snake-game)
set(CPACK_PACKAGE_VERSION "${SNAKE_VERSION}")
set(CPACK_PACKAGE_VENDOR "The snake_game developers")
set(CPACK_PACKAGE_CONTACT "${SNAKE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SNAKE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${SNAKE_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-player snake game on a wrapping 16 x 16 board")
# Wrapped at 72 columns: CPack puts each line in the control file as it is,
# after the summary.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Steer a growing snake with the arrow keys around a 16 x 16 board whose
edges wrap around. Each food adds a segment, 100 points and speed;
running into the body ends the game. Drawn with GLUT and OpenGL; writes
a trace of every tick to standard output.
.
Started from the menu, snake_keep keeps each game's trace, gzip'd
and checked, the newest 100 and the best 10. snake_replay lists them,
shows a game again (pause, steps, speeds; live, while it is played) or
checks that it kept the rules, and turns it into a link that the
browser version opens.
.
Also contains hello_polygon, a small GLUT demo window.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The dependencies are what the programs really link: dpkg-shlibdeps reads
# them off the binaries (freeglut, the GL dispatch libraries, X11, the C++
# runtime).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Then, in the staged install, what Debian's packaging does besides: the
# Debian changelog (with an entry of its own for a development version) and
# copyright file, the manual pages compressed, and the sections dh_strip
# removes as well (.comment, .note).
configure_file(changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)
configure_file(copyright ${CMAKE_CURRENT_BINARY_DIR}/copyright @ONLY)
find_program(SNAKE_STRIP NAMES strip)
find_program(SNAKE_GZIP NAMES gzip)
configure_file(debian_files.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/debian_files.cmake @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_BINARY_DIR}/debian_files.cmake)
include(CPack)
# One source tarball a version: scripts/release.sh's, made from git. CPack's
# own source package would be another, with other bytes under the same name.
file(WRITE ${CMAKE_BINARY_DIR}/CPackSourceConfig.cmake
     "message(FATAL_ERROR \"The source release is scripts/release.sh's tarball, not CPack's\")\n")
