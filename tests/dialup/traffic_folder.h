// A fresh program folder for the traffic files, with a clock the test sets.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "dialup/traffic_files.h"

namespace dialuptest {

// Each instance owns a new temporary folder and deletes it, with its contents, when destroyed.
// Copying is deleted so that only one object ever removes the folder.
class TrafficFolder {
  public:
    TrafficFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "traffic-XXXXXX").string();
        // mkdtemp creates the folder and rewrites the XXXXXX in place, which is why it is given
        // the string's writable buffer.
        path_ = ::mkdtemp(tmpl.data());
    }
    ~TrafficFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TrafficFolder(const TrafficFolder&) = delete;
    TrafficFolder& operator=(const TrafficFolder&) = delete;

    dialup::TrafficFiles Files() {
        // The clock captures this, so the returned TrafficFiles reads the current `now` on each
        // call and must not outlive the folder.
        return dialup::TrafficFiles(path_, [this] { return now; });
    }
    std::string Bytes(const char* file) const {
        std::ifstream in(path_ / file, std::ios::binary);
        // An unopenable or missing file reads as an empty string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Write(const char* file, const std::string& bytes) const {
        std::ofstream(path_ / file, std::ios::binary | std::ios::trunc) << bytes;
    }
    bool Exists(const char* file) const { return std::filesystem::exists(path_ / file); }
    const std::filesystem::path& Path() const { return path_; }

    // The seconds value that the Files() clock returns. Tests move it forward to age records.
    int64_t now = 1700000000;

  private:
    std::filesystem::path path_;
};

}  // namespace dialuptest
