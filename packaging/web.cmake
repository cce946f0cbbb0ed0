# SPDX-FileCopyrightText: 2026 The snake_game developers
#
# SPDX-License-Identifier: MIT

# The browser's delivery: the site that platform/web builds its programs'
# pages into, with the game's icon, compressed copies of its files and the
# same modes everywhere (`site`, which scripts/web.sh builds).
configure_file(snake_game.svg ${SNAKE_WEB_SITE}/snake_game.svg COPYONLY)

find_program(NODE node REQUIRED)
# Each file of the site and its two copies; the programs' files are made by
# linking them, the rest at configure time.
set(site_pages index.html hello_polygon.html ${SNAKE_WEB_PAGE_SCRIPTS} sw.js snake_game.svg)
set(site_programs snake_game.js snake_game.wasm snake_game.worker.js hello_polygon.js hello_polygon.wasm)
set(site_inputs)
set(site_copies)
foreach(name IN LISTS site_pages site_programs)
  list(APPEND site_copies ${SNAKE_WEB_SITE}/${name}.gz ${SNAKE_WEB_SITE}/${name}.br)
endforeach()
foreach(name IN LISTS site_pages)
  list(APPEND site_inputs ${SNAKE_WEB_SITE}/${name})
endforeach()
add_custom_command(OUTPUT ${site_copies}
  COMMAND ${NODE} ${PROJECT_SOURCE_DIR}/platform/web/finish_site.mjs ${SNAKE_WEB_SITE}
  DEPENDS ${site_inputs} snake_game hello_polygon ${PROJECT_SOURCE_DIR}/platform/web/finish_site.mjs
          ${PROJECT_SOURCE_DIR}/platform/web/site_files.mjs
  COMMENT "Finishing the site: compressed copies, modes"
  VERBATIM)
add_custom_target(site ALL DEPENDS ${site_copies})
