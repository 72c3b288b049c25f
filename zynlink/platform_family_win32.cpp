#include "zynlink/platform_family.h"

#include <windows.h>

namespace zynlink {
namespace {

// The extended version record, and the basic one that systems before
// Windows NT 4.0 SP6 and the 9x family before 98 take instead.
constexpr DWORD kExtendedRecordSize = 156;
constexpr DWORD kBasicRecordSize = 148;
constexpr DWORD kWindows9xPlatformId = 1;

static_assert(sizeof(OSVERSIONINFOEXA) == kExtendedRecordSize);
static_assert(sizeof(OSVERSIONINFOA) == kBasicRecordSize);

}  // namespace

PlatformFamily queryPlatformFamily() noexcept {
    // The basic record is the start of the extended one: one cleared
    // extended record serves both queries, and reads platform 0 when both
    // fail.
    OSVERSIONINFOEXA version{};
    version.dwOSVersionInfoSize = kExtendedRecordSize;
    if (::GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&version)) == FALSE) {
        version.dwOSVersionInfoSize = kBasicRecordSize;
        static_cast<void>(::GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&version)));
    }
    return version.dwPlatformId == kWindows9xPlatformId ? PlatformFamily::windows9x : PlatformFamily::other;
}

}  // namespace zynlink
