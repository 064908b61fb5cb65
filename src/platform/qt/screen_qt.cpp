// The real screen: the primary screen of the running Qt application.
#include "platform/qt/qt_services.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "platform/screen.h"

namespace pix::qt {

// Fills in only what Qt reports as positive, so the caller's defaults stay when no GUI application
// or screen exists.
void ProbePrimaryScreen(ScreenInfo& info) {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (QScreen* s = QGuiApplication::primaryScreen()) {
            QRect g = s->geometry();
            // Width and height are replaced together or not at all, never mixed with a default.
            if (g.width() > 0 && g.height() > 0) {
                info.width = g.width();
                info.height = g.height();
            }
            if (s->depth() > 0) info.bitsPerPixel = s->depth();
            // Rounded, not truncated: 95.8 gives 96, where a plain cast would give 95.
            int dx = static_cast<int>(std::lround(s->logicalDotsPerInchX()));
            int dy = static_cast<int>(std::lround(s->logicalDotsPerInchY()));
            if (dx > 0) info.dpiX = dx;
            if (dy > 0) info.dpiY = dy;
        }
    }
}

}  // namespace pix::qt
