// The file services the log needs, one implementation per platform.
#pragma once

#include <string>
#include <string_view>

namespace vantrel {

// Opens (or creates) the file for appending, hands all of bytes to the
// system with one write, and closes it again. The bytes land whole or not at
// all; a symbolic link at the path is never followed, and opening never
// waits (a FIFO without a reader is left alone). Returns false when the file
// could not be opened or took the bytes only in part or not at all; the log
// ignores it.
bool appendToFile(const std::string& path, std::string_view bytes);

// Removes the file; a missing file or any other failure is ignored.
void removeFile(const std::string& path);

}  // namespace vantrel
