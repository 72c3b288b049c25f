#include "tests/support/emulated_ftdi/usb_testbed.h"

#include <umockdev.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

namespace emulated_ftdi {
namespace {

constexpr std::string_view preloadLibrary = "libumockdev-preload.so.0";

std::string joined(const char* name, std::string_view item, char separator) {
    const char* current = std::getenv(name);
    std::string value{item};
    if (current != nullptr && *current != '\0') {
        value = std::string{current} + separator + value;
    }
    return value;
}

}  // namespace

void runUnderUsbEmulation(char** argv) {
    const char* preloaded = std::getenv("LD_PRELOAD");
    if (preloaded != nullptr && std::string_view{preloaded}.find(preloadLibrary) != std::string_view::npos) {
        return;
    }
    // The preload library comes first; a sanitizer runtime linked into the
    // program would object to that without this option.
    ::setenv("LD_PRELOAD", std::string{preloadLibrary}.c_str(), 1);
    ::setenv("ASAN_OPTIONS", joined("ASAN_OPTIONS", "verify_asan_link_order=0", ':').c_str(), 1);
    ::execv("/proc/self/exe", argv);
    std::perror("cannot restart under umockdev");
    std::exit(EXIT_FAILURE);
}

UsbTestbed::UsbTestbed() : testbed_{umockdev_testbed_new()} {
    if (!umockdev_in_mock_environment()) {
        g_object_unref(testbed_);
        throw std::runtime_error{"not running under umockdev's preload library"};
    }
}

UsbTestbed::~UsbTestbed() {
    g_object_unref(testbed_);
}

}  // namespace emulated_ftdi
