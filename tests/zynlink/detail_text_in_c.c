/* The driver's header as a C program includes it: the detail texts seen
 * from C, for the test to hold against the ones C++ sees. */
#include "zynlink/zynlink.h"

const char* detailTextInC(uint32_t detail);

const char* detailTextInC(uint32_t detail) {
    return zynDetailText(detail);
}
