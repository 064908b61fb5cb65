/*
 * Finds icon names for a file by its MIME type, and picks a theme for Qt's icons when the desktop
 * has set none beyond hicolor.
 */
#include "platform/forms/shell_icons.h"

#include <algorithm>
#include <QIcon>
#include <QMimeDatabase>

#include "platform/forms/qt_bridge.h"
#include "platform/paths.h"

namespace pix::shell {

std::vector<std::string> FileTypeIconNames(const std::string& path, bool folder, std::string* type) {
    static const QMimeDatabase db;
    const QMimeType mime = folder ? db.mimeTypeForName(QStringLiteral("inode/directory"))
                                  : db.mimeTypeForFile(forms::ToQ(path), QMimeDatabase::MatchExtension);
    // Cleared before the validity check, so an unknown type leaves "" and no old value.
    if (type) type->clear();
    if (!mime.isValid()) return {};
    if (type) *type = forms::FromQ(mime.name());
    std::vector<std::string> names;
    for (const QString& n : {mime.iconName(), mime.genericIconName()})
        if (!n.isEmpty() && std::find(names.begin(), names.end(), forms::FromQ(n)) == names.end())
            names.push_back(forms::FromQ(n));
    return names;
}

void ChooseIconTheme() {
    static bool chosen = false;
    if (chosen) return;
    // Set before the search, so later calls return at once even when no theme was found.
    chosen = true;
    const QString current = QIcon::themeName();
    if (!current.isEmpty() && current != "hicolor") return;
    // The theme name is the outer loop: Adwaita in the last search path still wins over breeze in
    // the first.
    for (const char* name : {"Adwaita", "breeze", "hicolor"})
        for (const QString& base : QIcon::themeSearchPaths())
            if (pix::LookAtPath(forms::FromQ(base) + "/" + name + "/index.theme").IsFile()) {
                QIcon::setThemeName(name);
                return;
            }
}

}  // namespace pix::shell
