#include "editor/files/launcher_picture.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

#include "extract/icon_theme.h"
#include "iconfile/ico_format.h"
#include "iconfile/ico_reader.h"
#include "platform/answer_within.h"
#include "platform/fileio.h"
#include "platform/fingerprint.h"
#include "platform/imagecodec.h"
#include "platform/load_guard.h"
#include "platform/paths.h"
#include "platform/png_decode.h"

namespace pix::editor {

namespace {

// The safety net of a page's reading: each picture's decoding is bounded by
// its readers' own budgets (the file's bytes, its pixels), which take the
// place of the load's memory and work budgets.
constexpr std::chrono::milliseconds kPageTime{60000};

std::string Named(const std::string& path, const std::string& why, bool launcher) {
    return launcher ? "the picture " + pix::ShownPath(path) + " that the launcher names " + why
                    : "the icon theme's picture " + pix::ShownPath(path) + " " + why;
}

// A reader's reason about `path` said of "the file", the path being named
// before it already.
std::string InOwnWords(std::string reason, const std::string& path) {
    const std::string shown = pix::ShownPath(path);
    for (size_t at = reason.find(shown); at != std::string::npos; at = reason.find(shown, at))
        reason.replace(at, shown.size(), "the file");
    return reason;
}

bool IsIconOrCursorFile(const pix::Bytes& b) {
    return b.size() >= ico::kDirSize && b[0] == 0 && b[1] == 0 && (b[2] == 1 || b[2] == 2) && b[3] == 0;
}

// The item to show in a cell of `size`: that size, else the smallest larger
// one, else the largest; of items alike, the deepest.
int NearestItem(const std::vector<ico::EntryInfo>& items, int size) {
    int best = -1;
    auto rank = [size](const ico::EntryInfo& e) {
        const int side = std::max(e.width, e.height);
        // 0 the size itself, 1 larger (the smaller the better), 2 smaller (the larger the better).
        const int kind = side == size ? 0 : side > size ? 1 : 2;
        return std::tuple(kind, kind == 1 ? side : -side, -static_cast<int>(e.bpp));
    };
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].skipped || items[i].width < 1 || items[i].height < 1) continue;
        if (best < 0 || rank(items[i]) < rank(items[static_cast<size_t>(best)])) best = static_cast<int>(i);
    }
    return best;
}

// An icon or cursor file's item nearest the size, its pixels straight B, G,
// R, A top row first: alpha where the item has some, else its mask.
pix::Result<IconPicture> IconFileItem(const pix::Bytes& file, int size) {
    std::vector<ico::EntryInfo> items;
    uint64_t pixels = 0;
    PIX_TRY(ico::InspectIconImage(file, true, items, pixels));
    const int index = NearestItem(items, size);
    if (index < 0) return pix::Fail("holds no item that can be drawn");
    ico::OpenOptions options;
    options.noAlphaEffectsForPNG = true;  // the colours as they are, beside their alpha
    ico::ImageRecord rec;
    PIX_TRY(ico::DecodeIconEntry(file, static_cast<size_t>(index), options, rec));
    if (rec.Skipped) return pix::Fail(rec.skipReason);
    const int32_t w = rec.width, h = rec.height;
    bool alpha = rec.hasAlpha && rec.alpha.width() == w && rec.alpha.height() == h;
    if (alpha) {
        // An alpha of zero everywhere is no alpha: the mask says what is seen.
        alpha = false;
        for (int32_t y = 0; y < h && !alpha; ++y)
            for (int32_t x = 0; x < w && !alpha; ++x) alpha = rec.alpha(x, y) != 0;
    }
    IconPicture out;
    out.width = w;
    out.height = h;
    out.bgra.resize(static_cast<size_t>(w) * h * 4);
    for (int32_t y = 0; y < h; ++y) {
        const size_t from = static_cast<size_t>(h - 1 - y) * w * 4;  // records hold the bottom row first
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t* ip = &rec.image[from + static_cast<size_t>(x) * 4];
            const uint8_t* mp = &rec.mask[from + static_cast<size_t>(x) * 4];
            uint8_t* o = &out.bgra[(static_cast<size_t>(y) * w + x) * 4];
            o[0] = ip[0], o[1] = ip[1], o[2] = ip[2];
            o[3] = alpha ? rec.alpha(x, y) : (mp[0] == 255 ? 0 : 255);
        }
    }
    return out;
}

// The grey the desktop's picture loader gives the rows a PNG file cut
// short does not hold (B, G, R, A).
constexpr uint8_t kRowsNotRead[4] = {0x99, 0x98, 0x97, 0xFF};

