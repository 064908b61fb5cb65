/*
 * Forwards to the platform INI functions, moving the file name from last argument to first. It
 * keeps no state, and the write and delete calls give the caller no result.
 */
#include "bitmap/basINI.h"

#include "platform/ini.h"

namespace basINI {

std::string ReadIni(const std::string& section, const std::string& key, const std::string& def,
                    const std::string& iniFile) {
    return pix::IniRead(iniFile, section, key, def);
}

void WriteIni(const std::string& section, const std::string& key, const std::string& value,
              const std::string& iniFile) {
    pix::IniWrite(iniFile, section, key, value);
}

void DeleteIniKey(const std::string& section, const std::string& key, const std::string& iniFile) {
    pix::IniDeleteKey(iniFile, section, key);
}

}  // namespace basINI
