#include "codecs/clsWyEMF.h"

#include <algorithm>
#include <cmath>

#include "bitmap/basWyMain.h"
#include "bitmap/clsWyDIB.h"
#include "codecs/metafile_player.h"
#include "platform/fileio.h"
#include "platform/gdi_work.h"
#include "platform/imagecodec.h"
#include "platform/load_guard.h"
#include "platform/picturebox.h"
#include "platform/screen.h"
#include "platform/vb.h"
#include "platform/paths.h"
#include "platform/reason_text.h"

using basWyMain::gGdipAvailable;
using basWyMain::gWinVerCode;

clsWyEMF::clsWyEMF() {
    GetScreenDpi(dpiX_, dpiY_);
    ScaleX = 96.0f / static_cast<float>(dpiX_);
    ScaleY = 96.0f / static_cast<float>(dpiY_);
    GetScreenSize(MaxWidth, MaxHeight);
    // Plain Windows metafiles are decoded by the same engine that decodes
    // the other picture formats; without it they are refused.
    GdipPresent = pix::codec::ImageCodecAvailable();
    if (gGdipAvailable) GdipStarted = true;
}

clsWyEMF::~clsWyEMF() { GdipStarted = false; }

void clsWyEMF::GetScreenDpi(int32_t& x, int32_t& y) const {
    pix::ScreenInfo s = pix::GetScreenInfo();
    x = s.dpiX > 0 ? s.dpiX : 96;
    y = s.dpiY > 0 ? s.dpiY : 96;
}

void clsWyEMF::GetScreenSize(int32_t& w, int32_t& h) const {
    pix::ScreenInfo s = pix::GetScreenInfo();
    w = s.width;
    h = s.height;
}

namespace {

// Fits w x h into a box of boxW x boxH. Only the longer side is tested, so a
// wide picture can stay taller than the box.
void FitInto(int32_t& w, int32_t& h, int32_t boxW, int32_t boxH) {
    if (w < h && h > boxH) {
        w = vb::CInt32(static_cast<double>(w) * boxH / h);
        h = boxH;
    } else if (w > boxW) {
        h = vb::CInt32(static_cast<double>(h) * boxW / w);
        w = boxW;
    }
}

// The work a bitmap of `pixels` may take aside beyond its drawing: made
// white, stretched, copied and its colours counted, with room to spare.
int64_t AsideWork(int64_t pixels) { return pixels * 64 + (int64_t{1} << 24); }

}  // namespace

void clsWyEMF::UnderPixelLimit(int32_t& w, int32_t& h, int64_t maxPixels) {
    if (maxPixels <= 0 || int64_t{w} * h <= maxPixels) return;
    const double k = std::sqrt(static_cast<double>(maxPixels) / (static_cast<double>(w) * h));
    w = std::max(1, static_cast<int32_t>(w * k));
    h = std::max(1, static_cast<int32_t>(h * k));
    // The rounding may leave it a row over.
    while (int64_t{w} * h > maxPixels) (w >= h ? w : h) -= 1;
}

clsWyEMF::Sizes clsWyEMF::SizesFor(int32_t w, int32_t h, int32_t screenW, int32_t screenH, int64_t maxPixels,
                                   bool plain) {
    Sizes s;
    if (plain) {
        s.drawnW = kDrawWidth / 2, s.drawnH = kDrawHeight / 2;
        s.fitW = vb::CInt32(screenW * 0.5), s.fitH = vb::CInt32(screenH * 0.5);
    } else {
        s.drawnW = s.fitW = w, s.drawnH = s.fitH = h;
        FitInto(s.drawnW, s.drawnH, kDrawWidth, kDrawHeight);
        FitInto(s.fitW, s.fitH, screenW, screenH);
    }
    s.shownW = s.fitW, s.shownH = s.fitH;
    UnderPixelLimit(s.shownW, s.shownH, maxPixels);
    return s;
}

