#include "platform/qt/font_map.h"

#include <QFont>
#include <QString>

#include <cctype>
#include <iterator>

namespace pix::qt {

namespace {

// Liberation Sans, Serif and Mono share the widths of Arial, Times New Roman
// and Courier New; the old dialog faces and Verdana go to DejaVu Sans.
constexpr FontSubstitute kSubstitutes[] = {
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
    {"Tahoma", "DejaVu Sans"},
    {"MS Sans Serif", "DejaVu Sans"},
    {"Microsoft Sans Serif", "DejaVu Sans"},
    {"Sans Serif", "DejaVu Sans"},
    {"Verdana", "DejaVu Sans"},
};

bool SameName(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && !b[i];
}

}  // namespace

const FontSubstitute* FontSubstitutes(int& count) {
    count = static_cast<int>(std::size(kSubstitutes));
    return kSubstitutes;
}

void InstallFontSubstitutes() {
    for (const FontSubstitute& s : kSubstitutes)
        QFont::insertSubstitution(QString::fromLatin1(s.requested), QString::fromLatin1(s.installed));
}

std::string SubstituteFor(const std::string& requested) {
    for (const FontSubstitute& s : kSubstitutes)
        if (SameName(requested, s.requested)) return s.installed;
    return "";
}

}  // namespace pix::qt
