/* Definitions of C library interfaces newer than the oldest C library we
 * run on. Each is hidden: it serves the library or program it is linked
 * into and replaces nothing in the process. */
#ifndef ZYN_GLIBC_BASELINE_COMPAT_H
#define ZYN_GLIBC_BASELINE_COMPAT_H

#define ZYN_COMPAT __attribute__((visibility("hidden")))

#endif
