#include "editor/ani/ani_open.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "animation/ani_format.h"
#include "animation/clsWyCurANI.h"
#include "iconfile/ico_reader.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/reason_text.h"

namespace pix::editor {

namespace {

bool FrameSizeAllowed(int32_t w, int32_t h) { return (w == 32 && h == 32) || (w == 48 && h == 48); }

// The image, mask and alpha pictures of a decoded cursor image (memory rows
// bottom-up); the alpha picture is white unless the image is 32 bpp.
bool FramePictures(const ico::ImageRecord& img, AniPicture& image, AniPicture& mask, AniPicture& alpha) {
    const int32_t w = img.width, h = img.height;
    const size_t bytes = static_cast<size_t>(w) * h * 4;
    if (img.image.size() < bytes || img.mask.size() < bytes) return false;
    auto im = std::make_shared<pix::codec::Picture>();
    auto mk = std::make_shared<pix::codec::Picture>();
    auto al = std::make_shared<pix::codec::Picture>();
    for (auto* p : {im.get(), mk.get(), al.get()}) {
        p->width = w;
        p->height = h;
        p->bgra.assign(bytes, 255);
    }
    const bool withAlpha = img.IconBPP == 32 && img.alpha.width() == w && img.alpha.height() == h;
    for (int32_t y = 0; y < h; ++y) {
        const size_t row = static_cast<size_t>(h - 1 - y) * w;
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t* s = &img.image[(row + x) * 4];
            const uint8_t* m = &img.mask[(row + x) * 4];
            std::copy(s, s + 3, im->pixel(x, y));
            std::copy(m, m + 3, mk->pixel(x, y));
            if (withAlpha) {
                const uint8_t a = img.alpha(x, y);
                uint8_t* d = al->pixel(x, y);
                d[0] = d[1] = d[2] = a;
            }
        }
    }
    image = std::move(im);
    mask = std::move(mk);
    alpha = std::move(al);
    return true;
}

}  // namespace

int AniGroupCount(const std::string& path) {
    clsWyCurANI reader;
    reader.SetFrameLimit(kAniMaxFrames);
    return std::max(reader.GetGroupCount(path, 0, false), 0);
}

