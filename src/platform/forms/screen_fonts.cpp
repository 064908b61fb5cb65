/*
 * Collects the font names to offer and tells which family a name ends up as. A mapped name counts
 * only while its substitute is installed, which both functions check through Installed, ignoring
 * case.
 */
#include "platform/forms/screen_fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>
#include <QString>
#include <algorithm>

#include "platform/qt/font_map.h"

namespace pix::forms {

namespace {

bool Installed(const QString& family) { return QFontDatabase::families().contains(family, Qt::CaseInsensitive); }

}  // namespace

std::vector<std::string> ScreenFonts() {
    std::vector<std::string> names;
    // A family that several foundries make appears once, without its foundry.
    for (const QString& f : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(f)) names.push_back(f.section(QStringLiteral(" ["), 0, 0).toStdString());
    int count = 0;
    const pix::qt::FontSubstitute* table = pix::qt::FontSubstitutes(count);
    for (int i = 0; i < count; ++i)
        if (Installed(QString::fromUtf8(table[i].installed))) names.emplace_back(table[i].requested);
    const auto lower = [](const std::string& s) { return QString::fromStdString(s).toLower(); };
    // Names equal but for case are ordered by their bytes, so exact duplicates end up side by
    // side, which std::unique needs; "Arial" and "arial" would both stay.
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        const int c = lower(a).compare(lower(b));
        return c != 0 ? c < 0 : a < b;
    });
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::string ResolvedFontName(const std::string& name) {
    const std::string mapped = pix::qt::SubstituteFor(name);
    // The requested name is answered here, not the substitute's. Any other name gets the family Qt
    // matched, which may differ from the one asked for.
    if (!mapped.empty() && Installed(QString::fromStdString(mapped))) return name;
    return QFontInfo(QFont(QString::fromStdString(name))).family().toStdString();
}

}  // namespace pix::forms
