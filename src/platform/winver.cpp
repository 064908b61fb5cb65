#include "platform/winver.h"

namespace pix {

namespace {

std::optional<WinVersionAnswer>& AnswerOverride() {
    static std::optional<WinVersionAnswer> answer;
    return answer;
}

WinVersionAnswer Current() { return AnswerOverride() ? *AnswerOverride() : WinVersionAnswer{}; }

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

void SetWinVersionAnswer(std::optional<WinVersionAnswer> answer) { AnswerOverride() = std::move(answer); }

WinVersionOverride::WinVersionOverride(const WinVersionAnswer& answer) : saved_(AnswerOverride()) { AnswerOverride() = answer; }
WinVersionOverride::~WinVersionOverride() { AnswerOverride() = saved_; }

}  // namespace pix