AniOpenResult OpenAniFrames(const std::string& path, int group, const AniFrameRead& onFrame) {
    AniOpenResult r;
    clsWyCurANI reader;
    // A file of more frames than the screen holds is refused from its count,
    // before a record is made for any frame.
    reader.SetFrameLimit(kAniMaxFrames);
    r.groupCount = reader.GetGroupCount(path, 0, false);
    if (r.groupCount < 1) {
        // The reader's own finding says why no frame can be shown.
        r.message = pix::FileRefusal(path, "Failed to open file.",
                            reader.Reason().empty() ? std::string("no frame holds a cursor of 32x32 or 48x48")
                                                    : reader.Reason());
        return r;
    }
    int32_t w = 0, h = 0;
    if (r.groupCount == 1) {
        reader.GetFrameWidthAndHeight(path, w, h, 0);
        if (!FrameSizeAllowed(w, h)) {
            r.message = pix::FileRefusal(path, "Cursor size not of 32x32 or 48x48.",
                                "the cursor is " + std::to_string(w == 0 ? 256 : w) + " x " +
                                    std::to_string(h == 0 ? 256 : h) + " pixels");
            return r;
        }
        group = 0;
    } else {
        // A choice out of range, or of a group of another size, opens nothing.
        if (group < 0 || group >= r.groupCount) return r;
        reader.GetFrameWidthAndHeight(path, w, h, group);
        if (!FrameSizeAllowed(w, h)) return r;
    }

    if (reader.OpenANI(path) != 0) {
        r.message = pix::FileRefusal(path, "Failed to open file.", reader.Reason());
        return r;
    }
    const int n = reader.FrameCount();
    if (n < 1) {
        r.message = pix::FileRefusal(path, "Failed to obtain frames from file.", reader.Reason());
        return r;
    }
    if (n > kAniMaxFrames) {
        // The screen holds a frame per step: it is the steps that are too
        // many when the frames are few (the reason then says how many).
        if (reader.LastExcess() == clsWyCurANI::Excess::Steps)
            r.message = pix::FileRefusal(path, "Step count in excess of " + std::to_string(kAniMaxFrames), reader.Reason());
        else
            r.message = pix::FileRefusal(path, "Frame count in excess of " + std::to_string(kAniMaxFrames),
                                         reader.Reason() + "; the screen opens at most " +
                                             std::to_string(kAniMaxFrames));
        return r;
    }

    // From here a failure empties the screen; the message gives the reason
    // on its second line.
    r.resetScreen = true;
    auto refuse = [&r, &path](const std::string& why) {
        r.message = pix::FileRefusal(path, "Failed to retrieve one or more frames.", why);
        r.store = AniFrameStore{};
        return r;
    };
    // The reader counts the steps it can draw and stops at the first it
    // cannot; the screen holds each frame once, a frame per step.
    {
        std::vector<uint8_t> file;
        ani::AniLayout layout;
        if (auto read = pix::ReadFileBytes(path, file); !read) return refuse(read.reason());
        if (auto walked = ani::ParseAni(file, layout, kAniMaxFrames); !walked) return refuse(walked.reason());
        // Without the animation header there are no display rates to read.
        if (!layout.hasHeader) {
            r.notice = pix::ShownPath(path) + "\r\n\r\n" + "Failed to read jiffies info of file.";
            return refuse("the file has no animation header");
        }
        if (auto once = ani::CheckEachFrameOnce(layout); !once) return refuse(once.reason());
        const std::vector<uint32_t> steps = ani::StepFrames(layout);
        if (steps.size() > static_cast<size_t>(n))
            return refuse("frame " + std::to_string(uint64_t{steps[static_cast<size_t>(n)]} + 1) +
                          " holds no image that can be drawn");
    }
    std::vector<uint8_t> jiffies;
    reader.GetJiffies(path, jiffies);
    AniFrameStore& s = r.store;
    s.FrameWidth = w;
    s.FrameHeight = h;
    s.AniFrameRecords.assign(n, AniFrameRecord{});
    // The file as read, kept for the save: each frame whole, with the image
    // the screen shows of it.
    auto source = std::make_shared<AniSourceFile>();
    source->path = path;
    source->read = reader.ReadFingerprint();
    source->frames.resize(static_cast<size_t>(n));
    int16_t hotX = 0, hotY = 0;
    for (int i = 0; i < n; ++i) {
        // Step i shows frame f of the file.
        const int32_t f = reader.StepFrame(i);
        const std::string frame = "frame " + std::to_string(int64_t{f} + 1);
        pix::Bytes bytes;
        AniSourceFrame& kept = source->frames[static_cast<size_t>(i)];
        if (!reader.CutFrame(f, group, r.groupCount, bytes) ||
            !reader.FrameFile(f, group, r.groupCount, kept.file, kept.entry))
            return refuse(frame + " could not be cut from the file");
        const ico::OpenResult o = ico::OpenIconImage(bytes, {});
        if (!o.ok || o.images.empty()) return refuse(frame + ": " + (o.why.empty() ? "no image could be read" : o.why));
        const ico::ImageRecord& img = o.images[0];
        if (img.IsIconPNG) return refuse(frame + " is a PNG image; the screen reads frames of bitmap images only");
        if (img.Skipped) return refuse(frame + ": " + img.skipReason);
        const int16_t bpp = img.IconBPP;
        if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
            return refuse(frame + " has " + std::to_string(bpp) + " bits per pixel");
        // Every frame has the first frame's size.
        if (img.width != w || img.height != h)
            return refuse(frame + " is " + std::to_string(img.width) + " x " + std::to_string(img.height) +
                          " pixels, the first " + std::to_string(w) + " x " + std::to_string(h));
        // Each frame keeps its own hot spot (0, 0 for an icon frame).
        const auto frameHotX = static_cast<int16_t>(std::clamp<int32_t>(o.entries[0].wPlanes, 0, w - 1));
        const auto frameHotY = static_cast<int16_t>(std::clamp<int32_t>(o.entries[0].wBitCount, 0, h - 1));
        if (i == 0) hotX = frameHotX, hotY = frameHotY;
        kept.hotX = frameHotX;
        kept.hotY = frameHotY;
        AniPicture image, mask, alpha;
        if (!FramePictures(img, image, mask, alpha)) return refuse(frame + ": its pixels could not be read");
        kept.image = image;
        kept.mask = mask;
        kept.alpha = alpha;
        kept.bitDepth = bpp;
        s.AniFrameImages.push_back(std::move(image));
        s.AniFrameMasks.push_back(std::move(mask));
        s.AniFrameAlphas.push_back(std::move(alpha));
        AniFrameRecord& rec = s.AniFrameRecords[i];
        rec.BitDepth = bpp;
        rec.Jiffies = static_cast<size_t>(n) == jiffies.size() ? jiffies[i] : 0;
        rec.FileFrame = i;
        rec.HotSpotX = frameHotX;
        rec.HotSpotY = frameHotY;
        if (onFrame) onFrame(i, n, s);
    }
    source->hotX = hotX;
    source->hotY = hotY;
    s.Source = std::move(source);
    s.AniCurrentFrame = 1;
    r.name = reader.AniTitle();
    r.artist = reader.AniArtist();
    r.ok = true;
    r.message.clear();
    r.resetScreen = false;
    return r;
}

}  // namespace pix::editor