bool clsWyEMF::DrawOnWhite(clsWyDIB& dib, int32_t w, int32_t h, const Play& play, pix::PictureBox* box,
                           metafile::PlaybackReport* out) {
    metafile::PlaybackReport own;
    metafile::PlaybackReport& report = out ? *out : own;
    if (!box) {
        if (!BlankPicture(dib, w, h)) return NoPicture(w, h);
        const bool played = play(dib.DIBhDC(), win::RECT{0, 0, w, h}, &report);
        return Played(played, report);
    }
    bool oldRedraw = box->AutoRedraw, oldSize = box->AutoSize;
    box->AutoRedraw = false;
    box->AutoSize = false;
    box->ClearPicture();
    box->SetInnerSize(w, h);
    win::HDC pdc = box->hDC();
    win::HBRUSH white = win::CreateSolidBrush(0xFFFFFF);
    win::FillRect(pdc, win::RECT{0, 0, w, h}, white);
    win::DeleteObject(white);
    const bool played = play(pdc, win::RECT{0, 0, w, h}, &report);
    box->PersistDrawing();
    const bool ok = Played(played, report) && dib.CreateDIBFromPic(box->Picture(), true);
    box->AutoRedraw = oldRedraw;
    box->AutoSize = oldSize;
    return ok;
}

bool clsWyEMF::DrawAndShow(clsWyDIB& inDIB, const Sizes& sizes, const Play& play, pix::PictureBox* firstIn,
                           const std::function<void()>& then) {
    LastSizes_ = sizes;
    // A picture shown smaller than a pixel a side is made a pixel a side:
    // the reference decided that the file draws.
    const int32_t shownW = std::max(sizes.shownW, 1), shownH = std::max(sizes.shownH, 1);
    const int64_t shownPixels = int64_t{shownW} * shownH, beyond = AsideWork(shownPixels);
    const bool again = shownW != sizes.drawnW || shownH != sizes.drawnH;
    // The reference drawing decides the file, with every count of its work.
    clsWyDIB reference;
    if (!DrawOnWhite(again ? reference : inDIB, sizes.drawnW, sizes.drawnH, play, firstIn, &LastReport_))
        return false;
    if (again) {
        // Drawn again at the size it is shown, so that its lines keep their
        // ink. That work follows the screen and is counted aside, held to
        // what the reference took, grown with the area, and never more than
        // a drawing may take (kShownDrawWork): a picture whose verdict came
        // quickly is shown about as quickly on a large screen. Should it stop
        // on that budget of its own, or be sure to, the reference is shown
        // stretched instead: the file drew, whatever the screen.
        const int64_t referenceWork = pix::tLoadGuard ? pix::tLoadGuard->work() : 0;
        const double grown = std::max(1.0, static_cast<double>(shownPixels) /
                                               (static_cast<double>(sizes.drawnW) * sizes.drawnH));
        const double expected = grown * static_cast<double>(referenceWork);
        const int64_t budget =
            static_cast<int64_t>(std::min(2.0 * expected, static_cast<double>(kShownDrawWork))) + beyond;
        bool redrawn = false;
        if (expected <= static_cast<double>(kShownDrawWork)) {
            pix::LoadAside aside(kLoadMemory, budget);
            redrawn = DrawOnWhite(inDIB, shownW, shownH, play, nullptr);
        }
        if (pix::LoadStopped()) return false;
        if (!redrawn) {
            Why.clear();
            pix::LoadAside aside(kLoadMemory, beyond);
            if (!pix::CountLoadWork(pix::LoadPhase::Copying,
                                    (int64_t{sizes.drawnW} * sizes.drawnH + shownPixels) * win::work::kStretchPixel) ||
                !inDIB.CreateBlankDIB(shownW, shownH, 32, 0xFFFFFF, false))
                return false;
            inDIB.StretchPaintFromDIBtoDIB(reference, inDIB, true, 0, 0, shownW, shownH, 0, 0, sizes.drawnW,
                                           sizes.drawnH);
        }
        reference.ClearUp();
    }
    if (then) {
        // The caller's copies of the picture are as large as it is shown.
        pix::LoadAside aside(kLoadMemory, beyond);
        then();
        if (aside.guard().stopped() != pix::LoadGuard::Stop::No) return false;
    }
    return !pix::LoadStopped();
}

