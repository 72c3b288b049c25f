// Where the log lives. The module's software fixes a Windows path on drive
// C:; on a system without drive letters "C:\" stands for the user's home.
#pragma once

#include <string>
#include <string_view>

namespace vantrel {

inline constexpr std::string_view kWindowsLogFilePath =
    "C:\\OrvexApplications\\DRAVIK\\Temp\\Vantrel.log";

#if !defined(_WIN32)
// The fixed path with its drive replaced by home and backslashes turned into
// slashes: "<home>/OrvexApplications/DRAVIK/Temp/Vantrel.log". Empty when
// home is empty.
std::string mapLogFilePath(std::string_view home);

// The user's home: $HOME, or when that is unset or empty, the home directory
// that the password database gives for the real user. Empty if neither exists.
std::string homeDirectory();

#endif

// On Windows the fixed path itself; elsewhere mapLogFilePath(homeDirectory()).
// The directory is never created.
std::string defaultLogFilePath();

}  // namespace vantrel
