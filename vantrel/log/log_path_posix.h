// How a system without drive letters places the log: the fixed Windows path
// mapped into the user's home. The POSIX side of log_path.h, declared apart
// so that its tests reach it.
#pragma once

#include <string>
#include <string_view>

namespace vantrel {

// The fixed path with its drive replaced by home and backslashes turned into
// slashes: "<home>/OrvexApplications/DRAVIK/Temp/Vantrel.log". Empty when
// home is empty.
std::string mapLogFilePath(std::string_view home);

// The user's home: $HOME, or when that is unset or empty, the home directory
// that the password database gives for the real user. Empty if neither exists.
std::string homeDirectory();

}  // namespace vantrel