bool clsWyEMF::Load_EMForWMF(const std::string& inFileSpec, clsWyDIB& inDIB, pix::PictureBox& inPic,
                             const std::function<void()>& then) {
    Why.clear();
    WasCancelled = false;
    LastSizes_ = {};
    LastReport_ = {};
    const auto work = [&] { return LoadHere(inFileSpec, inDIB, inPic, then); };
    // A load already running on this thread (a worker) bounds this one too.
    if (pix::tLoadGuard) return work();
    // While this thread waits for a load its events run; one of them asking
    // for another metafile (a preview whose selection changed) is refused,
    // as it might draw into what the first is still drawing.
    static thread_local bool waiting = false;
    if (waiting) return false;
    struct Waiting {
        bool& flag;
        explicit Waiting(bool& f) : flag(f) { flag = true; }
        ~Waiting() { flag = false; }
    } mark(waiting);
    bool loaded = false;
    pix::LoadGuard::Stop stop = pix::LoadGuard::Stop::No;
    {
        pix::LoadJob job(kLoadTime, kLoadMemory, kLoadWork, [&] { loaded = work(); });
        pix::WaitForLoad(job, "Opening " + pix::ShownPath(pix::NameOf(inFileSpec)));
        stop = job.guard().stopped();
    }
    // What a refused (or cancelled) load drew is not kept, and all the
    // memory it took goes back to the system. A load that drew keeps what
    // it let go for the next one to use, as the allocator keeps it.
    if (stop != pix::LoadGuard::Stop::No) loaded = false;
    if (!loaded) {
        inDIB.ClearUp();
        pix::ReturnFreeMemory();
    }
    if (stop != pix::LoadGuard::Stop::No) {
        // The reason is the load's, not the playback's.
        WasCancelled = stop == pix::LoadGuard::Stop::Cancelled;
        if (stop == pix::LoadGuard::Stop::Work)
            Why = "The metafile takes too long to open; its opening does more than the " +
                  std::to_string(kLoadWork / 1000000) + " million units of work (a pixel filled counts 2) a metafile "
                  "may take.";
        else if (stop == pix::LoadGuard::Stop::Deadline)
            Why = "The metafile took more than " + std::to_string(kLoadTime.count() / 1000) +
                  " seconds to open and was stopped.";
        else if (stop == pix::LoadGuard::Stop::Memory)
            Why = "The metafile needs more memory than allowed; metafiles that would take more than " +
                  std::to_string(kLoadMemory >> 20) + " MB to open are not read.";
        else
            Why.clear();
    }
    return loaded;
}

namespace {

// Reads the whole file in pieces, each charged to `memory` and counted as
// the load's reading, so that a load stopped on the way is seen within a
// piece; false when the file cannot be read, is larger than kMaxFileBytes,
// or the load stops.
bool ReadCounted(const std::string& path, std::vector<uint8_t>& out, pix::LoadCharge& memory) {
    constexpr size_t kPiece = size_t{1} << 20;
    pix::InputFile in;
    if (!in.Open(path).ok() || in.Size() > clsWyEMF::kMaxFileBytes) return false;
    const size_t size = static_cast<size_t>(in.Size());
    out.reserve(size);
    while (out.size() < size) {
        const size_t at = out.size(), n = std::min(kPiece, size - at);
        if (!memory.add(static_cast<int64_t>(n))) return false;
        out.resize(at + n);
        if (!in.Read(out.data() + at, n) ||
            !pix::CountLoadWork(pix::LoadPhase::Reading, static_cast<int64_t>(n) * win::work::kFileKiB / 1024))
            return false;
    }
    return true;
}

}  // namespace

