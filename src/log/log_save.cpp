/*
 * Builds the time-stamped save name and writes the debug lines to a file. SaveLines reports
 * separately whether the file could be opened and whether every write and the final close
 * succeeded.
 */
#include "log/log_save.h"

#include <cstdio>
#include <memory>

#include "log/debug_log.h"

namespace zlog {

std::string SaveFileName() {
    return "Debug Message " + LocalTimeText("%Hh%Mm%Ss") + ".txt";
}

SaveResult SaveLines(const std::string& path, const std::vector<std::string>& lines) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"),
                                                         &std::fclose);
    if (!file) return SaveResult::CannotCreate;
    bool ok = true;
    for (const std::string& line : lines) {
        // Once one write fails, the && stops all later fwrite calls, so a partial file is left as
        // it stands.
        ok = ok && std::fwrite(line.data(), 1, line.size(), file.get()) == line.size();
        ok = ok && std::fwrite("\r\n", 1, 2, file.get()) == 2;
    }
    // The pointer is released before closing so fclose runs only once, and its result counts
    // toward success.
    const bool closed = std::fclose(file.release()) == 0;
    return ok && closed ? SaveResult::Written : SaveResult::WriteFailed;
}

}  // namespace zlog
