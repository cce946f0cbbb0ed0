// What the browser build's C library lacks of the calls the game makes.
#include <sys/prctl.h>

// The tick thread asks the kernel for a finer timer slack; a browser's
// workers have no such setting, so the request succeeds doing nothing.
extern "C" int prctl(int /*option*/, ...) { return 0; }
