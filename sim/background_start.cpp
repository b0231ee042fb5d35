/*
 * Splits the program into a waiting parent and a detached child that keeps running.
 * DetachIntoBackground creates a close-on-exec pipe and forks; the parent blocks on the pipe until
 * the child sends one report through ReportToParent, then prints it and exits. The report's first
 * byte marks ready or failed, and the rest is the text to print. After reporting, the child moves
 * its standard streams off the parent's terminal.
 */
#include "background_start.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zsim {

namespace {

constexpr char kReadyMark = 'R';
constexpr char kFailedMark = 'F';

void WriteAllTo(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        // On a write error or a zero-length write, the rest of the report is dropped, and the
        // parent prints only what arrived.
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

[[noreturn]] void WaitForReportAndExit(int reportFd) {
    std::string report;
    char buffer[4096];
    // Reading continues until end of file, which comes once every copy of the write end is closed,
    // so a report split over several reads is collected whole.
    for (;;) {
        const ssize_t n = ::read(reportFd, buffer, sizeof buffer);
        if (n > 0) {
            report.append(buffer, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    if (report.empty()) {
        std::fprintf(stderr, "zanto-modemsim: the simulator ended before it was ready\n");
        std::exit(1);
    }
    // The mark byte is not printed. For example, "Rstarted\n" prints "started\n" to stdout and
    // exits with 0.
    const bool ready = report[0] == kReadyMark;
    std::fputs(report.c_str() + 1, ready ? stdout : stderr);
    std::exit(ready ? 0 : 1);
}

}  // namespace

int DetachIntoBackground() {
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        std::perror("zanto-modemsim: pipe");
        std::exit(1);
    }
    // Flushing before the fork keeps buffered stdio output from being written twice, once by each
    // process.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("zanto-modemsim: fork");
        std::exit(1);
    }
    // The parent must close its copy of the write end; otherwise its own descriptor keeps the pipe
    // open and the read never sees end of file.
    if (child > 0) {
        ::close(report[1]);
        WaitForReportAndExit(report[0]);
    }
    ::close(report[0]);
    ::setsid();
    return report[1];
}

void ReportToParent(int reportFd, StartOutcome outcome, const std::string& text,
                    const std::filesystem::path& logFile) {
    WriteAllTo(reportFd, (outcome == StartOutcome::Ready ? kReadyMark : kFailedMark) + text);
    ::close(reportFd);
    // stdin is replaced rather than closed, so descriptor 0 stays occupied.
    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (devNull >= 0) {
        ::dup2(devNull, STDIN_FILENO);
        ::close(devNull);
    }
    const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (log >= 0) {
        ::dup2(log, STDOUT_FILENO);
        ::dup2(log, STDERR_FILENO);
        ::close(log);
    }
}

}  // namespace zsim
