#include "platform/forms/shell_icons.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QMimeDatabase>
#include <QPixmap>

#include <cstring>

#include "platform/forms/qt_bridge.h"

namespace pix::shell {

namespace {

bool& ThemeChosen() {
    static bool chosen = false;
    return chosen;
}

std::optional<IconPicture> PictureOf(const QImage& image) {
    if (image.isNull()) return std::nullopt;
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    IconPicture p;
    p.width = img.width();
    p.height = img.height();
    p.bgra.resize(static_cast<size_t>(p.width) * p.height * 4);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const QRgb c = img.pixel(x, y);
            uint8_t* o = &p.bgra[(static_cast<size_t>(y) * p.width + x) * 4];
            o[0] = static_cast<uint8_t>(qBlue(c));
            o[1] = static_cast<uint8_t>(qGreen(c));
            o[2] = static_cast<uint8_t>(qRed(c));
            o[3] = static_cast<uint8_t>(qAlpha(c));
        }
    return p;
}

std::optional<IconPicture> Render(const QIcon& icon, int size) {
    if (icon.isNull() || size <= 0) return std::nullopt;
    const QPixmap pm = icon.pixmap(QSize(size, size), 1.0);
    if (pm.isNull()) return std::nullopt;
    return PictureOf(pm.toImage());
}

// A file's type by its name; a folder is of the folder type whatever its name.
QMimeType TypeOfFile(const std::string& path) {
    static const QMimeDatabase db;
    const QString p = forms::ToQ(path);
    if (QFileInfo(p).isDir()) return db.mimeTypeForName(QStringLiteral("inode/directory"));
    return db.mimeTypeForFile(p, QMimeDatabase::MatchExtension);
}

}  // namespace

std::optional<IconPicture> FileTypeIcon(const std::string& path, int size) {
    const QMimeType type = TypeOfFile(path);
    if (!type.isValid()) return std::nullopt;
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
    return Render(icon, size);
}

std::optional<IconPicture> NamedIcon(const std::string& name, int size) {
    // A path names a picture file, which the program reads itself.
    if (name.empty() || name[0] == '/') return std::nullopt;
    return Render(QIcon::fromTheme(forms::ToQ(name)), size);
}

std::string NamedIconMissing(const std::string& name) {
    if (name.empty() || name[0] == '/') return "";
    const QString n = forms::ToQ(name);
    if (QIcon::hasThemeIcon(n)) return "";
    return "the icon \"" + name + "\" that the launcher names is not in the icon theme \"" +
           forms::FromQ(QIcon::themeName()) + "\"";
}

std::string FileTypeIconMissing(const std::string& path) {
    const QMimeType type = TypeOfFile(path);
    if (!type.isValid()) return "the type of the file is not known";
    return "the icon theme \"" + forms::FromQ(QIcon::themeName()) + "\" has no icon for files of type " +
           forms::FromQ(type.name());
}

void SetIconTheme(const std::string& name, const std::vector<std::string>& searchPaths) {
    if (!searchPaths.empty()) {
        QStringList paths;
        for (const std::string& p : searchPaths) paths << forms::ToQ(p);
        QIcon::setThemeSearchPaths(paths);
    }
    QIcon::setThemeName(forms::ToQ(name));
    ThemeChosen() = true;
}

void ChooseIconTheme() {
    if (ThemeChosen()) return;
    ThemeChosen() = true;
    const QString current = QIcon::themeName();
    if (!current.isEmpty() && current != "hicolor") return;
    for (const char* name : {"Adwaita", "breeze", "hicolor"})
        for (const QString& base : QIcon::themeSearchPaths())
            if (QFileInfo::exists(base + "/" + name + "/index.theme")) {
                QIcon::setThemeName(name);
                return;
            }
}

}  // namespace pix::shell
