#include <windows.h>

#include <vector>

#include "testkit/stand_in.h"

namespace testkit {
namespace {

// Zynlink.dll imports it by this name, and Windows takes a DLL of that name
// already loaded, wherever it lies.
constexpr const wchar_t* kD2xxDll = L"FTD2XX.dll";

std::string utf8(const std::wstring& text) {
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string converted(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) {
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), converted.data(), length, nullptr,
                              nullptr);
    }
    return converted;
}

std::string fileOf(HMODULE module) {
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return "FTD2XX.dll";
        }
        if (length < path.size()) {
            return utf8(std::wstring(path.data(), length));
        }
        path.resize(2 * path.size());
    }
}

}  // namespace

std::optional<LoadedD2xx> loadedD2xx() {
    const HMODULE library = ::GetModuleHandleW(kD2xxDll);
    if (library == nullptr) {
        return std::nullopt;
    }
    const FARPROC found = ::GetProcAddress(library, ZYN_SELECT_SIMULATOR_NAME);
    // GetProcAddress hands every function out as FARPROC; through the
    // generic function pointer type the cast names the real signature.
    return LoadedD2xx{fileOf(library),
                      reinterpret_cast<ZYN_SelectSimulatorFunction>(reinterpret_cast<void (*)()>(found))};
}

}  // namespace testkit
