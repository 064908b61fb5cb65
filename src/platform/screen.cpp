#include "platform/screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace pix {

namespace {

std::optional<ScreenInfo>& Override() {
    static std::optional<ScreenInfo> value;
    return value;
}

}  // namespace

ScreenInfo GetScreenInfo() {
    if (Override()) return *Override();
    ScreenInfo info;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (QScreen* s = QGuiApplication::primaryScreen()) {
            QRect g = s->geometry();
            if (g.width() > 0 && g.height() > 0) {
                info.width = g.width();
                info.height = g.height();
            }
            if (s->depth() > 0) info.bitsPerPixel = s->depth();
            int dx = static_cast<int>(std::lround(s->logicalDotsPerInchX()));
            int dy = static_cast<int>(std::lround(s->logicalDotsPerInchY()));
            if (dx > 0) info.dpiX = dx;
            if (dy > 0) info.dpiY = dy;
        }
    }
    return info;
}

void SetScreenInfo(std::optional<ScreenInfo> info) { Override() = info; }

ScreenOverride::ScreenOverride(const ScreenInfo& info) : saved_(Override()) { Override() = info; }
ScreenOverride::~ScreenOverride() { Override() = saved_; }

}  // namespace pix
