# SPDX-FileCopyrightText: 2026 The snake_game developers
#
# SPDX-License-Identifier: MIT

# The version is written once, as the project's version in CMakeLists.txt.
# This checks that every file that says it again says the same, with the
# same release date: CHANGELOG.md's top entry, the Debian changelog's, the
# AppStream metainfo's newest release and both manual pages.
#   cmake -DVERSION=X.Y.Z -DSOURCE=DIR -P version_check.cmake
set(failures "")
macro(expect what seen wanted)
  if(NOT "${seen}" STREQUAL "${wanted}")
    string(APPEND failures "\n  ${what}: \"${seen}\", not \"${wanted}\"")
  endif()
endmacro()

file(STRINGS ${SOURCE}/CHANGELOG.md entry REGEX "^## " LIMIT_COUNT 1)
string(REGEX MATCH "^## ([0-9.]+) \\(([0-9-]+)\\)$" found "${entry}")
expect("CHANGELOG.md's top entry" "${CMAKE_MATCH_1}" "${VERSION}")
set(date "${CMAKE_MATCH_2}")

file(STRINGS ${SOURCE}/packaging/changelog debian LIMIT_COUNT 1)
string(REGEX MATCH "^snake-game \\(([0-9.]+)\\)" found "${debian}")
expect("packaging/changelog's top entry" "${CMAKE_MATCH_1}" "${VERSION}")
file(STRINGS ${SOURCE}/packaging/changelog signed REGEX "^ -- " LIMIT_COUNT 1)
string(REGEX MATCH ", ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) " found "${signed}")
set(day "${CMAKE_MATCH_1}")
set(month_name "${CMAKE_MATCH_2}")
set(year "${CMAKE_MATCH_3}")
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months "${month_name}" month)
math(EXPR month "${month} + 1")
string(REGEX REPLACE "^([0-9])$" "0\\1" month "${month}")
string(REGEX REPLACE "^([0-9])$" "0\\1" day "${day}")
expect("packaging/changelog's top date" "${year}-${month}-${day}" "${date}")

file(STRINGS ${SOURCE}/packaging/snake_game.metainfo.xml.in release REGEX "<release " LIMIT_COUNT 1)
string(REGEX MATCH "version=\"([^\"]+)\" date=\"([^\"]+)\"" found "${release}")
expect("the metainfo's newest release" "${CMAKE_MATCH_1}" "${VERSION}")
expect("the metainfo's newest release date" "${CMAKE_MATCH_2}" "${date}")

foreach(page snake_game hello_polygon)
  file(STRINGS ${SOURCE}/packaging/${page}.6 title REGEX "^\\.TH " LIMIT_COUNT 1)
  string(REGEX MATCH "^\\.TH [A-Z_]+ 6 ([0-9-]+) \"snake_game ([0-9.]+)\"" found "${title}")
  expect("${page}.6's version" "${CMAKE_MATCH_2}" "${VERSION}")
  expect("${page}.6's date" "${CMAKE_MATCH_1}" "${date}")
endforeach()

if(failures)
  message(FATAL_ERROR "The version ${VERSION} of CMakeLists.txt is not said the same everywhere:${failures}")
endif()
message(STATUS "Version ${VERSION} of ${date} everywhere")
