/* renameat2, a function of the C library from 2.28 on: here over the system
 * call, which Linux has from 3.15 on. Older kernels give ENOSYS, as a C
 * library of today does on them, and its callers handle that. */
#define _GNU_SOURCE
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "compat.h"

ZYN_COMPAT int renameat2(int fromDirectory, const char* from, int toDirectory, const char* to, unsigned int flags) {
    return (int)syscall(SYS_renameat2, fromDirectory, from, toDirectory, to, flags);
}
