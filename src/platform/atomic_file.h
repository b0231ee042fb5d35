// Whole-file replacement that a reader never sees half done: write a
// temporary file beside the target, fsync it, rename it over the target.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// Replaces `target` with `contents`; the file gets `mode` when it is created.
bool WriteFileAtomically(const std::filesystem::path& target, const std::string& contents,
                         unsigned mode = 0600);

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

}  // namespace platform