bool clsWyEMF::LoadHere(const std::string& inFileSpec, clsWyDIB& inDIB, pix::PictureBox& inPic,
                        const std::function<void()>& then) {
    // Reading and walking a metafile take time and memory with its size.
    if (const int64_t size = pix::FileSizeOf(inFileSpec); size > static_cast<int64_t>(kMaxFileBytes)) {
        Why = "The file is " + std::to_string((size + (1 << 20) - 1) >> 20) + " MB; metafiles larger than " +
              std::to_string(kMaxFileBytes >> 20) + " MB are not read.";
        return false;
    }
    // The file, read into memory once: its records are read where they lie.
    pix::LoadCharge fileMemory(pix::LoadPhase::Reading);
    std::vector<uint8_t> file;
    if (!ReadCounted(inFileSpec, file, fileMemory)) {
        if (!pix::LoadStopped()) Why = "The file cannot be read.";
        return false;
    }
    const double twipsX = 1440.0 / dpiX_, twipsY = 1440.0 / dpiY_;

    // Enhanced metafile: its frame (0.01 mm) gives the size.
    metafile::EmfHeader eh;
    if (metafile::ReadEmfHeader(file, &eh)) {
        Why = metafile::RecordCountRefusal(file);
        if (!Why.empty()) return false;
        int64_t wHi = static_cast<int64_t>(eh.frame.right) - eh.frame.left;
        int64_t hHi = static_cast<int64_t>(eh.frame.bottom) - eh.frame.top;
        if (wHi <= 0 || hHi <= 0) {
            Why = "The metafile's frame has no size.";
            return false;
        }
        int32_t w = vb::CInt32(ScaleX * static_cast<double>(vb::CInt32(static_cast<double>(wHi * 1440) / 2540 / twipsX)));
        int32_t h = vb::CInt32(ScaleY * static_cast<double>(vb::CInt32(static_cast<double>(hHi * 1440) / 2540 / twipsY)));
        const Sizes sizes = SizesFor(w, h, MaxWidth, MaxHeight, PixelLimit);
        if (sizes.drawnW < 2 || sizes.drawnH < 2) {
            Why = "The metafile's frame is less than 2 pixels a side.";
            return false;
        }
        const auto play = [&](win::HDC dc, const win::RECT& rc, metafile::PlaybackReport* report) {
            return metafile::PlayEnhMetaFile(dc, file, rc, report);
        };
        return DrawAndShow(inDIB, sizes, play, nullptr, then);
    }

    // The Windows metafile is read where it lies in the file.
    bool placeable = false;
    metafile::PlaceableHeader ph;
    const metafile::View bits = metafile::WmfRecords(file, &placeable, &ph);
    if (bits.empty()) {
        Why = file.empty() ? pix::ReasonSentence(pix::kEmptyFileReason)
                           : "The file does not begin as an enhanced metafile or a Windows metafile does.";
        return false;
    }
    Why = metafile::RecordCountRefusal(bits);
    if (!Why.empty()) return false;

    Sizes sizes;
    win::RECT window;
    if (placeable) {
        int32_t inch = ph.unitsPerInch ? ph.unitsPerInch : 1440;
        double wHi = std::nearbyint((static_cast<double>(ph.right) - ph.left) * 2540 / inch);
        double hHi = std::nearbyint((static_cast<double>(ph.bottom) - ph.top) * 2540 / inch);
        int32_t w = std::abs(vb::CInt32(wHi * 96 / 2540 * ScaleX));
        int32_t h = std::abs(vb::CInt32(hHi * 96 / 2540 * ScaleY));
        sizes = SizesFor(w, h, MaxWidth, MaxHeight, PixelLimit);
        if (sizes.drawnW < 1 || sizes.drawnH < 1) {
            Why = "The metafile's bounds have no size.";
            return false;
        }
        window = win::RECT{ph.left, ph.top, ph.right, ph.bottom};
    } else {
        // A plain metafile has no size of its own: it is stretched to half
        // the screen, and decided by its drawing onto half the box.
        sizes = SizesFor(0, 0, MaxWidth, MaxHeight, PixelLimit, true);
        if (!GdipPresent || sizes.fitW < 1 || sizes.fitH < 1) {
            Why = !GdipPresent ? "A metafile without a size of its own is drawn by the image plug-ins, which are "
                                 "missing."
                               : "A metafile without a size of its own is drawn at half the screen's size, which "
                                 "is not known.";
            return false;
        }
        if (!metafile::WmfNaturalWindow(bits, &window)) {
            Why = "The metafile draws nothing.";
            return false;
        }
    }
    const auto play = [&](win::HDC dc, const win::RECT& rc, metafile::PlaybackReport* report) {
        return metafile::PlayWinMetaFile(dc, bits, window, rc, report);
    };
    // Older systems draw a placeable metafile into the work picture box first.
    return DrawAndShow(inDIB, sizes, play, placeable && gWinVerCode < 5 ? &inPic : nullptr, then);
}

