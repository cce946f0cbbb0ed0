// The browser tab's answers to platform.h. Neither needs doing: a tab has no
// window class (the page's title and icon stand for the window), and a
// worker's sleeps have no timer slack to set.
#include "platform.h"

void set_window_class(const char* /*name*/) {}

void prepare_tick_thread() {}
