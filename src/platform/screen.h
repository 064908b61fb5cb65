// The screen the program runs on: size in pixels, bits per pixel and dots
// per inch. Real values come from the installed screen probe (the primary
// screen of the running Qt application, platform/qt/qt_services.h); without
// one the defaults below. Tests fix the values with ScreenOverride.
#pragma once

#include <functional>
#include <optional>

namespace pix {

struct ScreenInfo {
    int width = 1920;
    int height = 1080;
    int bitsPerPixel = 32;
    int dpiX = 96;
    int dpiY = 96;
};

// The values in force: the override when one is set, else the real screen.
ScreenInfo GetScreenInfo();

// Sets (or with nullopt clears) the values GetScreenInfo answers.
void SetScreenInfo(std::optional<ScreenInfo> info);

// The probe of the real screen: it may change the defaults it is given.
// An empty probe removes it.
void SetScreenProbe(std::function<void(ScreenInfo&)> probe);

// Scoped override for tests.
class ScreenOverride {
public:
    explicit ScreenOverride(const ScreenInfo& info);
    ~ScreenOverride();
    ScreenOverride(const ScreenOverride&) = delete;
    ScreenOverride& operator=(const ScreenOverride&) = delete;

private:
    std::optional<ScreenInfo> saved_;
};

}  // namespace pix
