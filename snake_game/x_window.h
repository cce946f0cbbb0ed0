// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// What the game tells the X desktop about its window, beyond what GLUT sets.
#pragma once

// Sets WM_CLASS (instance and class name both `name`) on the window whose GL
// context is current, so that a desktop shell ties the window to the
// launcher whose StartupWMClass is `name`, with its icon. GLUT sets none.
// Called by start-up on the main thread, right after the window is created.
void set_window_class(const char* name);
