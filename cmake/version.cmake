# SPDX-FileCopyrightText: 2026 The snake_game developers
#
# SPDX-License-Identifier: MIT

# SNAKE_VERSION: the version this build calls itself, in the programs'
# --version and the .deb's version: the project's version on a release, a
# development version that names the commit anywhere else. scripts/version.sh
# says which, at each configure; SNAKE_VERSION_LABEL, where set, says it
# instead. Included once by the top-level CMakeLists.txt, after project().
set(SNAKE_VERSION_LABEL "" CACHE STRING "The version to call this build (empty: what scripts/version.sh says)")
if(SNAKE_VERSION_LABEL)
  set(SNAKE_VERSION "${SNAKE_VERSION_LABEL}")
else()
  execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/version.sh ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE SNAKE_VERSION OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR SNAKE_VERSION STREQUAL "")
    set(SNAKE_VERSION "${PROJECT_VERSION}~dev")
  endif()
endif()
if(NOT SNAKE_VERSION MATCHES "^${PROJECT_VERSION}([~+][A-Za-z0-9.]+)?$")
  message(FATAL_ERROR "SNAKE_VERSION ${SNAKE_VERSION} is not the project's version ${PROJECT_VERSION}, or one of its development versions")
endif()
message(STATUS "snake_game version ${SNAKE_VERSION}")
