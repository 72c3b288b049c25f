// The version the library was built from, written into the library file as
// the text "orvex.hwaccess.library-version=" followed by the version and a
// zero byte. The Java loader reads it from a Vantrel library it finds on
// java.library.path before it loads that library, and refuses one of another
// version than its own; the library exports nothing for it. Where the text
// lies in the file differs by platform (version_mark_posix.cpp,
// version_mark_win32.cpp).
#pragma once

namespace vantrel {

// ZYN_VERSION: the version of the file VERSION, from the build.
inline constexpr char kVersionMark[] = "orvex.hwaccess.library-version=" ZYN_VERSION;

}  // namespace vantrel
