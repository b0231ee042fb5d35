/*
 * Keeps the active dial-up connections as files shared between processes: each connection is one
 * text file named after its handle in the connections folder of the dial-up directory. The owner
 * writes it with Publish, and others read it back through ParseConnection in Get and Enum. Whether
 * an entry is live depends on the owner's pid, not on the file: Get hides an entry whose owner has
 * died, and Enum deletes it. Requests from other processes are empty sibling files with the
 * .hangup or .clear suffix, and Remove deletes all three files of a handle.
 */
#include "ras/connections.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cstdio>

#include "platform/atomic_file.h"

namespace ras {

namespace {

constexpr const char* kFolder = "connections";
// Enum keeps only files with this suffix, which passes over the request files that share the
// handle as their stem.
constexpr const char* kConnectionSuffix = ".conn";
constexpr const char* kHangUpSuffix = ".hangup";
constexpr const char* kClearSuffix = ".clear";

// The whole text must be a number of type T: "12abc", "", " 12" or a value too large for T all
// fail.
template <typename T>
bool ToNumber(std::string_view text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Any byte below 0x20 counts, newline included, because a newline inside a field would split it
// into a new Key=value line.
bool HasControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

}  // namespace

// Writes one Key=value line per field in a fixed order. Strings go in as they are, which is why
// Publish refuses control characters first.
std::string FormatConnection(const ActiveConnection& c) {
    std::string text;
    text += "Handle=" + std::to_string(c.handle) + "\n";
    text += "Owner=" + std::to_string(c.ownerPid) + "\n";
    text += "Entry=" + c.entryName + "\n";
    text += "DeviceType=" + c.deviceType + "\n";
    text += "DeviceName=" + c.deviceName + "\n";
    text += "State=" + std::to_string(c.state) + "\n";
    text += "Error=" + std::to_string(c.error) + "\n";
    text += "Sent=" + std::to_string(c.bytesSent) + "\n";
    text += "Received=" + std::to_string(c.bytesReceived) + "\n";
    text += "DurationMs=" + std::to_string(c.durationMs) + "\n";
    return text;
}

// Lines without '=' and unknown keys are skipped, a repeated key keeps its last value, and fields
// that are missing keep their defaults. The last line needs no trailing newline.
std::optional<ActiveConnection> ParseConnection(std::string_view text) {
    ActiveConnection c;
    bool ok = true;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "Handle")
            ok &= ToNumber(value, c.handle);
        else if (key == "Owner")
            ok &= ToNumber(value, c.ownerPid);
        else if (key == "Entry")
            c.entryName = value;
        else if (key == "DeviceType")
            c.deviceType = value;
        else if (key == "DeviceName")
            c.deviceName = value;
        else if (key == "State")
            ok &= ToNumber(value, c.state);
        else if (key == "Error")
            ok &= ToNumber(value, c.error);
        else if (key == "Sent")
            ok &= ToNumber(value, c.bytesSent);
        else if (key == "Received")
            ok &= ToNumber(value, c.bytesReceived);
        else if (key == "DurationMs")
            ok &= ToNumber(value, c.durationMs);
    }
    if (!ok || c.handle == 0 || c.ownerPid <= 0) return std::nullopt;
    // Publish never writes such texts: the file is not an owner's.
    if (HasControl(c.entryName) || HasControl(c.deviceType) || HasControl(c.deviceName))
        return std::nullopt;
    return c;
}

// The process id goes in the high 32 bits and a per-process counter in the low 32. For example,
// pid 1234 on its third call gives (1234 << 32) | 3. The pid part keeps the handle from being 0
// even if the counter wraps.
ConnectionHandle NewConnectionHandle() {
    static std::atomic<uint32_t> counter{0};
    return (static_cast<uint64_t>(::getpid()) << 32) | (++counter & 0xFFFFFFFFu);
}

