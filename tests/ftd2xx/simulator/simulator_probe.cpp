// Lists and opens the simulated module through the D2XX stand-in, as the
// driver's connect does, and prints "listed N, opened S" (S the FT_Open
// status). Its ZYN_DEBUG diagnostics go to standard error: the stand-in
// reads ZYN_DEBUG once per process, so each look is a run of its own.
#include <cstdint>
#include <iostream>

#include "d2xx/d2xx.h"

int main() {
    std::uint32_t count = 0;
    if (FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY) != FT_OK) {
        std::cout << "listing failed\n";
        return 1;
    }
    FT_HANDLE handle = nullptr;
    const FT_STATUS opened = FT_Open(0, &handle);
    std::cout << "listed " << count << ", opened " << opened << '\n';
    if (handle != nullptr) {
        FT_Close(handle);
    }
    return 0;
}
