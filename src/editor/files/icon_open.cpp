#include "editor/files/icon_open.h"

#include <cstdlib>
#include <new>
#include <utility>

#include "bitmap/basWyMain.h"
#include "editor/canvas/view_geometry.h"
#include "editor/model/kept_file.h"
#include "iconfile/basICOaaa.h"
#include "iconfile/clsWyICO.h"
#include "iconfile/ico_format.h"
#include "iconfile/ico_reader.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/reason_text.h"
#include "platform/vb.h"

#include <unistd.h>

namespace pix::editor {

namespace {

std::vector<int32_t> SplitNumbers(const std::string& text, size_t count) {
    std::vector<int32_t> out(count, 0);
    size_t at = 0, field = 0;
    while (field < count && at <= text.size()) {
        size_t end = text.find('/', at);
        if (end == std::string::npos) end = text.size();
        const std::string part = text.substr(at, end - at);
        char* stop = nullptr;
        const long v = std::strtol(part.c_str(), &stop, 10);
        out[field++] = (stop && stop != part.c_str() && v >= INT32_MIN && v <= INT32_MAX) ? static_cast<int32_t>(v) : 0;
        at = end + 1;
    }
    return out;
}

bool EndsWithCur(const std::string& path) {
    return path.size() >= 5 && vb::EqualsNoCase(path.substr(path.size() - 4), ".CUR");
}

// Runs a decoder with a fresh gAlphaValues and hands its grid to `alpha`;
// the program-wide grid is the same afterwards as before.
template <typename Fn>
bool DecodeWithOwnAlpha(pix::ByteGrid& alpha, Fn&& decode) {
    pix::ByteGrid saved = std::move(basWyMain::gAlphaValues);
    basWyMain::gAlphaValues = pix::ByteGrid(1, 1);
    const bool ok = decode();
    alpha = std::move(basWyMain::gAlphaValues);
    basWyMain::gAlphaValues = std::move(saved);
    if (!alpha.allocated()) alpha = pix::ByteGrid(1, 1);
    return ok;
}

void SizePictures(LoadedIcon& out, int32_t w, int32_t h) {
    out.image.SetInnerSize(w, h);
    out.mask.SetInnerSize(w, h);
    out.image.ClearPicture();
    out.mask.ClearPicture();
}

}  // namespace

IconProbe ParseIconProbe(const std::string& text) {
    const std::vector<int32_t> f = SplitNumbers(text, 10);
    IconProbe p;
    p.kind = f[0], p.usable = f[1], p.index = f[2], p.width = f[3], p.height = f[4];
    p.colours = f[5], p.bits = f[6], p.dataColours = f[7], p.dataBits = f[8];
    p.png = f[9] != 0;
    return p;
}

bool MultiItemListCondition(const IconProbe& p) {
    if (p.png) return true;
    if (p.kind == 1 && p.usable == 1) return SizeOutsideLimits(p.width, p.height);
    if (p.kind == 2 && p.usable >= 1) return true;
    return false;
}

int32_t BitsFromColourCount(int32_t colours, int32_t bits) {
    if (colours > 0 && bits != 1 && bits != 4 && bits != 8) {
        if (colours == 2) return 1;
        if (colours == 16) return 4;
        if (colours == 256) return 8;
    }
    return bits;
}

IconOpenPlan PlanFromProbe(const std::string& path, const IconProbe& probe, const std::vector<ICONDIRENTRY>& entries,
                           bool showMessages, bool forceList, int32_t fileType) {
    IconOpenPlan plan;
    plan.path = path;
    plan.probe = probe;
    plan.entries = entries;
    plan.cursor = fileType == 2;
    plan.fileType = fileType;
    plan.valid = !((probe.kind == 0 || probe.usable == 0) && !probe.png);
    if (!plan.valid) return plan;
    plan.listCondition = MultiItemListCondition(probe);
    plan.nonSquare = probe.width != probe.height;
    if (plan.cursor) {
        plan.colours = probe.dataColours;
        plan.bits = probe.dataBits;
        // The hot spot of the chosen entry, clipped into the image: a value
        // outside 0..side-1 (negative ones included) becomes 0.
        if (probe.index >= 0 && static_cast<size_t>(probe.index) < entries.size()) {
            const ICONDIRENTRY& e = entries[static_cast<size_t>(probe.index)];
            plan.hotX = (e.wPlanes < 0 || e.wPlanes > probe.width - 1) ? 0 : e.wPlanes;
            plan.hotY = (e.wBitCount < 0 || e.wBitCount > probe.height - 1) ? 0 : e.wBitCount;
        }
    } else {
        plan.colours = probe.colours;
        plan.bits = probe.bits;
    }
    plan.bits = BitsFromColourCount(plan.colours, plan.bits);
    plan.toManager = forceList || (showMessages && plan.listCondition);
    plan.sizeOutsideLimits = SizeOutsideLimits(probe.width, probe.height);
    return plan;
}

IconOpenPlan PlanIconOpen(const std::string& path, bool showMessages, bool forceList, int32_t fileType) {
    ICONDIR dir;
    std::vector<ICONDIRENTRY> entries;
    ico::IconFileParts file = ico::ReadIconFileParts(path);  // a file that cannot be read gives no bytes
    // An icon or a cursor by what its header says, whatever its name or the
    // caller's guess: a cursor copied under a name ending in ".ico" opens as
    // the cursor it is. Only bytes that are neither's are taken as asked
    // (a ".cur" name as a cursor), for the reason their refusal gives.
    const int16_t type = file.bytes.size() >= ico::kDirSize ? ico::FileTypeOfHeader(ico::ReadIconDir(file.bytes.data())) : 0;
    if (type != 0) fileType = type;
    else if (EndsWithCur(path)) fileType = 2;
    const bool cursor = fileType == 2;
    // The probe may run off the window's thread: its headers stay here.
    win::BITMAPINFOHEADER looked{};
    const std::string text = basICOaaa::ProbeIconFile(file, dir, entries, cursor, cursor, looked);
    IconOpenPlan plan = PlanFromProbe(path, ParseIconProbe(text), entries, showMessages, forceList, fileType);
    plan.dir = dir;
    // Kept for the decode, or for the reason a refusal gives.
    if (!plan.valid || (!plan.toManager && !plan.sizeOutsideLimits)) plan.file = std::move(file);
    return plan;
}

std::string IconOpenRefusal(const IconOpenPlan& plan) {
    // An empty file has no directory to judge: it is said to be empty, as
    // every reader says.
    if (pix::FileSizeOf(plan.path) == 0) return pix::ReasonSentence(pix::kEmptyFileReason);
    if (std::string why = ico::DirectoryRefusal(plan.dir); !why.empty()) return why;
    // The reader's finding on the directory and where its items lie, from
    // the parts the probe read (kept in a plan that is not valid).
    clsWyICO reader;
    const pix::Bytes& file = plan.file.bytes;
    if (file.empty()) return pix::ReasonSentence("the file cannot be read");
    const bool ok = plan.dir.idType == 2 ? reader.ValidCursor(file) != 0 : reader.ValidIcons(file) != 0;
    if (!ok && !reader.LastOpenError().empty()) return pix::ReasonSentence(reader.LastOpenError());
    if (plan.cursor)
        return "No cursor of the file is square and of 16x16, 24x24, 32x32 or 48x48, the sizes cursors open at.";
    return "No item of the file can be read as an icon or cursor.";
}

std::string InvalidIconFileText(const std::string& path, const std::string& reason) {
    const std::string heading = ico::IsOverLimitReason(reason) ? "" : "Invalid icon/cursor file.\n";
    return (path.empty() ? std::string() : pix::ShownPath(path) + "\n\n") + heading +
           (reason.empty() ? "" : reason + "\n") + "\n";
}

pix::Status DecodePlannedIcon(const IconOpenPlan& plan, LoadedIcon& out) {
    if (!plan.valid) return pix::Fail("invalid icon/cursor file");
    if (plan.sizeOutsideLimits) return pix::Fail("the size lies outside 8..128");
    const int32_t W = plan.probe.width, H = plan.probe.height;
    // The parts the probe read: the item decoded and the file kept from
    // them, so that a change made since shows as one. A plan made without
    // them reads the file's parts here.
    const ico::IconFileParts read = plan.file.bytes.empty() ? ico::ReadIconFileParts(plan.path) : ico::IconFileParts{};
    const ico::IconFileParts& parts = plan.file.bytes.empty() ? read : plan.file;
    const pix::Bytes& file = parts.bytes;
    std::optional<KeptFile> kept = KeepFile(parts, plan.probe.index);
    SizePictures(out, W, H);
    ICONDIR dir = plan.dir;
    std::vector<ICONDIRENTRY> entries = plan.entries;
    pix::Status decoded;
    DecodeWithOwnAlpha(out.alpha, [&] {
        decoded = basICOaaa::ReadIconEntry(file, out.image, out.mask, dir, entries, plan.probe.index, true, false, 2,
                                           1, static_cast<int16_t>(plan.fileType), 0, 0);
        return decoded.ok();
    });
    if (!decoded) return decoded;

    ContainerRecord r;
    r.HasIcon = true;
    r.Source = plan.cursor ? "CUR file" : "ICO file";
    r.Width = static_cast<int16_t>(W);
    r.Height = static_cast<int16_t>(H);
    r.ColorCount = plan.colours;
    r.BitCount = static_cast<int16_t>(plan.bits);
    if (r.BitCount == 32 && out.alpha.ubound1() != W - 1) r.BitCount = 24;
    r.HasAlpha = r.BitCount == 32;
    r.AlphaFlat = false;
    r.DataColorCount = plan.probe.dataColours;
    r.DataBitCount = static_cast<int16_t>(plan.probe.dataBits);
    // The read left the item's bitmap header in basICOaaa::EntryHeader.
    if (!plan.cursor && plan.probe.index >= 0 && static_cast<size_t>(plan.probe.index) < entries.size())
        r.EntryDisagrees = ico::EntryDisagreesWithBitmap(entries[static_cast<size_t>(plan.probe.index)], basICOaaa::EntryHeader);
    r.InEditingArea = false;
    r.FileSpec = plan.path;
    r.IsMultiItem = plan.listCondition;
    r.ItemIndex = 0;
    r.IsCursor = plan.cursor;
    r.HotspotX = plan.cursor ? plan.hotX : 0;
    r.HotspotY = plan.cursor ? plan.hotY : 0;
    r.NotFromIconFile = false;
    r.Changed = false;
    r.Kept = std::move(kept);
    if (!r.HasAlpha) out.alpha = pix::ByteGrid(1, 1);
    out.record = r;
    return {};
}

}  // namespace pix::editor
