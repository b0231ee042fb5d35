// A fresh HSDPA.mdb made from the delivered schema, in a temporary folder.
#pragma once

#include <filesystem>
#include <string>

namespace storetest {

class TempDatabase {
  public:
    TempDatabase();
    ~TempDatabase();
    TempDatabase(const TempDatabase&) = delete;
    TempDatabase& operator=(const TempDatabase&) = delete;

    const std::string& Path() const { return path_; }
    // Runs SQL on a separate connection (set-up and checks).
    void Exec(const std::string& sql) const;
    long long Scalar(const std::string& sql) const;

  private:
    std::filesystem::path folder_;
    std::string path_;
};

}  // namespace storetest
