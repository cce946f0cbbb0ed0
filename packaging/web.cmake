# SPDX-FileCopyrightText: 2026 The snake_game developers
#
# SPDX-License-Identifier: MIT

# The browser's delivery: the site that page/ and platform/web build the
# pages and programs into, with the game's icons, TRACE.md (which the trace
# panel's legend links to), its service worker, compressed copies of its
# files, its list (site.json: the build's name and each file's digest) and
# the same modes everywhere (`site`, which scripts/web.sh builds), by the
# tools in site/.
copy_into_site(snake_game.svg)
copy_into_site(${PROJECT_SOURCE_DIR}/docs/TRACE.md)
file(GLOB site_icons CONFIGURE_DEPENDS icons/web/*.png)  # scripts/icons.sh's
foreach(icon IN LISTS site_icons)
  copy_into_site(${icon})
endforeach()

find_program(NODE node REQUIRED)
# acorn, for finish_site.mjs: Debian's node-acorn, which Emscripten needs too.
find_path(SNAKE_NODE_MODULES acorn/package.json PATHS ENV NODE_PATH /usr/share/nodejs /usr/lib/nodejs
          NO_CMAKE_FIND_ROOT_PATH
          DOC "The folder of the Node modules that finish_site.mjs needs (acorn)" REQUIRED)
# Each file of the site and its two compressed copies (a PNG has none): the
# files copied into it at configure time (copy_into_site(): the pages, the
# manifest, the icons, TRACE.md), the programs' files, made by linking them
# (platform_program()), and the page's modules and the service worker, made
# by finish_site.mjs.
get_property(site_copies GLOBAL PROPERTY SNAKE_WEB_SITE_COPIES)
get_property(site_programs GLOBAL PROPERTY SNAKE_WEB_SITE_PROGRAMS)
set(site_built)
foreach(program IN LISTS site_programs)
  get_target_property(files ${program} SNAKE_WEB_FILES)
  list(APPEND site_built ${files})
endforeach()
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
foreach(name IN LISTS site_copies site_built)
  if(NOT name MATCHES "\\.png$")
    list(APPEND site_outputs ${SNAKE_WEB_SITE}/${name}.gz ${SNAKE_WEB_SITE}/${name}.br)
  endif()
endforeach()
foreach(name IN LISTS site_copies)
  list(APPEND site_inputs ${SNAKE_WEB_SITE}/${name})
endforeach()
add_custom_command(OUTPUT ${site_outputs}
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${SNAKE_NODE_MODULES}
          ${NODE} ${CMAKE_CURRENT_SOURCE_DIR}/site/finish_site.mjs ${SNAKE_WEB_SITE} ${SNAKE_WEB_WORKER_TEMPLATE}
          ${site_modules} ${site_later}
  DEPENDS ${site_inputs} ${site_programs} ${CMAKE_CURRENT_SOURCE_DIR}/site/finish_site.mjs
          ${CMAKE_CURRENT_SOURCE_DIR}/site/site_files.mjs ${SNAKE_WEB_WORKER_TEMPLATE}
  COMMENT "Finishing the site: the page's modules, the service worker, compressed copies, modes"
  VERBATIM)
add_custom_target(site ALL DEPENDS ${site_outputs})
