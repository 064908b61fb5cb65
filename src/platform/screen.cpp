/*
 * Answers what the screen is like from two function-local statics: an override, which wins
 * outright, and a probe, which is run anew on each call over a ScreenInfo that holds the defaults.
 */
#include "platform/screen.h"

#include <utility>

namespace pix {

namespace {

std::optional<ScreenInfo>& Override() {
    static std::optional<ScreenInfo> value;
    return value;
}

std::function<void(ScreenInfo&)>& Probe() {
    static std::function<void(ScreenInfo&)> probe;
    return probe;
}

}  // namespace

ScreenInfo GetScreenInfo() {
    if (Override()) return *Override();
    ScreenInfo info;
    if (Probe()) Probe()(info);
    return info;
}

void SetScreenInfo(std::optional<ScreenInfo> info) { Override() = info; }

void SetScreenProbe(std::function<void(ScreenInfo&)> probe) { Probe() = std::move(probe); }

// Overrides can nest, but must end in reverse order, since each puts back what it found.
ScreenOverride::ScreenOverride(const ScreenInfo& info) : saved_(Override()) { Override() = info; }
ScreenOverride::~ScreenOverride() { Override() = saved_; }

}  // namespace pix
