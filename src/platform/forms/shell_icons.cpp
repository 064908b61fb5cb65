#include "platform/forms/shell_icons.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPixmap>

#include <cstring>
#include <deque>
#include <map>

#include "platform/forms/qt_bridge.h"
#include "platform/paths.h"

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

// The pictures that launchers name by path, decoded at the size asked for
// and kept: a launcher may name a picture of thousands of pixels a side,
// and a list draws its page again and again. A changed file (time or
// length) is decoded again.
class PictureFileCache {
public:
    std::optional<IconPicture> Get(const QString& path, int size) {
        const QFileInfo info(path);
        if (!info.isFile() || size <= 0) return std::nullopt;
        const QString key = path + '\n' + QString::number(size) + '\n' +
                            QString::number(info.lastModified().toMSecsSinceEpoch()) + '\n' +
                            QString::number(info.size());
        if (auto it = entries_.find(key); it != entries_.end()) return it->second;
        std::optional<IconPicture> picture = Decode(path, size);
        if (order_.size() >= kMostEntries) {
            entries_.erase(order_.front());
            order_.pop_front();
        }
        entries_.emplace(key, picture);
        order_.push_back(key);
        return picture;
    }

private:
    static constexpr size_t kMostEntries = 512;

    static std::optional<IconPicture> Decode(const QString& path, int size) {
        QImageReader reader(path);
        // A file of several pictures (an icon file) offers the one nearest
        // the size through the icon engine.
        if (reader.imageCount() > 1) return Render(QIcon(path), size);
        const QSize full = reader.size();
        // Only ever made smaller, never larger, as the icon engine does.
        if (full.isValid() && (full.width() > size || full.height() > size))
            reader.setScaledSize(full.scaled(size, size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
        return PictureOf(reader.read());
    }

    std::map<QString, std::optional<IconPicture>> entries_;
    std::deque<QString> order_;
};

PictureFileCache& PictureFiles() {
    static PictureFileCache cache;
    return cache;
}

}  // namespace

namespace {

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
    if (name.empty()) return std::nullopt;
    const QString n = forms::ToQ(name);
    if (n.startsWith('/')) return PictureFiles().Get(n, size);
    return Render(QIcon::fromTheme(n), size);
}

std::string NamedIconMissing(const std::string& name) {
    if (name.empty()) return "";
    const QString n = forms::ToQ(name);
    if (n.startsWith('/'))
        return PictureFiles().Get(n, 32) ? "" : "the picture " + pix::ShownPath(name) + " that the launcher names cannot be read";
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
