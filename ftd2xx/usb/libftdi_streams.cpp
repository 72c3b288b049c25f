// The C library's standard streams under the names that the linked-in copy
// of libftdi1 uses for them (packaging/static-dependencies.sh renames its
// two direct references, which a shared library cannot hold). libftdi1
// writes there only from its EEPROM and streaming functions, which the
// stand-in never calls; the pointers are set before any of its code runs.
#include <cstdio>

extern "C" {
__attribute__((visibility("hidden"))) std::FILE* zyn_libftdi_stdout = stdout;
__attribute__((visibility("hidden"))) std::FILE* zyn_libftdi_stderr = stderr;
}