// A PNG stream through the program's PNG reader, as far as it goes.
pix::Result<IconPicture> PngPicture(const pix::Bytes& bytes) {
    IconPicture out;
    bool cut = false;
    PIX_TRY(pix::png::DecodePngAsFarAsItGoes(bytes.data(), bytes.size(), kMostLauncherPixels, kRowsNotRead, out.width,
                                             out.height, out.bgra, cut));
    return out;
}

// Any other picture, through the image codec: a scalable one drawn at the
// cell's size.
pix::Result<IconPicture> OtherPicture(const pix::Bytes& bytes, int size) {
    pix::codec::Picture pic;
    bool scalable = false;
    const pix::Status drawn = pix::codec::DecodeScalable(bytes, size, pic, scalable);
    if (!scalable) PIX_TRY(pix::codec::DecodeBytes(bytes, 0, pic, kMostLauncherPixels));
    else if (!drawn) return pix::Fail(drawn.reason());
    if (pic.empty()) return pix::Fail("holds an empty picture");
    IconPicture out;
    out.width = pic.width;
    out.height = pic.height;
    out.bgra = std::move(pic.bgra);
    return out;
}

// Made the size of the cell, larger or smaller, its sides kept in
// proportion (the longer one `size`).
pix::Result<IconPicture> FitTo(IconPicture in, int size) {
    if (std::max(in.width, in.height) == size) return in;
    int32_t w = size, h = size;
    if (in.width > in.height) h = std::max<int32_t>(1, static_cast<int32_t>(int64_t{size} * in.height / in.width));
    if (in.height > in.width) w = std::max<int32_t>(1, static_cast<int32_t>(int64_t{size} * in.width / in.height));
    pix::codec::Picture src;
    src.width = in.width;
    src.height = in.height;
    src.bgra = std::move(in.bgra);
    pix::codec::Picture fitted;
    PIX_TRY(pix::codec::ResamplePremultiplied(src, w, h, true, fitted));
    // Back to straight alpha.
    for (size_t i = 0; i + 3 < fitted.bgra.size(); i += 4) {
        uint8_t* p = &fitted.bgra[i];
        if (p[3] == 0 || p[3] == 255) continue;
        for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(std::min(255, (p[c] * 255 + p[3] / 2) / p[3]));
    }
    IconPicture out;
    out.width = w;
    out.height = h;
    out.bgra = std::move(fitted.bgra);
    return out;
}

// The pictures made of the files lately read, by what the file held and
// the size they were made for: a list draws its page again and again, and
// a launcher may name a picture of thousands of pixels a side. A file that
// holds other bytes is decoded again.
class MadePictures {
public:
    std::optional<LauncherPicture> Find(const std::string& path, const pix::FileFingerprint& held, int size) {
        std::lock_guard lock(m_);
        for (const Made& m : made_)
            if (m.path == path && m.size == size && m.held == held) return m.picture;
        return std::nullopt;
    }
    void Keep(const std::string& path, const pix::FileFingerprint& held, int size, const LauncherPicture& picture) {
        std::lock_guard lock(m_);
        if (made_.size() >= kMost) made_.pop_front();
        made_.push_back({path, held, size, picture});
    }

private:
    static constexpr size_t kMost = 512;
    struct Made {
        std::string path;
        pix::FileFingerprint held;
        int size = 0;
        LauncherPicture picture;
    };
    std::mutex m_;
    std::deque<Made> made_;
};

MadePictures& Lately() {
    static MadePictures made;
    return made;
}

// The picture in `bytes` (the contents of the file `path`) for a cell of
// `size` pixels; `launcher`: the file is one a launcher names (else one
// of the icon theme's).
LauncherPicture Drawn(const std::string& path, const pix::Bytes& bytes, int size, bool launcher) {
    LauncherPicture out;
    if (size <= 0) return out;
    pix::Result<IconPicture> picture = IsIconOrCursorFile(bytes)                       ? IconFileItem(bytes, size)
                                       : pix::png::IsPngStream(bytes.data(), bytes.size()) ? PngPicture(bytes)
                                                                                          : OtherPicture(bytes, size);
    if (picture) picture = FitTo(std::move(*picture), size);
    if (picture)
        out.picture = std::move(*picture);
    else
        out.why = Named(path, "cannot be drawn: " + picture.reason(), launcher);
    return out;
}

}  // namespace

std::vector<std::string> LauncherIconNames(const std::string& iconName) {
    std::string name = iconName;
    for (const char* ext : {".png", ".svg", ".xpm"})
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ext) == 0) {
            name.resize(name.size() - 4);
            break;
        }
    return {name};
}

