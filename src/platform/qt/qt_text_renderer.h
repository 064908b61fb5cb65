// The Qt side of text output: lays out and rasterises text for the software
// graphics device with QFont / QPainter, and gives text outlines for paths.
// Needs a running QGuiApplication.
#pragma once

#include "platform/gdi.h"

namespace pix {

class QtTextRenderer : public win::TextRenderer {
public:
    win::SIZE measure(const win::LOGFONT& font, const std::string& utf8) override;
    win::TEXTMETRIC metrics(const win::LOGFONT& font) override;
    void render(const win::LOGFONT& font, const std::string& utf8, int x, int y, int width, int height,
                std::vector<uint8_t>& coverage) override;
    std::vector<std::vector<win::POINT>> outline(const win::LOGFONT& font, const std::string& utf8, int x,
                                                 int y) override;
};

// Installs one QtTextRenderer as the device's text renderer.
void InstallQtTextRenderer();

}  // namespace pix
