// Where the fuzz targets keep their scratch files: /dev/shm when it can be
// written (a memory file system, where the writers' flushes to the disk
// cost nothing), else /tmp. Ends in "/".
#pragma once
#include <string>
#include <unistd.h>

namespace pixfuzz {

inline const std::string& ScratchFolder() {
    static const std::string folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm/" : "/tmp/";
    return folder;
}

}  // namespace pixfuzz
