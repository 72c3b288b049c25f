/* A program's start, for C libraries older than 2.34. Since 2.34 the start
 * code (Scrt1.o) hands __libc_start_main no initialisation function and
 * the C library runs the program's constructors itself; an older C library
 * expects the program to bring that function and runs nothing without it.
 * Linked with --wrap=__libc_start_main, the start code calls this, which
 * hands on the function the older start code brought: the constructors in
 * .init and .init_array. Both kinds of C library then run them once. (The
 * dynamic loader runs .preinit_array, and the destructors, itself.) */
#include <stddef.h>

#include "compat.h"

typedef void (*Initializer)(int, char**, char**);

extern Initializer __init_array_start[] ZYN_COMPAT;
extern Initializer __init_array_end[] ZYN_COMPAT;
extern void _init(void);

int __real___libc_start_main(int (*main)(int, char**, char**), int argc, char** argv, void (*init)(int, char**, char**),
                             void (*fini)(void), void (*rtldFini)(void), void* stackEnd);

static void runConstructors(int argc, char** argv, char** environment) {
    _init();
    const size_t count = (size_t)(__init_array_end - __init_array_start);
    for (size_t i = 0; i < count; i++) {
        __init_array_start[i](argc, argv, environment);
    }
}

ZYN_COMPAT int __wrap___libc_start_main(int (*main)(int, char**, char**), int argc, char** argv,
                                        void (*init)(int, char**, char**), void (*fini)(void), void (*rtldFini)(void),
                                        void* stackEnd) {
    (void)init;
    return __real___libc_start_main(main, argc, argv, runConstructors, fini, rtldFini, stackEnd);
}
