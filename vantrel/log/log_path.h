// Where the log lives. The module's software fixes a Windows path on drive
// C:; on a system without drive letters "C:\" stands for the user's home.
#pragma once

#include <string>
#include <string_view>

namespace vantrel {

inline constexpr std::string_view kWindowsLogFilePath =
    "C:\\OrvexApplications\\DRAVIK\\Temp\\Vantrel.log";

// On Windows the fixed path itself; elsewhere mapLogFilePath(homeDirectory()).
// The directory is never created.
std::string defaultLogFilePath();

}  // namespace vantrel
