// The version mark as read-only data of the DLL.
#include <array>

#include "vantrel/native/version_mark.h"

namespace vantrel {
namespace {

[[gnu::used]] const std::array<char, sizeof(kVersionMark)> versionMark = std::to_array(kVersionMark);

}  // namespace
}  // namespace vantrel
