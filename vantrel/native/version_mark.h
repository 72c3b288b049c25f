// The version the library was built from, written into the library file as
// the text kVersionMarkPrefix followed by the version and a zero byte. The
// Java loader reads it from a Vantrel library it finds on java.library.path
// before it loads that library, and refuses one of another version than its
// own; the library exports nothing for it. Where the text lies in the file
// differs by platform (version_mark_posix.cpp, version_mark_win32.cpp).
#pragma once

namespace vantrel {

inline constexpr char kVersionMarkPrefix[] = "orvex.hwaccess.library-version=";

}  // namespace vantrel
