// The face names the windows ask for, mapped to faces the set-up installs
// with the same metrics (or, for the old dialog faces, the nearest sans
// face), so texts take the room the windows were laid out for.
#pragma once

#include <QFont>

#include <string>

namespace pix::qt {

struct FontSubstitute {
    const char* requested;
    const char* installed;
};

// The table of mapped faces (requested name, installed family).
const FontSubstitute* FontSubstitutes(int& count);

// The face and size of windows and controls that name none.
inline constexpr const char* kDefaultFace = "MS Sans Serif";
inline constexpr double kDefaultPoints = 8.25;
QFont DefaultWindowFont();

// Registers the table with Qt's font matching (QFont::insertSubstitution)
// and makes DefaultWindowFont the application's font.
void InstallFontSubstitutes();

// The installed family a requested face name maps to ("" when not mapped).
std::string SubstituteFor(const std::string& requested);

}  // namespace pix::qt
