// The program's data and program folders pointed at a test's own folder
// (and the grid style, which the main window's options set), put back when
// the test ends.
#pragma once

#include <cstdint>
#include <string>

#include "app/basWyGlobals.h"

namespace svc {

class ProgramFolders {
public:
    // `folder` ends in "/".
    explicit ProgramFolders(const std::string& folder) : data_(gDataFolder), app_(gAppFolder), grid_(gGridStyle) {
        gDataFolder = folder;
        gAppFolder = folder;
    }
    ~ProgramFolders() {
        gDataFolder = data_;
        gAppFolder = app_;
        gGridStyle = grid_;
    }
    ProgramFolders(const ProgramFolders&) = delete;
    ProgramFolders& operator=(const ProgramFolders&) = delete;

private:
    std::string data_, app_;
    int32_t grid_;
};

}  // namespace svc
