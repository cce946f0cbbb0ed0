// The browser build's side of snake_game/x_window.h. A browser tab has no
// WM_CLASS: the page's title and icon stand for the window, so there is
// nothing to set.
#include "x_window.h"

void set_window_class(const char* /*name*/) {}
