// The version mark as read-only data of the DLL.
#include "vantrel/native/version_mark.h"

namespace vantrel {
namespace {

[[gnu::used]] const char versionMark[] = "orvex.hwaccess.library-version=" ZYN_VERSION;

}  // namespace
}  // namespace vantrel
