// Opening an icon or cursor file into the current container: the probe
// decides the entry (or hands the file to the multi-item manager), the
// entry is decoded into scratch pictures, and only a successful decode
// replaces the icon in the container and the editing area.
#include <vector>

#include "app/basWyGlobals.h"
#include "bitmap/basWyMain.h"
#include "bitmap/basWyMain_picbox.h"
#include "editor/shell/frmPixolune.h"
#include "iconfile/basICOaaa.h"
#include "platform/msgbox.h"
#include "platform/vb.h"

namespace {

// Holds the ten slash-separated fields of the text from ProbeIconFile. ParseProbe fills it, and
// both load methods below decide from it.
struct Probe {
    int kind = 0, usable = 0, chosen = 0, width = 0, height = 0;
    // In the text each count is followed by its depth (colours, bits, dataColours, dataBits), so
    // the order of these members is not the order of the fields.
    int32_t colours = 0, dataColours = 0;
    int16_t bits = 0, dataBits = 0;
    bool png = false;
};

// Cuts the text at each slash and reads the pieces by position: "1/2/0/32/32/256/8/256/8/0" gives
// kind 1, usable 2, chosen 0, 32 by 32, 256 colours at 8 bits in both pairs, and png false.
Probe ParseProbe(const std::string& text) {
    std::vector<std::string> f;
    size_t start = 0;
    for (;;) {
        const size_t slash = text.find('/', start);
        f.push_back(text.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    // A short text is padded with empty fields, which keeps the fixed indexes below within the
    // vector; fields past the tenth are dropped.
    f.resize(10);
    auto num = [&](int i) { return static_cast<int32_t>(vb::Val(f[i])); };
    Probe p;
    p.kind = num(0);
    p.usable = num(1);
    p.chosen = num(2);
    p.width = num(3);
    p.height = num(4);
    p.colours = num(5);
    p.bits = static_cast<int16_t>(num(6));
    p.dataColours = num(7);
    p.dataBits = static_cast<int16_t>(num(8));
    // Anything but "0" or an empty field counts as PNG.
    p.png = f[9] != "0" && !f[9].empty();
    return p;
}

// The test for five characters asks for at least one before the extension: "a.Cur" passes, a bare
// ".cur" does not.
bool IsCursorPath(const std::string& path) {
    return path.size() >= 5 && vb::UCase(path.substr(path.size() - 4)) == ".CUR";
}

// Both limits are themselves allowed: 8 and 128 pass, 7 and 129 do not.
bool SizeOutside(int w, int h) { return w < 8 || w > 128 || h < 8 || h > 128; }

}  // namespace

bool frmPixolune::LoadIconFile(const std::string& path, bool showMessages, bool forceList, int16_t fileType,
                               bool /*addToHistory*/) {
    const bool asCursor = fileType == 2 || IsCursorPath(path);
    ICONDIR dir{};
    std::vector<ICONDIRENTRY> entries;
    const Probe p = ParseProbe(basICOaaa::ProbeIconFile(path, dir, entries, asCursor, asCursor));
    const std::string invalid = path + "\n\nInvalid icon/cursor file.\n\n";
    // A PNG gets past this test even with kind 0 or no usable entry; it is dealt with below.
    if ((p.kind == 0 || p.usable == 0) && !p.png) {
        if (showMessages) pix::MsgBox(invalid, vbExclamation);
        return false;
    }
    // A single usable entry of kind 1 sets this by its size: 32 by 32 leaves it false, 256 by 256
    // makes it true. For kind 2 one usable entry is enough.
    bool listCondition = false;
    if (p.png) listCondition = true;
    else if (p.kind == 1 && p.usable == 1) listCondition = SizeOutside(p.width, p.height);
    else if (p.kind == 2 && p.usable >= 1) listCondition = true;
    if (forceList || (showMessages && listCondition)) {
        // The multi-item manager lets the user pick an item; until it is
        // part of the window the item the probe chose is loaded directly.
        if (OpenMultiItemManager) return OpenMultiItemManager(path, asCursor ? 2 : 1);
        // Reached with no manager set. A PNG of kind 0 that passed the first test is turned away
        // here.
        if (p.kind == 0 || SizeOutside(p.width, p.height)) {
            if (showMessages) pix::MsgBox(invalid, vbExclamation);
            return false;
        }
    }
    // listCondition goes on as isMultiItem, so it also decides whether the record keeps the item's
    // index.
    return LoadIconItem(path, p.chosen, asCursor, listCondition, showMessages);
}

bool frmPixolune::LoadIconItem(const std::string& path, int itemIndex, bool asCursor, bool isMultiItem,
                               bool showMessages) {
    ICONDIR dir{};
    std::vector<ICONDIRENTRY> entries;
    // The probe reads the directory again (and leaves the entry's header for the decoder).
    const Probe p = ParseProbe(basICOaaa::ProbeIconFile(path, dir, entries, asCursor, asCursor));
    // An index outside the directory fails without a message, even when messages are wanted.
    if (itemIndex < 0 || itemIndex >= static_cast<int>(entries.size())) return false;
    const ICONDIRENTRY& e = entries[static_cast<size_t>(itemIndex)];
    // The directory stores each side in one byte, where 0 means 256. Such an item is then refused
    // by the size test.
    const int w = e.bWidth == 0 ? 256 : e.bWidth, h = e.bHeight == 0 ? 256 : e.bHeight;
    if (SizeOutside(w, h)) {
        if (showMessages) pix::MsgBox(path + "\n\nInvalid icon/cursor file.\n\n", vbExclamation);
        return false;
    }
    int32_t colours = itemIndex == p.chosen ? p.colours : basICOaaa::GetEntryColorCount(entries, itemIndex, e.wBitCount);
    int16_t bits = itemIndex == p.chosen ? p.bits : static_cast<int16_t>(e.wBitCount);
    // A cursor's entry has its hot spot where an icon's has planes and bit count, so the chosen
    // item takes the figures the probe read from the data.
    if (asCursor && itemIndex == p.chosen) {
        colours = p.dataColours;
        bits = p.dataBits;
    }
    // A depth other than 1, 4 or 8 is derived from the palette: 16 colours give 4 bits. Other
    // counts leave it as it was.
    if (colours > 0 && bits != 1 && bits != 4 && bits != 8) {
        if (colours == 2) bits = 1;
        else if (colours == 16) bits = 4;
        else if (colours == 256) bits = 8;
    }

    // Decode into scratch pictures: the icon in the container stays as it
    // is until the decode has succeeded.
    pix::forms::HourglassGuard hourglass;
    basWyMain::ResetPicBox(Edit.picImageTemp, w, h);
    basWyMain::ResetPicBox(Edit.picMaskTemp, w, h);
    // gAlphaValues is shared by the whole editor, so a copy is kept to put back if the decode
    // fails.
    pix::ByteGrid alphaBefore = gAlphaValues;
    const bool decoded = basICOaaa::LoadIconEntry(path, Edit.picImageTemp, Edit.picMaskTemp, dir, entries, itemIndex,
                                                  true, false, 2, 1, asCursor ? 2 : 1, 0, 0);
    if (!decoded) {
        gAlphaValues = std::move(alphaBefore);
        Edit.picImageTemp.ClearPicture();
        Edit.picMaskTemp.ClearPicture();
        if (showMessages) pix::MsgBox(path + "\nFailed to load this file", vbExclamation);
        return false;
    }

    // Commit: the record, the editing area and the container.
    ContainerRecord& r = Containers[CurrentContainer];
    // Starting from a blank record keeps fields of the previous icon from surviving into this one.
    r = ContainerRecord{};
    r.Index = CurrentContainer;
    r.HasIcon = true;
    r.Source = asCursor ? "CUR file" : "ICO file";
    r.Width = static_cast<int16_t>(w);
    r.Height = static_cast<int16_t>(h);
    r.ColorCount = colours;
    r.BitCount = bits;
    // 32 bits stand only if the alpha grid fits the picture: a width of 32 needs an upper bound of
    // 31. Otherwise the icon becomes 24 bits without alpha.
    if (r.BitCount == 32 && gAlphaValues.ubound1() != w - 1) r.BitCount = 24;
    r.HasAlpha = r.BitCount == 32;
    r.DataColorCount = itemIndex == p.chosen ? p.dataColours : colours;
    r.DataBitCount = itemIndex == p.chosen ? p.dataBits : bits;
    r.FileSpec = path;
    r.IsMultiItem = isMultiItem;
    r.ItemIndex = static_cast<int16_t>(isMultiItem ? itemIndex : 0);
    r.IsCursor = asCursor;
    if (asCursor) {
        // A hot spot outside the picture falls back to 0: at a width of 32, 31 is kept and 32
        // becomes 0.
        r.HotspotX = static_cast<int16_t>(e.wPlanes > w - 1 ? 0 : e.wPlanes);
        r.HotspotY = static_cast<int16_t>(e.wBitCount > h - 1 ? 0 : e.wBitCount);
    }
    // The targets take the new size before the scratch pictures are copied into them.
    ResizeContainerPictures(w, h);
    ResizeEditBuffers(w, h);
    basWyMain::CopyPic(Edit.picImageTemp, Edit.picImage);
    basWyMain::CopyPic(Edit.picMaskTemp, Middle.picMask.Surface());
    Edit.picImageTemp.ClearPicture();
    Edit.picMaskTemp.ClearPicture();
    // If the alpha cannot be saved, the icon stays loaded but is treated as having none, and the
    // method still returns true.
    if (ContainerAlpha.AllocContainerAlpha(CurrentContainer, r, gAlphaValues, false) && r.HasAlpha &&
        !ContainerAlpha.SaveAlphaToContainer(CurrentContainer, r, gAlphaValues)) {
        if (showMessages) pix::MsgBox("Failed to copy the Alpha Channel values to record.\n", vbExclamation);
        r.HasAlpha = false;
        basWyMain::ResetAlphaValues();
    }
    ChooseZoomFactor();
    ComposePreview();
    CommitEditingAreaToContainer();
    MarkCurrentAndRefresh();
    if (r.HasAlpha) BlinkAlphaIndicator();
    return true;
}
