/* The C++ runtime's inline code skips atomic reference counting while the
 * C library (2.32 and later) says the process has one thread. Older C
 * libraries cannot say so: zero makes it always count atomically, which is
 * right in every process. */
#include "compat.h"

ZYN_COMPAT char __libc_single_threaded = 0;
