// The D2XX library of this process as the test kit finds it, and the kit's
// selection of its simulated module through it. stand_in_posix.cpp finds the
// library that libZynlink.so is bound to; stand_in_win32.cpp the FTD2XX.dll
// the process holds, which Zynlink.dll takes when it loads.
#pragma once

#include <optional>
#include <string>

#include "ftd2xx/simulator_selection.h"

namespace testkit {

struct LoadedD2xx {
    std::string path;                                       // its file, as the system names it
    ZYN_SelectSimulatorFunction selectSimulator = nullptr;  // null: it is not our stand-in
};

// The D2XX library the driver uses; nullopt while none is loaded (on Linux,
// while no driver is loaded either).
std::optional<LoadedD2xx> loadedD2xx();

// What selecting the simulated module came to; the numbers are what the
// kit's Java class receives.
enum class Selection : int {
    selected = 0,
    noD2xx = 1,         // no D2XX library is loaded
    notOurStandIn = 2,  // the loaded one has no ZYN_SelectSimulator: FTDI's, or another's
    refused = 3,        // the stand-in refused the value
};

// Names value (as ZYN_SIMULATOR would) to the loaded stand-in.
Selection selectSimulator(const std::string& value);

}  // namespace testkit
