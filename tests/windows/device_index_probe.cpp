// device_index_probe EXPECTED: connects the driver to the recording D2XX
// double, which lists a single device, and exits 0 when the driver tried to
// open device index EXPECTED (the double has no index 1 to give). Which index it opens depends on the Windows version
// it finds (1 on the Windows 9x family, 0 on every other).
#include <cstdlib>
#include <iostream>
#include <string>

#include "tests/support/d2xx/d2xx_double.h"
#include "zynlink/zynlink.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: device_index_probe EXPECTED_INDEX\n";
        return 2;
    }
    const unsigned long expected = std::strtoul(argv[1], nullptr, 10);
    d2xx_double::reset();
    d2xx_double::setDeviceCount(1);
    static_cast<void>(zynConnect());
    const auto opens = d2xx_double::callsOf(d2xx_double::Function::open);
    if (opens.size() != 1) {
        std::cerr << "zynConnect made " << opens.size() << " open calls\n";
        return 1;
    }
    const auto opened = opens.front().arguments.at(0);
    std::cout << "zynConnect opened device index " << opened << '\n';
    return opened == expected ? 0 : 1;
}
