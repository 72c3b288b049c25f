#include "zynlink/platform_family.h"

#include <windows.h>

namespace zynlink {
namespace {

// The extended version record, and the basic one that systems before
// Windows NT 4.0 SP6 and the 9x family before 98 take instead.
constexpr DWORD extendedRecordSize = 156;
constexpr DWORD basicRecordSize = 148;
constexpr DWORD windows9xPlatformId = 1;

static_assert(sizeof(OSVERSIONINFOEXA) == extendedRecordSize);
static_assert(sizeof(OSVERSIONINFOA) == basicRecordSize);

}  // namespace

PlatformFamily queryPlatformFamily() noexcept {
    // The basic record is the start of the extended one: one cleared
    // extended record serves both queries, and reads platform 0 when both
    // fail.
    OSVERSIONINFOEXA version{};
    version.dwOSVersionInfoSize = extendedRecordSize;
    if (::GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&version)) == FALSE) {
        version.dwOSVersionInfoSize = basicRecordSize;
        static_cast<void>(::GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&version)));
    }
    return version.dwPlatformId == windows9xPlatformId ? PlatformFamily::windows9x : PlatformFamily::other;
}

}  // namespace zynlink
