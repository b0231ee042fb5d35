// The dial parameters of the phonebook entries (user name and password):
// secrets, so they live in their own file "<root>/ras/credentials", owner
// only (0600), never in the phonebook, on a command line, in the
// environment or in the log.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_lock.h"
#include "platform/machine_root.h"

namespace ras {

struct DialParams {
    std::string entryName;
    std::string userName;
    std::string password;
};

// The file's text and back. Values are kept byte for byte: '%', line breaks
// and other control bytes are written as %XX.
std::vector<DialParams> ParseCredentials(std::string_view text);
std::string FormatCredentials(const std::vector<DialParams>& all);

class Credentials {
  public:
    explicit Credentials(platform::MachineRoot root);

    // Stores (or replaces) the account of an entry. False when the file
    // cannot be written.
    bool Set(const DialParams& params) const;
    std::optional<DialParams> Get(std::string_view entryName) const;
    void Remove(std::string_view entryName) const;

  private:
    std::vector<DialParams> Load() const;
    bool Store(const platform::FileLock& lock, const std::vector<DialParams>& all) const;

    platform::MachineRoot root_;
};

}  // namespace ras
