/*
 * Turns the Print panel's typed texts into numbers and places the current icon on a page.
 * PrintPercentOf and MarginInchesOf read the texts, MarginText writes a margin back, and
 * LayOutCurrentIcon sizes the picture in device units first, then positions it and checks that it
 * fits. Nothing here touches a device or keeps state: the page's measures all come in through
 * PrintPage.
 */
#include "editor/files/print_geometry.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/vb.h"

namespace pix::editor {

namespace {

// From the printable area's corner; at 600 units per inch they come to 125 across and 50 down.
constexpr double kCaptionTwipsX = 300, kCaptionTwipsY = 120;
constexpr double kFitShare = 0.9;

}  // namespace

// " 150" gives 150, "-5" gives 25, "500" gives 200, and an empty box or "abc" gives 100.
int32_t PrintPercentOf(const std::string& text) {
    // The size box holds what the user typed: its first character that is
    // not a blank says whether it is a number (Val skips the blanks).
    const size_t at = text.find_first_not_of(' ');
    const char c = at == std::string::npos ? '\0' : text[at];
    const bool numeric = std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.';
    if (!numeric) return 100;
    const double v = vb::Val(text);
    // The inner clamp bounds a huge typed number before it is converted to an integer; the outer
    // one applies the real range.
    return static_cast<int32_t>(std::clamp<int64_t>(vb::CLng(std::clamp(v, -1e6, 1e6)), 25, 200));
}

std::string MarginText(double inches, const std::string& decimalSeparator) {
    // Working in whole hundredths lets rounding carry into the inches: 1.999 becomes 200 and
    // prints as "2.00". The clamp keeps the product within a 32-bit long.
    const long hundredths = std::lround(std::clamp(inches, -1e6, 1e6) * 100);
    const long whole = std::labs(hundredths) / 100, part = std::labs(hundredths) % 100;
    // The sign comes from the hundredths, since whole is 0 for -0.5 and would lose it; -0.001
    // rounds to 0 and gets no minus.
    std::string text = (hundredths < 0 ? "-" : "") + std::to_string(whole) + decimalSeparator;
    if (part < 10) text += '0';
    return text + std::to_string(part);
}

double MarginInchesOf(const std::string& text, const std::string& decimalSeparator) {
    std::string t = text;
    // Val knows only the point as decimal sign, so "1,25" is turned into "1.25" first.
    if (!decimalSeparator.empty() && decimalSeparator != ".") {
        const size_t at = t.find(decimalSeparator);
        if (at != std::string::npos) t.replace(at, decimalSeparator.size(), ".");
    }
    return vb::Val(t);
}

CurrentIconLayout LayOutCurrentIcon(const CurrentIconPrint& r, const PrintPage& page) {
    CurrentIconLayout out;
    const double pw = page.printableWidth, ph = page.printableHeight;
    double w = 0, h = 0;
    switch (r.size) {
        case PrintSize::Percent: {
            // The percentage applies to the area: each side by its square root.
            const double k = std::sqrt(std::clamp(r.percent, 25, 200) / 100.0);
            w = page.TwipsToX(r.canvasTwipsW) * k;
            h = page.TwipsToY(r.canvasTwipsH) * k;
            break;
        }
        case PrintSize::Original:
            w = page.TwipsToX(r.iconTwipsW);
            h = page.TwipsToY(r.iconTwipsH);
            break;
        case PrintSize::FitToPaper: {
            const double boxW = kFitShare * pw, boxH = kFitShare * ph;
            const double ratio = r.iconTwipsW > 0 ? r.iconTwipsH / r.iconTwipsW : 1.0;
            // The box being relatively taller than the icon means width is the limit. On a 4800 x
            // 6000 page the box is 4320 x 5400 (1.25): a square icon gets 4320 x 4320, one twice
            // as tall as wide gets 2700 x 5400.
            if (boxH / boxW > ratio) {
                w = boxW;
                h = boxW * ratio;
            } else {
                h = boxH;
                w = boxH / ratio;
            }
            break;
        }
    }
    double x = 0, y = 0;
    if (r.placement == PrintPlacement::Margins) {
        x = page.InchesToX(r.leftInches);
        y = page.InchesToY(r.topInches);
        // A picture that ends exactly on the edge still fits. On refusal ok stays false and the
        // rectangle stays empty.
        if (x + w > pw || y + h > ph) {
            out.message = "Image position outside paper size";
            return out;
        }
    } else {
        if (w > pw || h > ph) {
            out.message = "Image size greater than paper size";
            return out;
        }
        x = (pw - w) / 2;
        y = (ph - h) / 2;
    }
    out.ok = true;
    out.picture = {x, y, w, h};
    out.captionX = page.TwipsToX(kCaptionTwipsX);
    out.captionY = page.TwipsToY(kCaptionTwipsY);
    return out;
}

}  // namespace pix::editor
