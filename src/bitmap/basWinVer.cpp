/*
 * Classifies the running system by looking up its platform, major and minor numbers in a fixed
 * table, and keeps texts about it in file-level strings. GetWinVersion fills those strings and
 * must run first: the getters just copy what its last call left and give empty text before it. The
 * strings are shared without a lock, so calls from several threads need outside ordering.
 */
#include "bitmap/basWinVer.h"

#include "platform/winver.h"

namespace basWinVer {

namespace {

std::string mVersionName;
std::string mVersionNumber;
std::string mServicePack;
std::string mSuiteMask;
std::string mSuiteMask2;  // never cleared

// Rows 9 and 10 share platform and numbers (6.0), so there productTest alone tells the workstation
// from the server.
struct Row {
    int16_t code;
    uint32_t platform;
    uint32_t major, minor;
    int productTest;  // 0 any, 1 not server, 2 server
    const char* name;
};

constexpr Row kRows[] = {
    {1, pix::kVerPlatformWin32Windows, 4, 0, 0, "Win 95"},
    {2, pix::kVerPlatformWin32Windows, 4, 10, 0, "Win 98"},
    {3, pix::kVerPlatformWin32Windows, 4, 90, 0, "Win ME"},
    {4, pix::kVerPlatformWin32NT, 3, 51, 0, "NT 3.51"},
    {5, pix::kVerPlatformWin32NT, 4, 0, 0, "NT 4.0"},
    {6, pix::kVerPlatformWin32NT, 5, 0, 0, "Win 2000"},
    {7, pix::kVerPlatformWin32NT, 5, 1, 0, "Win XP"},
    {8, pix::kVerPlatformWin32NT, 5, 2, 0, "Win Server 2003"},
    {9, pix::kVerPlatformWin32NT, 6, 0, 1, "Win Vista"},
    {10, pix::kVerPlatformWin32NT, 6, 0, 2, "Win Server 2008"},
    {11, pix::kVerPlatformWin32NT, 6, 1, 0, "Windows 7"},
};

}  // namespace

int16_t GetWinVersion() {
    // Cleared before the queries, so a failed query returns 0 with these four texts empty.
    mVersionName.clear();
    mVersionNumber.clear();
    mSuiteMask.clear();
    mServicePack.clear();

    pix::OsVersionInfo osv;
    if (!pix::GetVersionInfo(osv)) return 0;
    pix::OsVersionInfoEx osvx;
    if (!pix::GetVersionInfoEx(osvx)) return 0;

    // Signed 16-bit tests, as the record's words are read.
    const int16_t spMajor = static_cast<int16_t>(osvx.servicePackMajor);
    const int16_t spMinor = static_cast<int16_t>(osvx.servicePackMinor);
    // The signed reading makes a word of 0x8000 or more negative, which counts as no service pack.
    if (spMajor > 0 || spMinor > 0) mServicePack = "SP " + std::to_string(spMajor) + "." + std::to_string(spMinor);

    int16_t code = 0;
    const Row* hit = nullptr;
    for (const Row& r : kRows) {
        if (r.platform != osv.platformId || r.major != osv.majorVersion || r.minor != osv.minorVersion) continue;
        if (r.productTest == 1 && osvx.productType == pix::kVerNtServer) continue;
        if (r.productTest == 2 && osvx.productType != pix::kVerNtServer) continue;
        hit = &r;
        break;
    }
    if (hit) {
        code = hit->code;
        mVersionName = hit->name;
        if (code >= 7 && code <= 11) {
            mSuiteMask = std::to_string(static_cast<int16_t>(osvx.suiteMask));
            // With no match among codes 7 to 11, the second copy still holds an earlier call's
            // text at this point.
            mSuiteMask2 = mSuiteMask;
        }
    } else if (osv.platformId == pix::kVerPlatformWin32NT) {
        code = 20;
    } else if (osv.platformId == pix::kVerPlatformWin32CE) {
        code = 30;
    }

    mVersionNumber = std::to_string(osv.majorVersion) + "." + std::to_string(osv.minorVersion) + "." +
                     std::to_string(osv.buildNumber);

    // A system that names itself fills the texts with its own words: its
    // name, kernel release, hardware (both copies) and kernel build.
    pix::SystemRelease own;
    // Runs last because it replaces the texts built above; the code is left alone.
    if (pix::GetSystemRelease(own)) {
        mVersionName = own.name;
        mVersionNumber = own.release;
        mSuiteMask = own.machine;
        mSuiteMask2 = own.machine;
        mServicePack = own.build;
    }
    return code;
}

std::string GetWinVersionName() { return mVersionName; }
std::string GetWinVersionNumber() { return mVersionNumber; }
std::string GetWinSuiteMask() { return mSuiteMask; }
std::string GetWinServicePack() { return mServicePack; }
std::string GetWinSuiteMask2() { return mSuiteMask2; }

}  // namespace basWinVer
