// Whether others could change what lands in the log, asked once of the file
// the log opened. The file must belong to this user; its folder, and each
// folder above it up to home, must belong to this user or to root and must
// not be writable by all users. A folder its group may write is fine: with a
// group of one's own, as many systems give each user, folders are made so.
// Folders above home are not looked at.
#pragma once

#include <string>

namespace vantrel {

// openedFile: the log as opened at path, without following a link there.
// home empty: only the log's own folder is looked at.
bool logPlaceIsPrivate(int openedFile, const std::string& path, const std::string& home);

}  // namespace vantrel
