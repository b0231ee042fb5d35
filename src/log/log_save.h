// Saving the debug screen's lines to a text file.
#pragma once

#include <string>
#include <vector>

namespace zlog {

// "Debug Message 14h03m07s.txt" for the log clock's local time: a relative
// name, so the file lands in the current directory. Two saves within one
// second share the name.
std::string SaveFileName();

enum class SaveResult { Written, CannotCreate, WriteFailed };

// Creates (or truncates) `path` and writes every line followed by "\r\n".
// The bytes are the lines' own bytes (UTF-8), unconverted.
SaveResult SaveLines(const std::string& path, const std::vector<std::string>& lines);

}  // namespace zlog
