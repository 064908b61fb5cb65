// INI file access with the profile rules (see platform/ini.h): failures are
// ignored and give their plain answer.
#pragma once

#include <string>

namespace basINI {

// The value (at most 255 characters), `def` when the key is missing, "" on failure.
std::string ReadIni(const std::string& section, const std::string& key, const std::string& def,
                    const std::string& iniFile);
// Creates the file, section and key as needed.
void WriteIni(const std::string& section, const std::string& key, const std::string& value,
              const std::string& iniFile);
void DeleteIniKey(const std::string& section, const std::string& key, const std::string& iniFile);

}  // namespace basINI
