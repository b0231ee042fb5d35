// The program folder of an installed Zanto. The package puts the programs
// and their delivered files in a folder users cannot write (/usr/lib/zanto),
// marked by the file kInstalledMarker; the program then works in a folder of
// the user's own ($XDG_DATA_HOME/zanto/program, else
// ~/.local/share/zanto/program), which receives on first start a writable
// copy of each delivered file the program changes (the database) and a link
// to each one it only reads (the logo, the AT terminal). A build tree has no
// marker and stays its own program folder.
#pragma once

#include <filesystem>
#include <string>

namespace app {

inline constexpr const char* kInstalledMarker = "zanto-installed";

// $XDG_DATA_HOME/zanto/program, or ~/.local/share/zanto/program.
std::filesystem::path UserProgramFolder();

// The folder the program works in, ending with "/": `executableFolder`
// itself when it holds no marker; else `userFolder`, created (owner-only)
// and given what it lacks. A copy is never overwritten, so the user's data
// survives upgrades; a copy that fails leaves the file missing, which the
// database check then reports.
std::string PrepareProgramFolder(const std::string& executableFolder,
                                 const std::filesystem::path& userFolder);

}  // namespace app
