// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The browser build's <GL/freeglut.h>: Emscripten's GLUT, which the game and
// the demo use exactly as they use freeglut on the desktop. The GL calls it
// declares are provided by gl_immediate.cpp (platform/web).
#pragma once

#include <GL/glut.h>
