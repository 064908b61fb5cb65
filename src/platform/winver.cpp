#include "platform/winver.h"

namespace pix {

namespace {

std::optional<WinVersionAnswer>& Override() {
    static std::optional<WinVersionAnswer> answer;
    return answer;
}

WinVersionAnswer Current() { return Override() ? *Override() : WinVersionAnswer{}; }

}  // namespace

bool GetVersionInfo(OsVersionInfo& out) {
    WinVersionAnswer a = Current();
    if (!a.basicQueryOk) return false;
    out = static_cast<const OsVersionInfo&>(a.info);
    return true;
}

bool GetVersionInfoEx(OsVersionInfoEx& out) {
    WinVersionAnswer a = Current();
    if (!a.extendedQueryOk) return false;
    out = a.info;
    return true;
}

void SetWinVersionAnswer(std::optional<WinVersionAnswer> answer) { Override() = std::move(answer); }

WinVersionOverride::WinVersionOverride(const WinVersionAnswer& answer) : saved_(Override()) { Override() = answer; }
WinVersionOverride::~WinVersionOverride() { Override() = saved_; }

}  // namespace pix
