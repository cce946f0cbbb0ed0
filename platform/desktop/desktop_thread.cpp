// The desktop's tick thread (Linux): see platform.h.
#include <sys/prctl.h>

#include "platform.h"

void prepare_tick_thread() {
  // The kernel's default timer slack of 50 us would add itself to every delay.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}
