#include "vantrel/log/log_file.h"

#include <windows.h>

#include <limits>

namespace vantrel {
namespace {

// Owns one open file handle; closes it on every path out.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() {
        if (isOpen()) {
            ::CloseHandle(handle_);
        }
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    [[nodiscard]] bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    [[nodiscard]] HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

}  // namespace

// The log's place is fixed on drive C:, and Windows' access rules decide who
// may change it: the place is not looked at.
bool appendToFile(LogPlace& place, std::string_view bytes) {
    if (bytes.size() > std::numeric_limits<DWORD>::max()) {
        return false;
    }
    // Append-only access puts every write at the end of the file as one
    // piece, even when another program appends to it in between; other
    // openers may read and write while the line goes out.
    const FileHandle file(::CreateFileA(place.path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.isOpen()) {
        return false;
    }
    const auto size = static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    return ::WriteFile(file.get(), bytes.data(), size, &written, nullptr) != FALSE && written == size;
}

void removeFile(const std::string& path) {
    static_cast<void>(::DeleteFileA(path.c_str()));
}

}  // namespace vantrel
