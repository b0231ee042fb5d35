/*
 * Helpers that create, fill and empty registry keys below the machine key. EnsureKeyPath walks a
 * path one level at a time and records only the keys it had to create, so a caller can later take
 * away just those with DeleteKeyIfEmpty. WriteValues sets all values of a key in one call.
 * Failures come back as text built by DescribeFailure around the registry's result code.
 */
#include "devices/registry_writes.h"

#include <algorithm>

#include "platform/registry.h"

namespace devices {

namespace reg = platform::reg;

// E.g. ("creating", "SYSTEM\X", 2) gives "creating SYSTEM\X failed (error 2)".
std::string DescribeFailure(const char* what, const std::string& path, long result) {
    return std::string(what) + " " + path + " failed (error " + std::to_string(result) + ")";
}

bool KeyExists(const reg::Key& machine, const std::string& path) {
    reg::Key key;
    return reg::OpenKey(&machine, path, reg::kQueryValue, key) == reg::kSuccess;
}

bool EnsureKeyPath(const reg::Key& machine, const std::string& path,
                   std::vector<std::string>& created, std::string& error) {
    size_t start = 0;
    // For "A\B\C" the prefixes tried are "A", "A\B" and "A\B\C"; the last pass leaves start one
    // past the size, which ends the loop.
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string::npos) end = path.size();
        const std::string prefix = path.substr(0, end);
        start = end + 1;
        // Levels that already exist are skipped, so keys that were there before are never appended
        // to created.
        if (KeyExists(machine, prefix)) continue;
        reg::Key key;
        const long result = reg::CreateKey(&machine, prefix, reg::kAllAccess, key);
        if (result != reg::kSuccess) {
            error = DescribeFailure("creating", prefix, result);
            return false;
        }
        // A key removed and made again by a later call is not listed twice.
        if (std::find(created.begin(), created.end(), prefix) == created.end())
            created.push_back(prefix);
    }
    return true;
}

bool WriteValues(const reg::Key& machine, const std::string& path,
                 const std::vector<NamedValue>& values, std::string& error) {
    reg::Key key;
    long result = reg::OpenKey(&machine, path, reg::kSetValue | reg::kQueryValue, key);
    if (result != reg::kSuccess) {
        error = DescribeFailure("opening", path, result);
        return false;
    }
    // One write: a reader woken by it never sees half of a device's entry.
    std::vector<reg::ValueToSet> batch;
    batch.reserve(values.size());
    for (const NamedValue& value : values) {
        if (value.isDword)
            batch.push_back({value.name, value.dword});
        else
            batch.push_back({value.name, value.text});
    }
    result = reg::SetValues(key, batch);
    if (result != reg::kSuccess) {
        error = DescribeFailure("setting the values of", path, result);
        return false;
    }
    return true;
}

void DeleteKeyIfEmpty(const reg::Key& machine, const std::string& path) {
    reg::Key key;
    // A key that cannot be opened, such as one already gone, is left alone.
    if (reg::OpenKey(&machine, path, reg::kRead, key) != reg::kSuccess) return;
    std::string firstSubKey;
    std::vector<std::string> values;
    const bool hasSubKeys = reg::EnumKey(key, 0, firstSubKey) == reg::kSuccess;
    const bool hasValues = reg::EnumValueNames(key, values) == reg::kSuccess && !values.empty();
    key.Close();
    if (!hasSubKeys && !hasValues) reg::DeleteKey(&machine, path);
}

}  // namespace devices
