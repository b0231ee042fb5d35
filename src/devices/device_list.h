// The device list of a driver service, the key
// "SYSTEM\CurrentControlSet\Services\<service>\Enum": "Count" instance paths
// in the string values "0" to "Count-1", and "NextInstance". Programs read "Count" first and then
// the values, while a change notification on the key tells the device-presence watch that a device
// came or went; the writers below order their steps so that such a reader never follows an instance
// that is not (yet) registered.
#pragma once

#include <string>
#include <vector>

#include "platform/registry.h"

namespace devices {

// The listed instance paths, in list order; unreadable values are skipped.
std::vector<std::string> ReadDeviceList(const platform::reg::Key& machine,
                                        const std::string& listKey);

// True when `instance` is one of `list` (instance paths compare without case).
bool IsListed(const std::vector<std::string>& list, const std::string& instance);

// Appends the instances not yet listed: the values first, "NextInstance" and
// "Count" last, so a reader woken by the change finds the list complete. The
// key must exist.
bool ListInstances(const platform::reg::Key& machine, const std::string& listKey,
                   const std::vector<std::string>& instances, std::string& error);

// Takes the instances off the list; the others move up to fill the gaps.
// The remaining instances are written first, then "Count" drops, then the
// values past the new end go, so the list is never shorter than "Count".
void UnlistInstances(const platform::reg::Key& machine, const std::string& listKey,
                     const std::vector<std::string>& instances);

}  // namespace devices
