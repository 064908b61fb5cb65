#include "platform/qt/font_map.h"

#include <QFont>
#include <QGuiApplication>
#include <QString>

#include <cctype>
#include <iterator>

namespace pix::qt {

namespace {

// Liberation Sans, Serif and Mono share the widths of Arial, Times New Roman
// and Courier New. The narrow dialog faces (Tahoma, MS Sans Serif) are
// nearest to Liberation Sans in width; the wide Verdana to DejaVu Sans.
constexpr FontSubstitute kSubstitutes[] = {
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
    {"Tahoma", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"Microsoft Sans Serif", "Liberation Sans"},
    {"Sans Serif", "Liberation Sans"},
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
    // Windows and controls that name no face use the dialog face.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) QGuiApplication::setFont(DefaultWindowFont());
}

QFont DefaultWindowFont() {
    QFont f(QString::fromLatin1(kDefaultFace));
    f.setPointSizeF(kDefaultPoints);
    return f;
}

std::string SubstituteFor(const std::string& requested) {
    for (const FontSubstitute& s : kSubstitutes)
        if (SameName(requested, s.requested)) return s.installed;
    return "";
}

}  // namespace pix::qt