// Signal 0 only checks that the process exists. EPERM means it exists but cannot be signalled by
// this user, so it still counts as alive.
bool ProcessAlive(pid_t pid) {
    if (pid <= 0) return false;
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

ConnectionTable::ConnectionTable(platform::MachineRoot root) : root_(std::move(root)) {}

// For example, handle 42 with ".hangup" gives DialUpDir()/connections/42.hangup.
std::filesystem::path ConnectionTable::FileOf(ConnectionHandle handle, const char* suffix) const {
    return root_.DialUpDir() / kFolder / (std::to_string(handle) + suffix);
}

// Refuses before touching any file. The folder is created first because it may not exist before
// the first connection is published.
bool ConnectionTable::Publish(const ActiveConnection& connection) const {
    if (connection.handle == 0 || HasControl(connection.entryName) ||
        HasControl(connection.deviceName) || HasControl(connection.deviceType))
        return false;
    platform::MachineRoot::EnsureDir(root_.DialUpDir() / kFolder);
    return platform::WriteFileAtomically(FileOf(connection.handle, kConnectionSuffix),
                                         FormatConnection(connection), 0644);
}

// Errors are ignored, so files that are already gone are not a failure. Pending request files are
// cleared along with the connection.
void ConnectionTable::Remove(ConnectionHandle handle) const {
    std::error_code ignored;
    std::filesystem::remove(FileOf(handle, kConnectionSuffix), ignored);
    std::filesystem::remove(FileOf(handle, kHangUpSuffix), ignored);
    std::filesystem::remove(FileOf(handle, kClearSuffix), ignored);
}

std::optional<ActiveConnection> ConnectionTable::Get(ConnectionHandle handle) const {
    auto text = platform::ReadWholeFile(FileOf(handle, kConnectionSuffix));
    if (!text) return std::nullopt;
    auto connection = ParseConnection(*text);
    // The handle check rejects a file whose text names a handle other than the one in its file
    // name.
    if (!connection || connection->handle != handle || !ProcessAlive(connection->ownerPid))
        return std::nullopt;
    return connection;
}

std::vector<ActiveConnection> ConnectionTable::Enum() const {
    std::vector<ActiveConnection> connections;
    std::error_code ec;
    // With the error_code overload, a missing folder yields an empty list instead of an exception.
    for (const auto& file : std::filesystem::directory_iterator(root_.DialUpDir() / kFolder, ec)) {
        if (file.path().extension() != kConnectionSuffix) continue;
        auto text = platform::ReadWholeFile(file.path());
        if (!text) continue;
        auto connection = ParseConnection(*text);
        if (!connection) continue;
        // Removal uses the handle from the parsed text, which Get would also require to match the
        // file name.
        if (!ProcessAlive(connection->ownerPid)) {
            Remove(connection->handle);
            continue;
        }
        connections.push_back(*connection);
    }
    // Directory iteration order is unspecified, so the list is sorted to give callers a stable
    // order.
    std::sort(
        connections.begin(), connections.end(),
        [](const ActiveConnection& a, const ActiveConnection& b) { return a.handle < b.handle; });
    return connections;
}

void ConnectionTable::RequestHangUp(ConnectionHandle handle) const {
    // The write result is discarded, so the caller cannot tell whether the request was placed.
    platform::MachineRoot::EnsureDir(root_.DialUpDir() / kFolder);
    (void)platform::WriteFileAtomically(FileOf(handle, kHangUpSuffix), "", 0644);
}

bool ConnectionTable::HangUpRequested(ConnectionHandle handle) const {
    std::error_code ec;
    return std::filesystem::exists(FileOf(handle, kHangUpSuffix), ec);
}

void ConnectionTable::RequestClearStatistics(ConnectionHandle handle) const {
    platform::MachineRoot::EnsureDir(root_.DialUpDir() / kFolder);
    (void)platform::WriteFileAtomically(FileOf(handle, kClearSuffix), "", 0644);
}

bool ConnectionTable::TakeClearStatisticsRequest(ConnectionHandle handle) const {
    std::error_code ec;
    // remove returns true only when the file existed and was removed, so each
    // RequestClearStatistics is seen at most once by the owner.
    return std::filesystem::remove(FileOf(handle, kClearSuffix), ec);
}

}  // namespace ras
