// The file services the log needs, one implementation per platform.
#pragma once

#include <string>
#include <string_view>

namespace vantrel {

// Whether lines may go into the log where it lies.
enum class PlaceVerdict { undecided, trusted, refused };

// The log's file and what is known of its place. A new place starts
// undecided; the first open that finds the log's folder decides, once.
struct LogPlace {
    std::string path;
    // POSIX: the log's folder and each folder above it up to this one must
    // be the user's own (log_place_posix.h); empty: the log's folder alone.
    std::string home;
    PlaceVerdict verdict = PlaceVerdict::undecided;
};

// Opens (or creates) the file for appending, hands all of bytes to the
// system with one write, and closes it again. The bytes land whole or not at
// all; a symbolic link at the path is never followed, and opening never
// waits (a FIFO without a reader is left alone). Returns false when the file
// could not be opened or took the bytes only in part or not at all; the log
// ignores it. On POSIX the first open that succeeds also decides whether
// others could change what lands in the file: if they could, neither this
// line nor any later one is written to the place.
bool appendToFile(LogPlace& place, std::string_view bytes);

// Removes the file; a missing file or any other failure is ignored.
void removeFile(const std::string& path);

}  // namespace vantrel
