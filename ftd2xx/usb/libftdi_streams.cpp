// The C library's standard streams under the names that the linked-in copy
// of libftdi1 uses for them (packaging/static-dependencies.sh renames its
// two direct references, which a shared library cannot hold). libftdi1
// prints there when it is called without a context, and from its EEPROM
// and streaming functions. The pointers are set while libftd2xx.so loads,
// before any of libftdi1's code can run.
#include <cstdio>

extern "C" {
__attribute__((visibility("hidden"))) std::FILE* zyn_libftdi_stdout = stdout;
__attribute__((visibility("hidden"))) std::FILE* zyn_libftdi_stderr = stderr;
}
