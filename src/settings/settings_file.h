// Reads and writes "HSDPA.INI" through the catalogue's entries. Nothing is
// cached: every call goes to the file, as every reader expects.
#pragma once

#include <string>

#include "settings/settings_catalogue.h"

namespace settings {

std::string Read(const StringKey& key);
int Read(const IntKey& key);
bool Write(const StringKey& key, const std::string& value);
bool Write(const IntKey& key, int value);

}  // namespace settings
