// Where the log lives. The module's software fixes a Windows path on drive
// C:; on a system without drive letters "C:\" stands for the user's home.
#pragma once

#include <string>
#include <string_view>

namespace vantrel {

inline constexpr std::string_view kWindowsLogFilePath = "C:\\OrvexApplications\\DRAVIK\\Temp\\Vantrel.log";

// On Windows the fixed path itself; elsewhere mapLogFilePath(homeDirectory()).
// The directory is never created.
std::string defaultLogFilePath();

// The home the default path lies in: the folders from the log's up to it
// must be the user's own (see setLogFilePath). Empty on Windows.
std::string defaultLogHome();

}  // namespace vantrel
