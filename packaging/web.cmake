# SPDX-FileCopyrightText: 2026 The snake_game developers
#
# SPDX-License-Identifier: MIT

# The browser's delivery: the site that page/ and platform/web build the
# pages and programs into, with the game's icons, TRACE.md (which the trace
# panel's legend links to), its service worker, compressed copies of its
# files, its list (site.json: the build's name and each file's digest) and
# the same modes everywhere (`site`, which scripts/web.sh builds), by the
# tools in site/.
set(site_icons snake_game-192.png snake_game-512.png snake_game-maskable-512.png)  # scripts/icons.sh's
configure_file(snake_game.svg ${SNAKE_WEB_SITE}/snake_game.svg COPYONLY)
configure_file(${PROJECT_SOURCE_DIR}/docs/TRACE.md ${SNAKE_WEB_SITE}/TRACE.md COPYONLY)
foreach(icon IN LISTS site_icons)
  configure_file(icons/web/${icon} ${SNAKE_WEB_SITE}/${icon} COPYONLY)
endforeach()

find_program(NODE node REQUIRED)
# acorn, for finish_site.mjs: Debian's node-acorn, which Emscripten needs too.
find_path(SNAKE_NODE_MODULES acorn/package.json PATHS ENV NODE_PATH /usr/share/nodejs /usr/lib/nodejs
          NO_CMAKE_FIND_ROOT_PATH
          DOC "The folder of the Node modules that finish_site.mjs needs (acorn)" REQUIRED)
# Each file of the site and its two compressed copies (a PNG has none); the
# programs' files are made by linking them, the page's modules and the
# service worker by finish_site.mjs, the rest at configure time.
set(site_pages index.html hello_polygon.html watch.html snake_game.webmanifest snake_game.svg TRACE.md)
set(site_programs snake_game.js snake_game.wasm snake_game.worker.js hello_polygon.js hello_polygon.wasm snake_watch.js
    snake_watch.wasm)
# The watch view's files: kept for offline use once first asked for, not on
# a first visit to the game (sw.js, through site.json's `later`).
set(site_later watch.html watch.js snake_watch.js snake_watch.wasm)
set(site_inputs)
set(site_outputs)
set(site_modules)
foreach(name IN LISTS SNAKE_WEB_PAGE_SCRIPTS)
  list(APPEND site_inputs ${SNAKE_WEB_PAGE_MODULES}/${name})
  list(APPEND site_modules --module=${SNAKE_WEB_PAGE_MODULES}/${name})
endforeach()
foreach(name sw.js site.json ${SNAKE_WEB_PAGE_SCRIPTS})
  list(APPEND site_outputs ${SNAKE_WEB_SITE}/${name} ${SNAKE_WEB_SITE}/${name}.gz ${SNAKE_WEB_SITE}/${name}.br)
endforeach()
foreach(name IN LISTS site_pages site_programs)
  list(APPEND site_outputs ${SNAKE_WEB_SITE}/${name}.gz ${SNAKE_WEB_SITE}/${name}.br)
endforeach()
foreach(name IN LISTS site_pages site_icons)
  list(APPEND site_inputs ${SNAKE_WEB_SITE}/${name})
endforeach()
add_custom_command(OUTPUT ${site_outputs}
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${SNAKE_NODE_MODULES}
          ${NODE} ${CMAKE_CURRENT_SOURCE_DIR}/site/finish_site.mjs ${SNAKE_WEB_SITE} ${SNAKE_WEB_WORKER_TEMPLATE}
          ${site_modules} ${site_later}
  DEPENDS ${site_inputs} snake_game hello_polygon snake_watch ${CMAKE_CURRENT_SOURCE_DIR}/site/finish_site.mjs
          ${CMAKE_CURRENT_SOURCE_DIR}/site/site_files.mjs ${SNAKE_WEB_WORKER_TEMPLATE}
  COMMENT "Finishing the site: the page's modules, the service worker, compressed copies, modes"
  VERBATIM)
add_custom_target(site ALL DEPENDS ${site_outputs})
