// Where things go on a printed page, in the units of one print job's
// device. Every job asks its device for its resolution and printable area
// and converts the design's twips (1440 per inch) and inches through them,
// so no job depends on units another job left set.
#pragma once

#include <cstdint>
#include <string>

namespace pix::editor {

inline constexpr double kTwipsPerInch = 1440.0;

// A job's page: its device's units per inch and its printable area (origin
// at the printable area's top-left corner), both in device units.
struct PrintPage {
    double unitsPerInchX = 600;
    double unitsPerInchY = 600;
    double printableWidth = 0;
    double printableHeight = 0;

    double TwipsToX(double twips) const { return twips * unitsPerInchX / kTwipsPerInch; }
    double TwipsToY(double twips) const { return twips * unitsPerInchY / kTwipsPerInch; }
    double InchesToX(double inches) const { return inches * unitsPerInchX; }
    double InchesToY(double inches) const { return inches * unitsPerInchY; }
};

// A rectangle in device units.
struct PrintRect {
    double x = 0, y = 0, w = 0, h = 0;
};

// The Print panel's choices for the current icon.
enum class PrintSize { Percent, Original, FitToPaper };
enum class PrintPlacement { Margins, Centre };

struct CurrentIconPrint {
    PrintSize size = PrintSize::Percent;
    int32_t percent = 100;  // of the canvas's area
    // The canvas as shown and the icon at actual size, in twips.
    double canvasTwipsW = 0, canvasTwipsH = 0;
    double iconTwipsW = 0, iconTwipsH = 0;
    PrintPlacement placement = PrintPlacement::Margins;
    double leftInches = 1, topInches = 1;
};

struct CurrentIconLayout {
    bool ok = false;
    std::string message;  // the refusal's box text when !ok
    PrintRect picture;    // where the icon goes
    double captionX = 0, captionY = 0;
};

// The percentages the size list offers; a value outside them (typed, 0,
// negative or text) is clamped into 25..200, and text that is no number
// prints at 100.
int32_t PrintPercentOf(const std::string& text);

// A margin list's entry: inches with two decimals, written with the user's
// decimal separator ("1.00", "1,00").
std::string MarginText(double inches, const std::string& decimalSeparator);
// The inches a margin box's text stands for, read with the user's decimal
// separator (a point is read as well; text that is no number is 0).
double MarginInchesOf(const std::string& text, const std::string& decimalSeparator);

CurrentIconLayout LayOutCurrentIcon(const CurrentIconPrint& request, const PrintPage& page);

}  // namespace pix::editor
