# SPDX-FileCopyrightText: 2026 The snake_game developers
#
# SPDX-License-Identifier: MIT

# The version is written once, as the project's version in CMakeLists.txt.
# This checks that every file that says a version again says the right one,
# with the same release date: CHANGELOG.md's top entry, the Debian
# changelog's, the AppStream metainfo's newest release and the manual
# pages. On a release, CHANGELOG.md's top entry is VERSION (DATE), and all
# say VERSION of DATE. Between releases it is "Unreleased": the others still
# say the last release, CHANGELOG.md's next entry, and VERSION is a later
# one, the release in the making.
#   cmake -DVERSION=X.Y.Z -DSOURCE=DIR [-DBUILT=DIR -DBUILD_VERSION=V] -P version_check.cmake
# With BUILT, the manual pages a build made in DIR must say its version V.
set(failures "")
macro(expect what seen wanted)
  if(NOT "${seen}" STREQUAL "${wanted}")
    string(APPEND failures "\n  ${what}: \"${seen}\", not \"${wanted}\"")
  endif()
endmacro()

file(STRINGS ${SOURCE}/CHANGELOG.md entries REGEX "^## ")
list(GET entries 0 top)
set(released "${VERSION}")
if(top STREQUAL "## Unreleased")
  list(GET entries 1 top)
  string(REGEX MATCH "^## ([0-9.]+) \\(([0-9-]+)\\)$" found "${top}")
  set(released "${CMAKE_MATCH_1}")
  if(NOT released VERSION_LESS VERSION)
    string(APPEND failures "\n  CMakeLists.txt's ${VERSION} is not later than the last release, ${released}")
  endif()
else()
  string(REGEX MATCH "^## ([0-9.]+) \\(([0-9-]+)\\)$" found "${top}")
  expect("CHANGELOG.md's top entry" "${CMAKE_MATCH_1}" "${VERSION}")
endif()
set(date "${CMAKE_MATCH_2}")
if(NOT date MATCHES "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
  string(APPEND failures "\n  CHANGELOG.md's release \"${top}\" has no date (YYYY-MM-DD)")
endif()

file(STRINGS ${SOURCE}/packaging/changelog debian LIMIT_COUNT 1)
string(REGEX MATCH "^snake-game \\(([0-9.]+)\\)" found "${debian}")
expect("packaging/changelog's top entry" "${CMAKE_MATCH_1}" "${released}")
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
expect("the metainfo's newest release" "${CMAKE_MATCH_1}" "${released}")
expect("the metainfo's newest release date" "${CMAKE_MATCH_2}" "${date}")

foreach(page snake_game snake_keep snake_replay hello_polygon)
  file(STRINGS ${SOURCE}/packaging/${page}.6 title REGEX "^\\.TH " LIMIT_COUNT 1)
  string(REGEX MATCH "^\\.TH [A-Z_]+ 6 ([0-9-]+) \"snake_game ([0-9.]+)\"" found "${title}")
  expect("${page}.6's version" "${CMAKE_MATCH_2}" "${released}")
  expect("${page}.6's date" "${CMAKE_MATCH_1}" "${date}")
endforeach()

# The pages a build installs say the build's own version, as its programs'
# --version does.
if(BUILT)
  foreach(page snake_game snake_keep snake_replay hello_polygon)
    file(STRINGS ${BUILT}/${page}.6 title REGEX "^\\.TH " LIMIT_COUNT 1)
    string(REGEX MATCH "^\\.TH [A-Z_]+ 6 ([0-9-]+) \"snake_game ([^\"]+)\"" found "${title}")
    expect("the built ${page}.6's version" "${CMAKE_MATCH_2}" "${BUILD_VERSION}")
  endforeach()
endif()

if(failures)
  message(FATAL_ERROR "The version ${VERSION} of CMakeLists.txt is not said as it should be:${failures}")
endif()
message(STATUS "Version ${VERSION}: the files say ${released} of ${date}")
