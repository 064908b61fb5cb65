/*
 * Builds the Inquiry menu's texts and decides which of its items apply, from a container record
 * and values handed in by the window. Nothing here shows a message or changes a record. The file
 * facts are gathered first by ReportFileOf, and PropertiesReport only words them, so building the
 * text never waits for a disk. The tests for visible alpha and a differing header serve both the
 * menu's enabled states and the commands, which keeps the two in step.
 */
#include "editor/colour/inquiry_report.h"

#include "bitmap/basWyMain.h"
#include "iconfile/basICOaaa.h"
#include "iconfile/ico_format.h"
#include "platform/answer_within.h"
#include "platform/fileio.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "platform/paths.h"

namespace pix::colour {

namespace {


// Breaks(1) ends a line, Breaks(2) also leaves one blank line, and 0 gives an empty text.
std::string Breaks(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += vbCrLf;
    return s;
}

std::string Num(int64_t v) { return std::to_string(v); }

}  // namespace

ReportFile ReportFileOf(const std::string& fileSpec) {
    const std::string& path = fileSpec;
    // The default result counts as answered but not existing, so the report prints no size line
    // for it.
    if (path.empty()) return {};
    // The path is captured by value, because a question that runs past the limit may still be
    // using it after this function has returned.
    const pix::Known<ReportFile> answer = pix::AnswerWithin(pix::FileQuestion<ReportFile>{path, [path] {
        ReportFile f;
        const pix::PathLook look = pix::LookAtPath(path);
        if (look.CannotTell()) f.cannotTell = look.Why();
        // The size is filled in only when both tests agree that the file is there.
        f.exists = look.IsFile() && basWyMain::FileExists(path);
        if (f.exists) f.size = static_cast<int64_t>(look.size);
        return f;
    }});
    if (answer.IsKnown()) return answer.Value();
    ReportFile none;
    // Tells a late answer apart from a missing file: the report then says the size is not known
    // instead of leaving the line out.
    none.answered = false;
    return none;
}

std::string ReportDisplayName(const std::string& fileSpec) {
    const std::string& path = fileSpec;
    // Judged by the name itself, shown as every window shows a path.
    if (path.size() < 5) return "";
    const size_t n = path.size();
    // The length test above keeps n - 5 from wrapping below zero. "a.ico" has its dot at n - 4 = 1
    // and "photo.jpeg" at n - 5 = 5, while "Untitled" has none at either place and gives "".
    if (path[n - 4] != '.' && path[n - 5] != '.') return "";
    return basWyMain::CompactPath(path, 80);
}

std::string PropertiesReport(const ContainerRecord& rec, int32_t colourClass, const ReportFile& file) {
    const std::string source = vb::Trim(rec.Source);
    std::string t = "PROPERTIES OF CURRENT ICON: " + Breaks(3);
    t += "Position in Icons Panel:    " + Num(rec.Index + 1) + Breaks(1);
    t += "Source:    " + source + Breaks(2);
    // A source of three characters or fewer leaves out the file, multi-item and hotspot lines
    // altogether.
    if (source.size() > 3) {
        const std::string name = ReportDisplayName(rec.FileSpec);
        if (!name.empty()) {
            t += "File spec:    " + name + "    " + Breaks(1);
            if (file.exists)
                t += "File size:   " + vb::Format(static_cast<double>(file.size), "###,###") + "  bytes" + Breaks(2);
            else if (!file.answered)
                t += "File size:   not known (the file did not answer within a second)" + Breaks(2);
            else if (!file.cannotTell.empty())
                t += "File size:   not known (the file cannot be looked at: " + file.cannotTell + ")" + Breaks(2);
        }
        if (!rec.IsMultiItem)
            t += "Multi-Item File:  No" + Breaks(2);
        else
            t += "Multi-Item File:  Yes" + Breaks(1) + "(Index Ref " + Num(rec.ItemIndex + 1) +
                 " in multi-icon file)" + Breaks(1);
        // The source must begin with "CUR" and the record must be a cursor, so an icon turned into
        // a cursor shows no hotspot here.
        if (source.rfind("CUR", 0) == 0 && rec.IsCursor)
            t += "Hotspot:    [" + Num(rec.HotspotX) + ", " + Num(rec.HotspotY) + "]" + Breaks(2);
    }
    t += "Image size:    " + Num(rec.Width) + " x " + Num(rec.Height) + Breaks(2);
    // Zero leaves the line out, a positive count names a palette, and a negative one means no
    // palette, where BitCount tells alpha from true colour.
    if (rec.ColorCount != 0) {
        if (rec.ColorCount > 0)
            t += "Color-depth per orig/last change:   " + Num(rec.ColorCount) + "-color  ";
        else if (rec.BitCount == 32)
            t += "Color-depth per original/last change:   With Alpha  ";
        else
            t += "Color-depth per original/last change:   True-Color  ";
        t += Num(rec.BitCount) + " BPP   " + Breaks(2);
    }
    // Flat alpha is not reported as alpha: such an icon falls through and is described by the
    // colours its picture uses now.
    if (rec.BitCount == 32 && rec.HasAlpha && !rec.AlphaFlat)
        t += "Current color-depth:   With Alpha  32 BPP";
    else if (colourClass < 1)
        t += "Current color-depth:   True-color  24 BPP";
    else
        t += "Current color-depth:   " + Num(colourClass) + "-color  " +
             Num(basICOaaa::BitCountFromColors(colourClass)) + " BPP";
    t += Breaks(2);
    t += std::string("Change made (since last save):    ") + (rec.Changed ? "Yes" : "No") + Breaks(3);
    return t;
}

std::string ColourCountReport(int64_t colours) {
    return "COUNT OF COLORS:" + Breaks(2) + "Actual count of colors used:   " + Num(colours) + Breaks(1);
}

int16_t SaveBitDepth(const ContainerRecord& rec, int32_t colourClass) {
    // Tested before the colour class, so a 32-bit icon that uses only 16 colours is still written
    // with 32. A record of another depth with class -1 gives 24.
    if (rec.BitCount == 32) return 32;
    if (colourClass >= 1) return basICOaaa::BitCountFromColors(colourClass);
    return 24;
}

int64_t SingleIconFileBytes(const ContainerRecord& rec, int32_t colourClass) {
    // The image is sized by the depth it is written with: a 32-bpp icon of
    // few colours is still written with 32 bits a pixel, not as a palette.
    return ico::DataBytesByBitCount(SaveBitDepth(rec, colourClass), rec.Width, rec.Height) + 22;
}

std::string ByteCountReport(int64_t bytes) { return Num(bytes) + " bytes when saved to a single-icon file."; }

bool HeaderDiffersFromData(const ContainerRecord& rec) { return HeaderEntryDiffers(rec); }

bool HasVisibleAlpha(const ContainerRecord& rec) { return rec.InEditingArea && rec.HasAlpha && !rec.AlphaFlat; }

bool HotspotFlashWanted(const ContainerRecord& rec, bool flashRunning) {
    return rec.InEditingArea && rec.IsCursor && !flashRunning;
}

// Items tied to a kind of icon need their own condition besides a filled editing area. A new
// command must get a case here, or the default leaves it disabled.
bool InquiryItemEnabled(int index, const ContainerRecord& rec) {
    const bool e = rec.InEditingArea;
    switch (index) {
        case kInquiryProperties:
        case kInquiryColourCount:
        case kInquiryByteCount:
        case kInquiryPreview: return e;
        case kInquiryHeaderEntry: return e && HeaderDiffersFromData(rec);
        case kInquiryMultiItems: return e && rec.IsMultiItem;
        case kInquiryAlphaEffects: return HasVisibleAlpha(rec);
        case kInquiryHotspot: return e && rec.IsCursor;
        default: return false;
    }
}

std::string HeaderFileMissingMessage(const std::string& path) { return pix::ShownPath(path) + vbCrLf + vbCrLf + "File not found."; }
std::string MultiItemFileMissingMessage(const std::string& path) {
    return pix::ShownPath(path) + vbCrLf + vbCrLf + "The file can no longer be found.";
}
std::string LoadSalvagedQuestion(const std::string& path) { return "Load salvaged file " + pix::ShownPath(path) + "?"; }

}  // namespace pix::colour
