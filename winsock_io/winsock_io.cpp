#include "winsock_io/winsock_io.h"

#include <algorithm>
#include <climits>

namespace winsock_io {
namespace {

constexpr WORD kWinsockVersion = MAKEWORD(2, 2);

}  // namespace

int startWinsock() noexcept {
    static const int failed = [] {
        WSADATA data{};
        return ::WSAStartup(kWinsockVersion, &data);
    }();
    return failed;
}

std::string errorText(int error) {
    char text[256] = {};
    const DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                          static_cast<DWORD>(error), 0, text, sizeof(text), nullptr);
    std::string said(text, length);
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r' || said.back() == ' ' || said.back() == '.')) {
        said.pop_back();
    }
    return (said.empty() ? std::string{"Winsock error"} : said) + " (" + std::to_string(error) + ")";
}

// select, not WSAPoll: Windows' WSAPoll does not report a refused
// connection.
ConnectEnd waitForConnect(SOCKET socket, std::chrono::milliseconds timeout) {
    fd_set writable;
    fd_set failedSet;
    FD_ZERO(&writable);
    FD_ZERO(&failedSet);
    FD_SET(socket, &writable);
    FD_SET(socket, &failedSet);
    const auto wholeSeconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
    timeval wait{};
    wait.tv_sec = static_cast<long>(wholeSeconds.count());
    wait.tv_usec = static_cast<long>(std::chrono::microseconds{timeout - wholeSeconds}.count());
    const int ready = ::select(0, nullptr, &writable, &failedSet, &wait);
    if (ready < 0) {
        return ConnectEnd{false, ::WSAGetLastError()};
    }
    if (ready == 0) {
        return ConnectEnd{true, 0};
    }
    int error = 0;
    int length = sizeof(error);
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0) {
        return ConnectEnd{false, ::WSAGetLastError()};
    }
    return ConnectEnd{false, error};
}

int transferSize(std::size_t bytes) noexcept {
    return static_cast<int>(std::min<std::size_t>(bytes, INT_MAX));
}

}  // namespace winsock_io