bool clsWyEMF::BlankPicture(clsWyDIB& inDIB, int32_t w, int32_t h) {
    // Made white a pixel at a time: the first of the drawing's work.
    return pix::CountLoadWork(pix::LoadPhase::Drawing, int64_t{w} * h * win::work::kPicturePixel) &&
           inDIB.CreateBlankDIB(w, h, 32, 0xFFFFFF, false);
}

bool clsWyEMF::NoPicture(int32_t w, int32_t h) {
    if (pix::LoadStopped()) return false;
    Why = "No picture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels could be made.";
    return false;
}

bool clsWyEMF::Played(bool played, const metafile::PlaybackReport& report) {
    // A playback stopped early is refused whole, with its reason, rather
    // than shown half drawn.
    Why = played ? metafile::StopReason(report) : report.refused;
    return played && Why.empty();
}

bool clsWyEMF::SaveEMF(const std::string& inFileSpec, pix::PictureBox& inPic) {
    win::HDC dc = inPic.hDC();
    if (!dc || !dc->bitmap) return false;
    const int32_t right = inPic.ScaleWidth(), bottom = inPic.ScaleHeight();
    if (right <= 0 || bottom <= 0) return false;
    const double twipsX = 1440.0 / dpiX_, twipsY = 1440.0 / dpiY_;
    // The frame in 0.01 mm.
    win::RECT frame{0, 0, vb::CInt32(right * 2540.0 / 1440 * twipsX / ScaleX),
                    vb::CInt32(bottom * 2540.0 / 1440 * twipsY / ScaleY)};
    // The screen's size in millimetres, as the display reports it.
    const double horzSizeMm = MaxWidth * 25.4 / dpiX_, vertSizeMm = MaxHeight * 25.4 / dpiY_;
    int32_t e = vb::CInt32(right * std::nearbyint(horzSizeMm) * 100 / MaxWidth);
    int32_t f = vb::CInt32(std::nearbyint(vertSizeMm) * 100 * bottom / MaxHeight);
    int32_t srcW = vb::CInt32(e * 1440.0 / 2540 / twipsX * ScaleX);
    int32_t srcH = vb::CInt32(f * 1440.0 / 2540 / twipsY * ScaleY);
    srcW = std::clamp(srcW, 1, right);
    srcH = std::clamp(srcH, 1, bottom);

    std::vector<uint8_t> bgra(static_cast<size_t>(srcW) * srcH * 4);
    for (int32_t y = 0; y < srcH; ++y)
        for (int32_t x = 0; x < srcW; ++x) {
            win::COLORREF c = win::GetPixel(dc, x, y);
            uint8_t* p = bgra.data() + (static_cast<size_t>(y) * srcW + x) * 4;
            p[0] = static_cast<uint8_t>(win::GetBValue(c));
            p[1] = static_cast<uint8_t>(win::GetGValue(c));
            p[2] = static_cast<uint8_t>(win::GetRValue(c));
            p[3] = 0;
        }
    auto emf = metafile::WriteBitmapEmf(srcW, srcH, bgra, frame, win::RECT{0, 0, right + 1, bottom + 1});
    // True only when the metafile was written.
    return !inFileSpec.empty() && pix::WriteFileAtomic(inFileSpec, emf).ok();
}
