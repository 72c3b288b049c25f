#include "tools/zynctl/report_command.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "tools/zynctl/html_page.h"
#include "tools/zynctl/log_file.h"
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

// What may be at the page's path: nothing, or a regular file of the user's
// that the page replaces; never the log itself.
struct PageTarget {
    bool exists = false;
    std::string refusal;  // not empty: the page must not go there, and why
};

PageTarget examineTarget(const std::string& page, const ReadLog& log) {
    PageTarget target;
    struct stat facts {};
    if (::lstat(page.c_str(), &facts) != 0) {
        if (errno != ENOENT) {
            target.refusal = "cannot write " + page + ": " + std::strerror(errno);
        }
        return target;
    }
    target.exists = true;
    if (facts.st_dev == log.device && facts.st_ino == log.inode) {
        target.refusal = "the page " + page + " would replace the log itself; name another file";
    } else if (S_ISLNK(facts.st_mode)) {
        target.refusal = "the page " + page + " is a symbolic link, which the page would replace; name the file itself";
    } else if (!S_ISREG(facts.st_mode)) {
        target.refusal = "the page " + page + " is " + fileKind(facts.st_mode) +
                         ": the page goes only to a new file or to a regular file of yours";
    } else if (facts.st_uid != ::geteuid()) {
        target.refusal = "the page " + page + " belongs to another user (uid " + std::to_string(facts.st_uid) +
                         "): it is not replaced";
    }
    return target;
}

// A temporary file beside the page, removed unless it became the page.
class PendingPage {
public:
    explicit PendingPage(const std::string& page) : page_(page) {
        const std::filesystem::path target(page);
        std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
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

    // Writes the text and gives the file the page's name, where the name is
    // free or held by a regular file of the user's; an error text or empty.
    std::string complete(const std::string& text, const ReadLog& log) {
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
        // Looked at again right before the rename: something may have taken
        // the name while the page was made.
        constexpr int kLooks = 3;
        for (int look = 0; look < kLooks; ++look) {
            const PageTarget target = examineTarget(page_, log);
            if (!target.refusal.empty()) {
                return target.refusal;
            }
            const int renamed = target.exists ? ::rename(path_.c_str(), page_.c_str()) : renameIfAbsent();
            if (renamed == 0) {
                path_.clear();
                return {};
            }
            if (errno != EEXIST) {
                break;
            }
        }
        return "cannot write " + page_ + ": " + std::strerror(errno);
    }

private:
    // A new page takes a free name only while it is free.
    int renameIfAbsent() const {
        const int renamed = ::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, page_.c_str(), RENAME_NOREPLACE);
        if (renamed != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system that cannot rename so: a hard link replaces nothing either.
            if (::link(path_.c_str(), page_.c_str()) != 0) {
                return -1;
            }
            ::unlink(path_.c_str());
            return 0;
        }
        return renamed;
    }

    std::string page_;
    std::string path_;
    int fd_ = -1;
};

}  // namespace

int writeReport(const ReportOptions& options, std::ostream& out, std::ostream& err) {
    ReadLog log = readLog(options.logFile);
    if (!log.failure.empty()) {
        err << "zynctl: " << log.failure << '\n';
        return kFailed;
    }
    // The page must never take the place of the log it is made of, nor of
    // anything that is no regular file of the user's.
    const PageTarget target = examineTarget(options.pageFile, log);
    if (!target.refusal.empty()) {
        err << "zynctl: " << target.refusal << '\n';
        return kFailed;
    }
    const LogFileFacts logFacts{options.logFile, log.size, utcTime(static_cast<std::time_t>(log.modified))};
    const ReportBuild build = buildLogReport(log.log, logFacts, drawSvg);
    if (!build.error.empty()) {
        err << "zynctl: " << build.error << "; no page written\n";
        return kFailed;
    }
    log.log = ParsedLog{};  // the report holds what the page needs: the page is made without the lines

    PendingPage page(options.pageFile);
    if (!page.opened()) {
        err << "zynctl: cannot write " << options.pageFile << ": " << std::strerror(errno) << '\n';
        return kFailed;
    }
    const std::string html = renderReportPage(build.report);
    const std::string failure = page.complete(html, log);
    if (!failure.empty()) {
        err << "zynctl: " << failure << '\n';
        return kFailed;
    }
    std::size_t drawn = 0;
    for (const ProgramGroup& program : build.report.programs) {
        drawn += program.svg.empty() ? 0u : 1u;
    }
    out << "wrote " << options.pageFile << " (" << html.size() << " bytes: " << build.report.calls.size() << " calls, "
        << build.report.programs.size() << " programs, " << drawn << " drawn)\n";
    for (const ProgramGroup& program : build.report.programs) {
        if (!program.failure.empty()) {
            err << "zynctl: " << program.failure << "; the page keeps the text\n";
            break;
        }
    }
    return kSucceeded;
}

}  // namespace zynctl
