#include "tools/zynctl/report_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "tools/zynctl/html_page.h"
#include "tools/zynctl/log_report.h"

namespace zynctl {
namespace {

constexpr int kSucceeded = 0;
constexpr int kFailed = 1;
constexpr mode_t kPageMode = 0644;

std::string utcTime(std::time_t seconds) {
    std::tm parts{};
    char text[32];
    if (::gmtime_r(&seconds, &parts) == nullptr ||
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts) == 0) {
        return "unknown";
    }
    return text;
}

// A temporary file beside the page, removed unless it became the page.
class PendingPage {
public:
    explicit PendingPage(const std::string& page) : page_(page) {
        const std::filesystem::path target(page);
        std::string pattern =
            (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
        fd_ = ::mkstemp(pattern.data());
        if (fd_ >= 0) {
            path_ = pattern;
            ::fchmod(fd_, kPageMode);
        }
    }
    ~PendingPage() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (!path_.empty()) {
            ::unlink(path_.c_str());
        }
    }
    PendingPage(const PendingPage&) = delete;
    PendingPage& operator=(const PendingPage&) = delete;

    bool opened() const { return fd_ >= 0; }

    // Writes the text and gives the file the page's name; an error text or empty.
    std::string complete(const std::string& text) {
        std::size_t written = 0;
        while (written < text.size()) {
            const ssize_t n = ::write(fd_, text.data() + written, text.size() - written);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return "cannot write " + page_ + ": " + std::strerror(errno);
            }
            written += static_cast<std::size_t>(n);
        }
        const int closed = ::close(fd_);
        fd_ = -1;
        if (closed != 0) {
            return "cannot write " + page_ + ": " + std::strerror(errno);
        }
        if (::rename(path_.c_str(), page_.c_str()) != 0) {
            return "cannot write " + page_ + ": " + std::strerror(errno);
        }
        path_.clear();
        return {};
    }

private:
    std::string page_;
    std::string path_;
    int fd_ = -1;
};

}  // namespace

int writeReport(const ReportOptions& options, std::ostream& out, std::ostream& err) {
    struct stat facts {};
    if (::stat(options.logFile.c_str(), &facts) != 0) {
        err << "zynctl: cannot open the log " << options.logFile << ": " << std::strerror(errno) << '\n';
        return kFailed;
    }
    if (!S_ISREG(facts.st_mode)) {
        err << "zynctl: the log " << options.logFile << " is not a regular file\n";
        return kFailed;
    }
    // The page must never take the place of the log it is made of.
    struct stat pageFacts {};
    if (::stat(options.pageFile.c_str(), &pageFacts) == 0 && pageFacts.st_dev == facts.st_dev &&
        pageFacts.st_ino == facts.st_ino) {
        err << "zynctl: the page " << options.pageFile << " would replace the log itself; name another file\n";
        return kFailed;
    }
    std::ifstream file(options.logFile, std::ios::binary);
    if (!file) {
        err << "zynctl: cannot open the log " << options.logFile << '\n';
        return kFailed;
    }
    // Read straight into one string: a large log is not held twice.
    std::string text(static_cast<std::size_t>(facts.st_size), '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    const LogFileFacts logFacts{options.logFile, static_cast<std::uintmax_t>(facts.st_size),
                                utcTime(facts.st_mtim.tv_sec)};
    const ReportBuild build = buildLogReport(text, logFacts, drawSvg);
    if (!build.error.empty()) {
        err << "zynctl: " << build.error << "; no page written\n";
        return kFailed;
    }
    PendingPage page(options.pageFile);
    if (!page.opened()) {
        err << "zynctl: cannot write " << options.pageFile << ": " << std::strerror(errno) << '\n';
        return kFailed;
    }
    const std::string html = renderReportPage(build.report);
    const std::string failure = page.complete(html);
    if (!failure.empty()) {
        err << "zynctl: " << failure << '\n';
        return kFailed;
    }
    std::size_t drawn = 0;
    for (const ProgramPicture& picture : build.report.pictures) {
        drawn += picture.svg.empty() ? 0u : 1u;
    }
    out << "wrote " << options.pageFile << " (" << html.size() << " bytes: "
        << build.report.calls.size() << " calls, " << build.report.pictures.size() << " programs, "
        << drawn << " drawn)\n";
    for (const ProgramPicture& picture : build.report.pictures) {
        if (!picture.failure.empty()) {
            err << "zynctl: " << picture.failure << "; the page keeps the text\n";
            break;
        }
    }
    return kSucceeded;
}

}  // namespace zynctl
