// The program's temporary folder (gTempFolder) pointed at a test's scratch
// folder while the guard lives; the folder before comes back however the
// test ends (a failed ASSERT included).
#pragma once

#include <filesystem>
#include <string>

#include "app/basWyGlobals.h"

namespace testsupport {

class TempFolderGuard {
public:
    explicit TempFolderGuard(const std::filesystem::path& dir) : saved_(gTempFolder) {
        gTempFolder = dir.string() + "/";
    }
    ~TempFolderGuard() { gTempFolder = saved_; }
    TempFolderGuard(const TempFolderGuard&) = delete;
    TempFolderGuard& operator=(const TempFolderGuard&) = delete;

private:
    std::string saved_;
};

}  // namespace testsupport
