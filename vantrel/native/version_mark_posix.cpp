// The version mark as an ELF note: the linker puts notes at the start of the
// file, in the first page, so a reader finds the mark without reading the
// whole library.
#include <cstddef>
#include <cstdint>

#include "vantrel/native/version_mark.h"

namespace vantrel {
namespace {

constexpr std::size_t roundedUpToFour(std::size_t size) {
    return (size + 3) / 4 * 4;
}

// An ELF note: name size, description size, type, then the name and the
// description, each padded to four bytes.
struct VersionNote {
    std::uint32_t nameSize;
    std::uint32_t descriptionSize;
    std::uint32_t type;
    char name[4];
    char description[roundedUpToFour(sizeof(kVersionMark))];
};

constexpr VersionNote makeNote() {
    VersionNote note{4, sizeof(kVersionMark), 1, {'Z', 'Y', 'N', '\0'}, {}};
    for (std::size_t i = 0; i < sizeof(kVersionMark); ++i) {
        note.description[i] = kVersionMark[i];
    }
    return note;
}

[[gnu::used, gnu::section(".note.zyn.version")]] alignas(4) const VersionNote versionNote = makeNote();

}  // namespace
}  // namespace vantrel
