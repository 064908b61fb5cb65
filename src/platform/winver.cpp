/*
 * Answers the version queries from one record: the override if set, else this system's own, which
 * is built on first use and kept. A query that fails returns false and leaves its out argument
 * untouched.
 */
#include "platform/winver.h"

namespace pix {

namespace {

std::optional<WinVersionAnswer>& AnswerOverride() {
    static std::optional<WinVersionAnswer> answer;
    return answer;
}

// The reference may point into the override, so callers copy from it at once and do not keep it.
const WinVersionAnswer& Current() {
    if (AnswerOverride()) return *AnswerOverride();
    // The system's own answer does not change while the program runs: it
    // is read once (every bitmap object asks).
    static const WinVersionAnswer own = [] {
        WinVersionAnswer a;
        a.release = ThisSystemRelease();
        return a;
    }();
    return own;
}

}  // namespace

bool GetVersionInfo(OsVersionInfo& out) {
    const WinVersionAnswer& a = Current();
    if (!a.basicQueryOk) return false;
    // Copies the basic fields alone; if out is part of an OsVersionInfoEx, its extended fields
    // stay as they were.
    out = static_cast<const OsVersionInfo&>(a.info);
    return true;
}

bool GetVersionInfoEx(OsVersionInfoEx& out) {
    const WinVersionAnswer& a = Current();
    if (!a.extendedQueryOk) return false;
    out = a.info;
    return true;
}

bool GetSystemRelease(SystemRelease& out) {
    const WinVersionAnswer& a = Current();
    if (!a.release) return false;
    out = *a.release;
    return true;
}

void SetWinVersionAnswer(std::optional<WinVersionAnswer> answer) { AnswerOverride() = std::move(answer); }

WinVersionOverride::WinVersionOverride(const WinVersionAnswer& answer) : saved_(AnswerOverride()) { AnswerOverride() = answer; }
WinVersionOverride::~WinVersionOverride() { AnswerOverride() = saved_; }

}  // namespace pix
