// The operating-system version in the shape of the Windows version records
// the program classifies (platform id, major/minor/build, service pack,
// suite mask, product type).
//
// This system reports itself as an NT-family version (platform 2) newer
// than every version the program names, 10.0, so the program takes its
// newest branches; the texts shown about its version are its own (its
// os-release file and uname). Tests replace the answer with
// WinVersionOverride to reach every other case, failed queries included.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/os_release.h"

namespace pix {

constexpr uint32_t kVerPlatformWin32s = 0;
constexpr uint32_t kVerPlatformWin32Windows = 1;
constexpr uint32_t kVerPlatformWin32NT = 2;
constexpr uint32_t kVerPlatformWin32CE = 3;
constexpr uint8_t kVerNtWorkstation = 1;
constexpr uint8_t kVerNtDomainController = 2;
constexpr uint8_t kVerNtServer = 3;

// The basic record.
struct OsVersionInfo {
    uint32_t majorVersion = 0;
    uint32_t minorVersion = 0;
    uint32_t buildNumber = 0;
    uint32_t platformId = 0;
};

// The extended record.
struct OsVersionInfoEx : OsVersionInfo {
    uint16_t servicePackMajor = 0;
    uint16_t servicePackMinor = 0;
    uint16_t suiteMask = 0;
    uint8_t productType = 0;
};

// What the queries answer; the default describes this system.
struct WinVersionAnswer {
    bool basicQueryOk = true;
    bool extendedQueryOk = true;
    OsVersionInfoEx info = DefaultInfo();
    // How the system names itself, when it is not one of the Windows
    // versions the record describes (this system's own answer has it).
    std::optional<SystemRelease> release;

    static OsVersionInfoEx DefaultInfo() {
        OsVersionInfoEx v;
        v.majorVersion = 10;
        v.minorVersion = 0;
        v.buildNumber = 0;
        v.platformId = kVerPlatformWin32NT;
        v.productType = kVerNtWorkstation;
        return v;
    }
};

// The two version queries; false when the query fails.
bool GetVersionInfo(OsVersionInfo& out);
bool GetVersionInfoEx(OsVersionInfoEx& out);
// How the system names itself; false when the answer is a Windows version's
// record alone.
bool GetSystemRelease(SystemRelease& out);

// Sets (or with nullopt clears) the answer of the queries.
void SetWinVersionAnswer(std::optional<WinVersionAnswer> answer);

class WinVersionOverride {
public:
    explicit WinVersionOverride(const WinVersionAnswer& answer);
    ~WinVersionOverride();
    WinVersionOverride(const WinVersionOverride&) = delete;
    WinVersionOverride& operator=(const WinVersionOverride&) = delete;

private:
    std::optional<WinVersionAnswer> saved_;
};

}  // namespace pix