std::vector<LauncherPicture> ReadListIcons(const std::vector<ListIconWanted>& wanted) {
    std::vector<LauncherPicture> out(wanted.size());
    if (wanted.empty()) return out;
    const auto work = [&wanted, &out] {
        // The theme's files for the names, looked up at once.
        std::vector<std::string> files(wanted.size());
        std::string theme;
        bool themeAnswered = true;
        bool named = false;
        for (const ListIconWanted& w : wanted)
            named = named || (w.refused.empty() && w.picture.empty() && !w.names.empty());
        if (named) {
            struct Found {
                std::string theme;
                std::vector<std::string> files;
            };
            // The names asked (none for a cell that asks none), held by the
            // question itself: a question left behind goes on alone.
            std::vector<std::pair<std::vector<std::string>, int>> asked;
            for (const ListIconWanted& w : wanted)
                asked.emplace_back(w.refused.empty() && w.picture.empty() ? w.names : std::vector<std::string>(),
                                   w.size);
            pix::Known<Found> found = pix::AnswerWithin<Found>(
                {"icon theme:" + pix::XdgConfigHome(), [asked = std::move(asked)] {
                     Found f;
                     pix::extract::IconThemeLookup lookup(pix::extract::DesktopIconThemeSetting());
                     f.theme = lookup.ThemeName();
                     for (const auto& [names, size] : asked) {
                         if (pix::answers::QuestionLeft()) break;
                         f.files.push_back(names.empty() ? "" : lookup.Find(names, size));
                     }
                     return f;
                 }});
            themeAnswered = found.IsKnown();
            if (themeAnswered) {
                theme = found.Value().theme;
                for (size_t i = 0; i < files.size() && i < found.Value().files.size(); ++i)
                    files[i] = found.Value().files[i];
            }
        }
        for (size_t i = 0; i < wanted.size(); ++i) {
            const ListIconWanted& w = wanted[i];
            // A cell that wants nothing (no name, no picture) draws nothing.
            if (!w.refused.empty()) {
                out[i].why = w.refused;
            } else if (!w.picture.empty()) {
                files[i] = w.picture;
            } else if (!w.names.empty() && !themeAnswered) {
                out[i].why = "the folders of the desktop's icon theme did not answer within a second";
            } else if (!w.names.empty() && files[i].empty()) {
                out[i].why = w.fileType.empty() ? "the icon \"" + w.names.front() +
                                                      "\" that the launcher names is not in the icon theme \"" + theme + "\""
                                                : "the icon theme \"" + theme + "\" has no icon for files of type " +
                                                      w.fileType;
            }
        }
        // Each distinct file read once.
        struct Read {
            bool read = false;
            std::string why;
            pix::Bytes bytes;
        };
        std::vector<std::string> distinct;
        std::map<std::string, size_t> indexOf;
        for (const std::string& f : files)
            if (!f.empty() && indexOf.emplace(f, distinct.size()).second) distinct.push_back(f);
        std::vector<pix::FileQuestion<Read>> questions;
        for (const std::string& f : distinct)
            questions.push_back({f, [f] {
                                     Read r;
                                     const pix::Status st = pix::ReadFileBytes(f, r.bytes, ico::kMaxIconFileBytes);
                                     r.read = st.ok();
                                     if (!st) r.why = st.reason();
                                     return r;
                                 }});
        std::vector<pix::Known<Read>> answers = pix::AnswersWithin<Read>(std::move(questions));
        // Each file drawn once at each size.
        std::map<std::pair<size_t, int>, LauncherPicture> drawn;
        for (size_t i = 0; i < wanted.size(); ++i) {
            if (files[i].empty()) continue;
            const std::string& f = files[i];
            const size_t k = indexOf[f];
            const int size = wanted[i].size;
            const bool launcher = !wanted[i].picture.empty();
            LauncherPicture& picture = out[i];
            if (const auto made = drawn.find({k, size}); made != drawn.end()) {
                picture = made->second;
                continue;
            }
            if (pix::LoadStopped()) {
                picture.why = Named(f, "was not read: the reading was stopped", launcher);
            } else if (!answers[k].IsKnown()) {
                picture.why = Named(f, "did not answer within a second", launcher);
            } else if (!answers[k].Value().read) {
                picture.why = Named(f, "cannot be read: " + InOwnWords(answers[k].Value().why, f), launcher);
            } else {
                const pix::Bytes& bytes = answers[k].Value().bytes;
                const pix::FileFingerprint held = pix::FingerprintOf(bytes);
                if (std::optional<LauncherPicture> made = Lately().Find(f, held, size)) {
                    picture = std::move(*made);
                } else {
                    picture = Drawn(f, bytes, size, launcher);
                    Lately().Keep(f, held, size, picture);
                }
            }
            drawn[{k, size}] = picture;
            pix::ReportLoadProgress(i + 1, wanted.size());
        }
    };
    pix::LoadJob job(kPageTime, INT64_MAX, INT64_MAX, work);
    pix::WaitForLoad(job, "Reading the pictures of the list");
    return out;
}

}  // namespace pix::editor
