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

install(TARGETS snake_game hello_polygon RUNTIME DESTINATION ${SNAKE_INSTALL_GAMESDIR})

# Manual pages and the Debian changelog, compressed as Debian wants them.
configure_file(changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)
set(compressed)
foreach(source IN ITEMS ${CMAKE_CURRENT_SOURCE_DIR}/snake_game.6 ${CMAKE_CURRENT_SOURCE_DIR}/hello_polygon.6
                        ${CMAKE_CURRENT_BINARY_DIR}/changelog)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${name}.gz
    COMMAND sh -c "gzip -9n -c '${source}' > '${name}.gz'"
    DEPENDS ${source}
    COMMENT "Compressing ${name}"
    VERBATIM)
  list(APPEND compressed ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${compressed})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/snake_game.6.gz ${CMAKE_CURRENT_BINARY_DIR}/hello_polygon.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

configure_file(snake_game.desktop.in ${SNAKE_APP_ID}.desktop @ONLY)
configure_file(snake_game.metainfo.xml.in ${SNAKE_APP_ID}.metainfo.xml @ONLY)
configure_file(copyright ${CMAKE_CURRENT_BINARY_DIR}/copyright @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${SNAKE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${SNAKE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES snake_game.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The same icon drawn at each size the theme looks in (scripts/icons.sh makes them from the SVG).
foreach(size 16 24 32 48 64 128 256)
  install(FILES icons/${size}x${size}/snake_game.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The docs keep the layout the README's links expect.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${CMAKE_CURRENT_BINARY_DIR}/copyright
              ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/TRACE.md ${PROJECT_SOURCE_DIR}/docs/PERFORMANCE.md
              ${PROJECT_SOURCE_DIR}/docs/screenshot.png ${PROJECT_SOURCE_DIR}/docs/play.gif
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(FILES ${PROJECT_SOURCE_DIR}/docs/bench/scaling.png ${PROJECT_SOURCE_DIR}/docs/bench/web.txt
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs/bench)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME snake-game)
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
Also contains hello_polygon, a small GLUT demo window.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# /usr for the .deb only (cpack_options.cmake), not for the source package.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/cpack_options.cmake)
# The dependencies are what the programs really link: dpkg-shlibdeps reads
# them off the binaries (freeglut, the GL dispatch libraries, X11, the C++
# runtime).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Then the sections Debian's packaging removes as well (.comment, .note).
find_program(SNAKE_STRIP NAMES strip)
configure_file(strip_sections.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/strip_sections.cmake @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_BINARY_DIR}/strip_sections.cmake)
# The source package (`cpack --config CPackSourceConfig.cmake`) is the
# source alone, as scripts/release.sh makes it from git: no build output, no
# node_modules, no version control.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME "snake-game-${PROJECT_VERSION}")
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/build[^/]*/" "/node_modules/" "/out/" "\\.swp$")
include(CPack)
