// The Windows version code the program tests (gWinVerCode) and the texts
// about the version that the about box's System Info memo shows.
//
// Codes: 1 Win 95, 2 Win 98, 3 Win ME, 4 NT 3.51, 5 NT 4.0, 6 Win 2000,
// 7 Win XP, 8 Win Server 2003, 9 Win Vista, 10 Win Server 2008,
// 11 Windows 7, 20 any other NT version, 30 platform 3, 0 otherwise or when
// a version query fails. On a system that names itself (this one: its
// os-release file and uname) the texts are its own: the name, the kernel
// release as the number, the hardware as both suite texts and the kernel
// build as the service pack; the code stays the record's.
#pragma once

#include <cstdint>
#include <string>

namespace basWinVer {

// Classifies the running version and refreshes the texts below.
int16_t GetWinVersion();

// What the last GetWinVersion left.
std::string GetWinVersionName();
std::string GetWinVersionNumber();
std::string GetWinSuiteMask();
std::string GetWinServicePack();
std::string GetWinSuiteMask2();

}  // namespace basWinVer
