/*
 * Turns a raw folder listing into the form the list draws, so that the window's thread is left
 * with choosing and ordering indices. One pass over the names works out text, filter bits and
 * type; the sorts follow. The name index, the type ranks and the rows all refer to positions, so
 * the entries must keep their order once it is set here.
 */
#include "platform/forms/folder_rows.h"

#include <QMimeDatabase>
#include <QMimeType>

#include <algorithm>
#include <ctime>

#include "platform/forms/commondlg.h"

namespace pix::forms {

QString Shown(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string Bytes(const QString& text) {
    const QByteArray b = text.toUtf8();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// The offset is the one in force at that moment, not today's: at one hour ahead of UTC, 1000
// becomes 4600, which read as UTC gives the local time. A time that cannot be converted comes back
// unchanged.
int64_t WallClock(int64_t seconds) {
    const time_t t = static_cast<time_t>(seconds);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return seconds;
    return seconds + tm.tm_gmtoff;
}

std::shared_ptr<ShownListing> SortedListing(FolderListing&& raw, const PathLook& folder,
                                     const std::vector<std::pair<std::string, std::string>>& filters,
                                     const std::atomic<bool>& stop) {
    auto out = std::make_shared<ShownListing>();
    out->listed = raw.listed;
    out->error = raw.error;
    out->changed = folder.modified;
    out->changedNs = folder.modifiedNs;
    out->device = folder.device;
    out->inode = folder.inode;
    out->entries.reserve(raw.entries.size());
    QHash<QString, int> typeOf;  // by lower-case extension
    const QMimeDatabase mimes;
    for (FolderEntry& e : raw.entries) {
        if (stop.load(std::memory_order_relaxed)) return nullptr;
        ShownEntry s;
        s.shown = Shown(e.name);
        if (!(IsUtf8(e.name) && MarkedName(e.name) == e.name)) s.marked = Shown(MarkedName(e.name));
        s.kind = e.kind;
        if (!s.IsFolder()) {
            // Shifting a 32-bit mask by 32 or more is undefined, hence the bound; FolderRows::Show
            // matches later filters by their patterns.
            for (size_t f = 0; f < filters.size() && f < kTypesMarked; ++f)
                if (MatchesPatternList(e.name, filters[f].second)) s.matches |= 1u << f;
            const qsizetype dot = s.shown.lastIndexOf('.');
            // "a.TXT" gives "txt"; "README" (-1) and ".profile" (0) both give the empty key. Files
            // with the same key share one database lookup.
            const QString ext = dot <= 0 ? QString() : s.shown.mid(dot + 1).toLower();
            auto it = typeOf.find(ext);
            if (it == typeOf.end()) {
                const QMimeType mime = mimes.mimeTypeForFile(s.shown, QMimeDatabase::MatchExtension);
                out->types.push_back(mime.comment().isEmpty() ? mime.name() : mime.comment());
                out->typeIcons.push_back({mime.iconName(), mime.genericIconName()});
                it = typeOf.insert(ext, static_cast<int>(out->types.size()) - 1);
            }
            s.type = *it;
        }
        // Moved last, since the matching and marking above still read the name.
        s.name = std::move(e.name);
        out->entries.push_back(std::move(s));
    }
    if (stop) return nullptr;
    std::stable_sort(out->entries.begin(), out->entries.end(), [](const ShownEntry& a, const ShownEntry& b) {
        if (a.IsFolder() != b.IsFolder()) return a.IsFolder();
        const int c = a.shown.compare(b.shown, Qt::CaseInsensitive);
        // Names differing only in case tie, so their bytes decide. FolderRows sorts by name simply
        // by comparing these positions.
        return c != 0 ? c < 0 : a.name < b.name;
    });
    out->byName.resize(out->entries.size());
    for (size_t i = 0; i < out->byName.size(); ++i) out->byName[i] = static_cast<int>(i);
    std::sort(out->byName.begin(), out->byName.end(),
              [&](int a, int b) { return out->entries[size_t(a)].shown < out->entries[size_t(b)].shown; });
    std::vector<int> order(out->types.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return out->types[size_t(a)].compare(out->types[size_t(b)], Qt::CaseInsensitive) < 0;
    });
    out->typeRank.resize(order.size());
    // Inverts the order: types Text, Archive, Image give order 1, 2, 0 and ranks 2, 0, 1.
    for (size_t r = 0; r < order.size(); ++r) out->typeRank[size_t(order[r])] = static_cast<int>(r);
    // Full length from the start, so rows can be drawn or sorted by position before any details
    // arrive.
    out->size.assign(out->entries.size(), -1);
    out->modified.assign(out->entries.size(), -1);
    out->wall.assign(out->entries.size(), -1);
    return out;
}

}  // namespace pix::forms
