/*
 * Shows one item of an icon file as its directory entry and its bitmap header each describe it,
 * previews it by the reading chosen, and can save it as a single-icon file. The first activation
 * runs LoadFileList, which reads the file through ReadIconHeader, lists the item through
 * FillEntryList and draws it through lisIcons_Click; choosing another reading repeats this from
 * the bytes held. FileBytes is the shared source, with EntryBytes as spans into it, and Busy keeps
 * control events from re-entering the load. Salvage copies the item's bytes or encodes the
 * pictures last drawn, then reports through gFileSpec and gDialogCancelled.
 */
#include "iconfile/frmWyHeaderDiff.h"

#include <algorithm>

#include "app/basWyGlobals.h"
#include "app/clsWyDialog.h"
#include "bitmap/basWyMain.h"
#include "bitmap/basWyMain_picbox.h"
#include "iconfile/basICOaaa.h"
#include "iconfile/ico_parts.h"
#include "iconfile/ico_reader.h"
#include "platform/answer_within.h"
#include "platform/paths.h"
#include "platform/bytes.h"
#include "platform/fileio.h"
#include "platform/forms/control_style.h"
#include "platform/forms/escape_key.h"
#include "platform/msgbox.h"
#include "platform/reason_text.h"

namespace {
using win::kGrey;
constexpr win::COLORREF kDarkBlue = 0x800000;
constexpr win::COLORREF kBlue = 0xFF0000;
using win::kDarkGrey;
using win::kWhite;

std::string ColourText(int32_t n) { return n < 1 ? std::string("True") : std::to_string(n); }
// The three readings, as their option buttons name them.
constexpr const char* kReadings[3] = {"Directory", "Bitmap header", "Header depth only"};
}  // namespace

frmWyHeaderDiff::frmWyHeaderDiff() : Form("frmWyHeaderDiff") {
    for (int i = 0; i < 3; ++i) {
        // The button index is the number of the reading, which Base() returns and the rest of the
        // window passes on as base: 0 takes its size and depth from the directory entry, 1 and 2
        // from the bitmap header.
        auto& o = optBase.Load(i, *this, "optBase");
        o.SetCaption(kReadings[i]);
        o.Click = [this, i] { optBase_Click(i); };
    }
    const char* enq[5] = {"Directory", "Header", "Actual", "Color", "BPP"};
    for (int i = 0; i < 5; ++i) lblEnquiry.Load(i, fraEnquiry, "lblEnquiry").SetCaption(enq[i]);
    cmdExit.Click = [this] { cmdExit_Click(); };
    cmdSalvage.Click = [this] { cmdSalvage_Click(); };
    lisTitles.Click = [this] { lisTitles_Click(); };
    lisIcons.Click = [this] { lisIcons_Click(); };
}

frmWyHeaderDiff::~frmWyHeaderDiff() = default;

int32_t frmWyHeaderDiff::Base() const {
    for (int i = 0; i < 3; ++i)
        if (optBase[i].Value()) return i;
    return 0;
}

void frmWyHeaderDiff::Form_Load() {
    pix::forms::CancelWithEscape(*this, {&cmdExit});
    // While Busy is true, optBase_Click and lisIcons_Click return at once, so setting controls
    // from code does not start a load.
    Busy = true;
    FirstActivation = true;
    // Cancelled is the assumed outcome; cmdSalvage_Click clears it once a file has been written.
    gDialogCancelled = true;
    SetCaption("Header Entry Diff");
    SetBorderStyle(3);
    SetControlBox(false);
    // Down to the buttons and a margin below them, no more.
    SetSizeTwips(4695, 4110);
    SetBackColor(kGrey);

    lblRemarks.SetCaption("Read the entry by:");
    lblRemarks.Move(8, 8, 150, 16);
    optBase[0].Move(8, 26, 82, 18);
    optBase[1].Move(90, 26, 96, 18);
    optBase[2].Move(186, 26, 124, 18);
    optBase[0].SetValue(true);
    pix::forms::SetControlForeColor(optBase[0], kBlue);
    pix::forms::SetControlBold(lisTitles, true);
    pix::forms::SetControlForeColor(lisTitles, kDarkGrey);
    pix::forms::SetControlBold(lisIcons, true);
    lisTitles.Move(8, 48, 295, 20);
    lisIcons.Move(8, 68, 295, 22);
    const std::vector<int> stops = {30, 90, 165};
    lisTitles.SetTabStops(stops);
    lisIcons.SetTabStops(stops);
    lisTitles.AddItem("#\tBPP\tColors\tSize");
    lblIconInFile.Move(8, 98, 130, 130);
    lblIconInFile.SetCaption("");
    pix::forms::SetControlBackColor(lblIconInFile, kWhite);
    picIconInFile.SetBorderStyle(0);
    picIconInFile.SetBackColor(0xFFFFFF);
    // In its frame from the start: left at the size it was made with, the
    // blank preview would lie over the lists and captions until an entry is
    // drawn, and a box that comes first would show the window so.
    PlacePreview(32, 32);
    picImageX.SetVisible(false);
    picMaskX.SetVisible(false);
    fraEnquiry.SetCaption("");
    fraEnquiry.Move(146, 94, 158, 136);
    lblEnquiry[3].Move(74, 16, 44, 16);
    lblEnquiry[4].Move(118, 16, 38, 16);
    // Laid out in pairs, colour then bit depth, so row r uses elements 2r and 2r + 1: the third
    // row takes 4 and 5 and lands at y = 100.
    pix::forms::Label* values[6] = {&lblIDEColor, &lblIDEBPP, &lblBIHColor, &lblBIHBPP, &lblActualColor, &lblActualBPP};
    for (int r = 0; r < 3; ++r) {
        lblEnquiry[r].Move(4, 40 + r * 30, 70, 16);
        values[2 * r]->Move(74, 40 + r * 30, 44, 16);
        values[2 * r + 1]->Move(118, 40 + r * 30, 38, 16);
    }
    for (auto* v : values) v->SetForeColor(kDarkBlue);
    cmdSalvage.SetCaption("Salvage");
    cmdSalvage.SetToolTipText("Save the entry, read as chosen above, to a single-icon file");
    cmdSalvage.Move(8, 240, 100, 26);
    cmdExit.SetCaption("Exit");
    cmdExit.Move(204, 240, 100, 26);
    pix::forms::SetControlBold(cmdSalvage, true);
    pix::forms::SetControlBold(cmdExit, true);
    CenterOnScreen();
    SaveDialog = std::make_unique<clsWyDialog>();
    Busy = false;
}

void frmWyHeaderDiff::Form_Activate() {
    if (!FirstActivation) return;
    EntryIndex = gMultiItemIndex;
    Busy = true;
    optBase[0].SetValue(true);
    Busy = false;
    ClearInfoLabels();
    picIconInFile.Surface().ClearPicture();
    // Cleared before the load, since LoadFileList can put up a message box and the window may be
    // activated again around it; that must not start a second load.
    FirstActivation = false;
    LoadFileList(gFileSpec);
}

void frmWyHeaderDiff::Form_Unload(bool&) {
    SaveDialog.reset();
    DirEntries.clear();
    // These are spans into FileBytes, so they go before the bytes they point to.
    EntryBytes.clear();
    FileBytes.clear();
    IdeWidth.clear(), IdeHeight.clear(), BihWidth.clear(), BihHeight.clear();
    IdeColors.clear(), IdeBitCount.clear(), BihColors.clear(), BihBitCount.clear();
}

void frmWyHeaderDiff::cmdExit_Click() { Unload(); }

void frmWyHeaderDiff::ClearInfoLabels() {
    for (auto* v : {&lblIDEColor, &lblIDEBPP, &lblBIHColor, &lblBIHBPP, &lblActualColor, &lblActualBPP})
        v->SetCaption("");
}

// With read true the file is read afresh; with read false the list is rebuilt from the bytes
// already held, as when another reading is chosen. A failed read leaves Busy set, so the option
// buttons stay without effect.
void frmWyHeaderDiff::LoadFileList(const std::string& path, bool read) {
    Busy = true;
    picIconInFile.Surface().ClearPicture();
    picIconInFile.Refresh();
    lisIcons.Clear();
    ClearInfoLabels();
    cmdSalvage.SetEnabled(false);
    std::string why;
    if (read ? !ReadIconHeader(path) : DirHeader.idCount < 1) {
        why = ReadFailure;  // empty list; only Exit acts
    } else {
        FillEntryList();
        // lisIcons_Click returns while Busy is set, so the flag has to drop before the call.
        Busy = false;
        if (lisIcons.ListCount() > 0) {
            lisIcons_Click();
            return;
        }
        why = "The file has no item " + std::to_string(int32_t{EntryIndex} + 1) + ".";
    }
    pix::MsgBox(pix::ShownPath(path) + vbCrLf + vbCrLf + "No icon retrieved." + vbCrLf + why, vbExclamation);
}

bool frmWyHeaderDiff::ReadIconHeader(const std::string& path) {
    // A failed read drops whatever had been stored and sets the count to 0, so a later call with
    // read false would end in the same message instead of listing leftovers.
    auto fail = [this](std::string why) {
        DirEntries.clear();
        EntryBytes.clear();
        FileBytes.clear();
        DirHeader.idCount = 0;
        ReadFailure = pix::ReasonSentence(std::move(why));
        return false;
    };
    ReadFailure.clear();
    EntryBytes.clear();
    // The parts of the file its readers look at (its header, directory and
    // items, not what lies after them), at most as large as the icon readers
    // take a file; the entries are drawn from these bytes.
    // Read off the window's thread, within the one limit.
    struct Parts {
        pix::Bytes bytes;
        std::string why;  // when there are none: why, unless the file is empty
    };
    // The lambda works on its own copy of the path and returns its result by value, touching no
    // member of the window, so it depends on nothing here should it outlast the limit.
    pix::Known<Parts> read = pix::AnswerWithin<Parts>({path, [path] {
        Parts parts;
        parts.bytes = ico::ReadIconFileParts(path).bytes;
        if (parts.bytes.empty()) {
            // No parts: a file that cannot be read, is too large, or is empty
            // (which the directory's reader says).
            const std::string why = pix::WhyNotReadable(path);
            const int64_t size = pix::FileSizeOf(path);
            if (!why.empty()) parts.why = "the file cannot be read: " + why;
            else if (size > static_cast<int64_t>(ico::kMaxIconFileBytes))
                parts.why = "the file is larger than an icon file can be";
            else if (size != 0)
                parts.why = "the file cannot be read";
        }
        return parts;
    }});
    if (!read.IsKnown()) return fail("the file did not answer within a second");
    if (!read.Value().why.empty()) return fail(read.Value().why);
    std::vector<uint8_t>& file = FileBytes;
    file = std::move(read.Value().bytes);
    auto directory = ico::ReadDirectory(file);
    if (!directory) return fail(directory.reason());
    DirHeader = directory->dir;
    if (DirHeader.idType != 1) return fail("the file holds cursors; this window reads icon files only");
    DirEntries = std::move(directory->entries);
    // Each entry's bytes as far as the file holds them: an entry that says
    // it runs past the end, or is empty, is still read from its place; one
    // whose size field says less than it is drawn from is all of that.
    const size_t n = DirEntries.size();
    EntryBytes.assign(n, {});
    for (size_t i = 0; i < n; ++i) {
        const uint64_t off = static_cast<uint32_t>(DirEntries[i].dwImageOffset);
        const uint64_t len = static_cast<uint32_t>(DirEntries[i].dwBytesInRes);
        // An offset at or past the end leaves this entry's span empty, which SalvageRawEntry later
        // refuses.
        if (off >= file.size()) continue;
        const uint64_t drawn = ico::ItemDataEnd(DirEntries[i], file.data() + off, file.size() - off, file.size()) - off;
        // In a file of 1000 bytes, an entry at 900 that claims 500 gets the 100 that exist; one at
        // 100 that claims 40 but is drawn from 80 gets 80.
        EntryBytes[i] = std::span<const uint8_t>(file.data() + off, std::min<uint64_t>(std::max(len, drawn), file.size() - off));
    }
    return true;
}

// True only if the whole header lies in the file, which is what lets FillEntryList read from the
// entry's offset without a check of its own.
bool frmWyHeaderDiff::HasBitmapHeader(size_t k) const {
    const ICONDIRENTRY& e = DirEntries.at(k);
    return ico::KindOf(FileBytes, e) == ico::EntryKind::Bitmap &&
           pix::InRange(FileBytes.size(), static_cast<uint32_t>(e.dwImageOffset), ico::kInfoHeaderSize);
}

// An empty result means the entry can be tried as a bitmap. The Bitmap case in the switch is
// reached only when the header does not lie wholly in the file, since a whole one has returned
// above.
std::string frmWyHeaderDiff::EntryFault(size_t k) const {
    if (HasBitmapHeader(k)) return "";
    const ICONDIRENTRY& e = DirEntries.at(k);
    const std::string item = "item " + std::to_string(k + 1);
    switch (ico::KindOf(FileBytes, e)) {
        case ico::EntryKind::Invalid: return pix::ReasonSentence(ico::InvalidEntryReason(FileBytes, e, k));
        case ico::EntryKind::Bitmap:
            return pix::ReasonSentence(item + " cannot be drawn: bitmap header outside the file");
        case ico::EntryKind::Png: break;
    }
    // A PNG item: why the reader cannot draw it, if it cannot.
    ico::ImageRecord record;
    const pix::Status read = ico::DecodeIconEntry(FileBytes, k, ico::OpenOptions{}, record);
    if (!read) return pix::ReasonSentence(read.reason());
    if (record.Skipped) return pix::ReasonSentence(item + " cannot be drawn: " + record.skipReason);
    return pix::ReasonSentence(item + " is a PNG image; this window draws bitmap items only");
}

// The colour byte comes from the directory for both sets of values; only the bit count passed in
// differs between them.
int32_t frmWyHeaderDiff::GetEntryColorCount(int32_t index, int16_t bitCount) const {
    return ico::EntryColorCount(DirEntries.at(static_cast<size_t>(index)).bColorCount, bitCount);
}

// Fills the size and depth arrays for every item but lists just the one asked for, so lisIcons
// ends with one row or none. Indexing DirEntries up to idCount relies on the directory reader
// giving that many entries.
void frmWyHeaderDiff::FillEntryList() {
    if (DirHeader.idCount < 1) return;
    lisIcons.Clear();
    picIconInFile.Surface().ClearPicture();
    picImageX.Surface().ClearPicture();
    picMaskX.Surface().ClearPicture();
    cmdSalvage.SetEnabled(false);
    const size_t n = static_cast<size_t>(DirHeader.idCount);
    for (auto* a : {&IdeWidth, &IdeHeight, &IdeBitCount, &BihBitCount}) a->assign(n, 0);
    BihWidth.assign(n, 0);
    BihHeight.assign(n, 0);
    IdeColors.assign(n, 0);
    BihColors.assign(n, 0);
    const bool asked = EntryIndex >= 0 && static_cast<size_t>(EntryIndex) < n;
    // An item without a bitmap header is read by its directory entry alone.
    const bool header = asked && HasBitmapHeader(static_cast<size_t>(EntryIndex));
    // Readings 1 and 2 need a bitmap header, so they are disabled for an item without one, and a
    // choice left on them falls back to the directory.
    for (int i = 1; i < 3; ++i) optBase[i].SetEnabled(!asked || header);
    if (asked && !header && Base() != 0) {
        // Keeps optBase_Click from reloading in the middle of this fill; the flag drops again at
        // the end.
        Busy = true;
        optBase[0].SetValue(true);
    }
    const int32_t base = Base();
    for (size_t i = 0; i < n; ++i) {
        const ICONDIRENTRY& e = DirEntries[i];
        IdeWidth[i] = e.bWidth;
        IdeHeight[i] = e.bHeight;
        IdeBitCount[i] = e.wBitCount;
        IdeColors[i] = GetEntryColorCount(static_cast<int32_t>(i), e.wBitCount);
        if (HasBitmapHeader(i)) {
            const uint8_t* d = FileBytes.data() + static_cast<uint32_t>(e.dwImageOffset);
            const win::BITMAPINFOHEADER h = ico::ReadInfoHeader(d);
            BihWidth[i] = h.biWidth;
            // An icon's bitmap header counts the colour rows and the mask rows together: a
            // biHeight of 64 is an item 32 high.
            BihHeight[i] = h.biHeight / 2;
            // Byte 14 is the low byte of biBitCount, which follows three 4-byte fields and one
            // 2-byte field.
            BihBitCount[i] = d[14];
            BihColors[i] = GetEntryColorCount(static_cast<int32_t>(i), BihBitCount[i]);
        }
        if (static_cast<int32_t>(i) == EntryIndex) {
            // Readings 1 and 2 list the same header values; they part ways in the base handed to
            // the loader and in how salvage writes the item.
            const bool ide = base == 0;
            const int32_t colours = ide ? IdeColors[i] : BihColors[i];
            const std::string colourText = colours < 1 ? "True-Color" : std::to_string(colours) + "-Color";
            // lisIcons_Click reads the item number back from the text before the first tab, so
            // that column must stay first and numeric.
            lisIcons.AddItem(std::to_string(i + 1) + "\t" + std::to_string(ide ? IdeBitCount[i] : BihBitCount[i]) +
                             "-BPP\t" + colourText + "\t" + std::to_string(ide ? IdeWidth[i] : BihWidth[i]) + " x " +
                             std::to_string(ide ? IdeHeight[i] : BihHeight[i]));
        }
    }
    Busy = true;
    if (lisIcons.ListCount() > 0) {
        lisIcons.SetListIndex(0);
        cmdSalvage.SetEnabled(header);
    }
    Busy = false;
}

void frmWyHeaderDiff::optBase_Click(int) {
    if (Busy || lisIcons.ListCount() == 0) return;
    // The item listed again by the reading chosen, from the bytes read.
    LoadFileList(gFileSpec, false);
}

void frmWyHeaderDiff::PlacePreview(int32_t w, int32_t h) {
    // Centres the box on its label: 32 x 32 on the 130 x 130 label at 8, 98 lands at 57, 147.
    picIconInFile.MoveBox(lblIconInFile.Left() + (lblIconInFile.Width() - w) / 2,
                          lblIconInFile.Top() + (lblIconInFile.Height() - h) / 2, w, h);
    picIconInFile.ZOrderFront();
}

// The title list only serves as column heads, so a row picked in it is unselected again.
void frmWyHeaderDiff::lisTitles_Click() {
    for (int i = 0; i < lisTitles.ListCount(); ++i)
        if (lisTitles.Selected(i)) lisTitles.SetSelected(i, false);
}

// Works out by elimination why a reading failed: first the size, then the depth, and what is left
// is put down to missing data. The tests therefore have to keep step with what
// basICOaaa::ReadIconEntry accepts, or the last sentence names the wrong cause.
std::string frmWyHeaderDiff::UnreadableEntryText(int32_t base, int32_t w, int32_t h, int32_t bits, int32_t colours) {
    const std::string reading = base == 0 ? "the directory entry" : "the bitmap header";
    // A side of 0 in a directory entry stands for 256; in a bitmap header it is 0.
    const auto side = [base](int32_t v) { return std::to_string(base == 0 && v == 0 ? 256 : v); };
    const std::string size = side(w) + " x " + side(h);
    if (!(w == h && (w == 16 || w == 24 || w == 32 || w == 48)))
        return "As " + reading + " gives it, the item is " + size +
               "; this window draws items of 16 x 16, 24 x 24, 32 x 32 and 48 x 48 only.";
    // With a colour count the count is tested, otherwise the bit depth: 0 colours at 16 bits is
    // refused, while 16 colours passes whatever bits says.
    if (colours >= 1 ? colours != 2 && colours != 16 && colours != 256 : bits != 24 && bits != 32)
        return "As " + reading + " gives it, the item has " + std::to_string(bits) +
               " bits a pixel, which cannot be drawn.";
    return "Read as " + reading + " gives it (" + std::to_string(bits) + " BPP, " + size +
           "), the item needs more data than the file holds for it.";
}

bool frmWyHeaderDiff::DrawsOnBase(int32_t k, int32_t base, pix::PictureBox& image, pix::PictureBox& mask) {
    const size_t uk = static_cast<size_t>(k);
    const int32_t w = base == 0 ? IdeWidth[uk] : BihWidth[uk], h = base == 0 ? IdeHeight[uk] : BihHeight[uk];
    // The sizes come from the file, so they are checked before the pictures are reset to them; a
    // directory size byte of 0 is refused here too.
    if (w <= 0 || h <= 0 || w > 256 || h > 256) return false;
    basWyMain::ResetPicBox(image, w, h);
    basWyMain::ResetPicBox(mask, w, h);
    // Drawn from the bytes the window lists, not from the file read again.
    return basICOaaa::ReadIconEntry(FileBytes, image, mask, DirHeader, DirEntries, k, true, true, base, 1, 1, 0, 0)
        .ok();
}

std::string frmWyHeaderDiff::ReadingAdvice(int32_t k, int32_t base, bool& othersDraw) {
    // Each other reading is tried on pictures of its own; the program-wide
    // alpha grid the loader fills is left as it was.
    pix::ByteGrid alpha = basWyMain::gAlphaValues;
    pix::PictureBox image, mask;
    std::vector<std::string> drawing;
    for (int32_t other = 0; other < 3; ++other)
        if (other != base && DrawsOnBase(k, other, image, mask))
            drawing.push_back(std::string("\"") + kReadings[other] + "\"");
    basWyMain::gAlphaValues = std::move(alpha);
    othersDraw = !drawing.empty();
    if (drawing.empty()) return "No other reading draws it either.";
    std::string names = drawing[0];
    if (drawing.size() == 2) names += " or " + drawing[1];
    return "Read by " + names + " it is drawn: choose " + (drawing.size() == 2 ? "one of them" : "it") + " above.";
}

// Shows the listed item by the current reading, with three outcomes: an entry that is no usable
// bitmap, one this reading cannot draw, and a drawn preview. Busy stays set throughout, message
// boxes included, so clicks in the meantime do nothing.
void frmWyHeaderDiff::lisIcons_Click() {
    if (lisIcons.ListIndex() < 0 || Busy) return;
    Busy = true;
    ClearInfoLabels();
    const std::string line = lisIcons.List(lisIcons.ListIndex());
    const std::string number = line.substr(0, line.find('\t'));
    const int32_t k = std::stoi(number) - 1;
    const size_t uk = static_cast<size_t>(k);
    const int32_t base = Base();
    int32_t w, h, D;
    if (base == 0) {
        w = IdeWidth[uk], h = IdeHeight[uk], D = IdeBitCount[uk];
    } else {
        w = BihWidth[uk], h = BihHeight[uk], D = BihBitCount[uk];
    }
    // What the directory entry and the bitmap header say is shown even when
    // the picture cannot be drawn by this reading.
    const auto showReadings = [&] {
        lblIDEColor.SetCaption(ColourText(IdeColors[uk]));
        // A colour count of 2, 16 or 256 implies 1, 4 or 8 bits, so 16 colours with a directory
        // depth of 8 shows 8 with a question mark. For other counts the depth of the current
        // reading is the yardstick: a directory depth of 24 is marked when the header reading
        // gives 32.
        int32_t implied = D;
        switch (IdeColors[uk]) {
            case 2: implied = 1; break;
            case 16: implied = 4; break;
            case 256: implied = 8; break;
            default: break;
        }
        lblIDEBPP.SetCaption(std::to_string(IdeBitCount[uk]) + (IdeBitCount[uk] != implied ? "   (?)" : ""));
        if (!HasBitmapHeader(uk)) return;
        lblBIHColor.SetCaption(ColourText(BihColors[uk]));
        lblBIHBPP.SetCaption(std::to_string(BihBitCount[uk]));
    };
    if (const std::string fault = EntryFault(uk); !fault.empty()) {
        // Nothing to read as a bitmap: the window shows what the directory
        // entry says, no picture, and offers no salvage.
        picIconInFile.Surface().ClearPicture();
        picIconInFile.Refresh();
        showReadings();
        cmdSalvage.SetEnabled(false);
        pix::MsgBox(pix::ShownPath(gFileSpec) + vbCrLf + vbCrLf + fault + vbCrLf +
                        "No reading draws it; the window shows what its directory entry says.",
                    vbExclamation);
        Busy = false;
        return;
    }
    bool loaded = false;
    {
        pix::forms::HourglassGuard hourglass;
        // The hidden pictures keep what is loaded here; SalvageDecodedEntry later writes from
        // them, not from the file's bytes.
        loaded = DrawsOnBase(k, base, picImageX.Surface(), picMaskX.Surface());
    }
    if (!loaded) {
        // The window shows what it could read: the entry's readings, and no
        // picture (neither a half-drawn one nor the one shown before).
        picIconInFile.Surface().ClearPicture();
        picIconInFile.Refresh();
        showReadings();
        bool othersDraw = false;
        const std::string advice = ReadingAdvice(k, base, othersDraw);
        // A re-encoding salvage has no decoded picture to write, and an item
        // that no reading draws has nothing to salvage at all.
        if (base == 2 || !othersDraw) cmdSalvage.SetEnabled(false);
        pix::MsgBox(pix::FileRefusal(gFileSpec, "Unable to get item " + number + ".",
                                     UnreadableEntryText(base, w, h, D, base == 0 ? IdeColors[uk] : BihColors[uk])) +
                        vbCrLf + advice,
                    vbOKOnly);
        lisIcons.SetListIndex(lisIcons.ListIndex());
        Busy = false;
        return;
    }
    pix::PictureBox& target = picIconInFile.Surface();
    target.ClearPicture();
    PlacePreview(w, h);
    if (D >= 32) {
        basICOaaa::DrawAlphaPreview(picMaskX.Surface(), picImageX.Surface(), target, 0xFFFFFF);
    } else {
        // The mask is ANDed first to clear the pixels the image will fill; the other way round
        // would blank them.
        win::BitBlt(target.hDC(), 0, 0, w, h, picMaskX.Surface().hDC(), 0, 0, win::SRCAND);
        win::BitBlt(target.hDC(), 0, 0, w, h, picImageX.Surface().hDC(), 0, 0, win::SRCINVERT);
    }
    target.PersistDrawing();
    picIconInFile.Refresh();
    picImageX.Surface().PersistDrawing();
    picMaskX.Surface().PersistDrawing();

    // The three readings.
    showReadings();
    // Classifies the colours of the drawn picture rather than a field of the file. A header depth
    // of 32 overrides a small class, so such an item is shown as true colour at 32 bits.
    const int32_t cls = basICOaaa::GetPictureColorClass(picImageX.Surface());
    if (cls < 1) {
        lblActualColor.SetCaption("True");
        lblActualBPP.SetCaption(BihBitCount[uk] == 32 ? "32" : "24");
    } else if (BihBitCount[uk] == 32) {
        lblActualColor.SetCaption("True");
        lblActualBPP.SetCaption("32");
    } else {
        lblActualColor.SetCaption(std::to_string(cls));
        lblActualBPP.SetCaption(std::to_string(basICOaaa::BitCountFromColors(cls)));
    }
    Busy = false;
}

// What is written depends on the reading: 0 and 1 copy the item's bytes under a rewritten
// directory entry, 2 encodes the drawn pictures anew. The returns before the write leave the
// window open, so the user can try again.
void frmWyHeaderDiff::cmdSalvage_Click() {
    if (lisIcons.ListIndex() < 0) return;
    lisIcons.SetFocus();
    if (DirHeader.idCount < 1) return;
    const int32_t index = EntryIndex;
    std::string fileName = basWyMain::ParsePath(gFileSpec, 5);
    if (!fileName.empty()) fileName = pix::FitName(fileName, "_X.ico");
    const std::string path =
        SaveDialog->ShowSave(this, fileName, "Icon files (*.ico)|*.ico|", "ico", false, "", 1, "", "Salvage");
    if (path.empty()) return;
    // Over an existing file the write asks the program's one replace
    // question (No its default); a new file is confirmed here.
    const pix::Known<pix::PathLook> there = pix::LookWithin(path);
    if (!there.IsKnown()) {
        pix::MsgBox(pix::FileDidNotAnswer(path) + " Nothing was written.", vbExclamation);
        return;
    }
    if (there.Value().CannotTell()) {
        pix::MsgBox(pix::FileCannotTellNothingWritten(path, there.Value()), vbExclamation);
        return;
    }
    if (there.Value().NotThere() &&
        pix::MsgBox(std::string("Salvage to ") + vbCrLf + vbCrLf + pix::ShownPath(path) + vbCrLf + vbCrLf + "Proceed?" +
                        vbCrLf,
                    vbYesNo + vbQuestion) == vbNo)
        return;
    const int32_t base = Base();
    SalvageFailure.clear();
    // SalvageRawEntry numbers its sources differently: base 0, the directory, becomes 2, and base
    // 1, the bitmap header, stays 1.
    const bool ok = base == 2 ? SalvageDecodedEntry(index, path) : SalvageRawEntry(index, path, base == 0 ? 2 : 1);
    if (ok) {
        // These globals are how the result leaves the window: not cancelled, and the salvaged file
        // as the current one.
        gDialogCancelled = false;
        gFileSpec = path;
    } else if (pix::LastWriteDeclined()) {
        // No to the replace question: nothing written, nothing more said.
        return;
    } else {
        pix::MsgBox(pix::FileRefusal(path, "Unable to salvage item " + std::to_string(index + 1) + " into this file.",
                                     SalvageFailure),
                    vbOKOnly);
        cmdSalvage.SetEnabled(false);
    }
    // Closes after a success and after a reported failure; a declined replacement has returned
    // above and keeps the window open.
    Unload();
}

// Copies the item's bytes unchanged and rewrites just its directory entry; basis 1 takes size and
// depth from the bitmap header, other values from the directory.
bool frmWyHeaderDiff::SalvageRawEntry(int32_t index, const std::string& path, int32_t basis) {
    pix::forms::HourglassGuard hourglass;
    if (index < 0 || static_cast<size_t>(index) >= DirEntries.size() ||
        static_cast<size_t>(index) >= IdeWidth.size())
        return false;
    const size_t i = static_cast<size_t>(index);
    const int32_t w = basis == 1 ? BihWidth[i] : IdeWidth[i];
    const int32_t h = basis == 1 ? BihHeight[i] : IdeHeight[i];
    const int32_t bits = basis == 1 ? BihBitCount[i] : IdeBitCount[i];
    // Each side is stored in one byte: 48 fits, while a header width of 300 is refused rather than
    // cut to 44.
    if (w < 0 || w > 255 || h < 0 || h > 255 || bits < 0 || bits > 255) {
        SalvageFailure = "a directory entry cannot hold this reading's size or bit count";
        return false;
    }
    // Without a whole bitmap header in the bytes the entry names there is
    // nothing to copy that a reader could use.
    if (EntryBytes[i].size() < ico::kInfoHeaderSize) {
        SalvageFailure = "the file holds no whole bitmap header where the entry points";
        return false;
    }
    ICONDIR dir;
    dir.idReserved = 0;
    dir.idType = 1;
    dir.idCount = 1;
    ICONDIRENTRY e = DirEntries[i];
    e.bWidth = static_cast<uint8_t>(w);
    e.bHeight = static_cast<uint8_t>(h);
    e.wBitCount = static_cast<int16_t>(bits);
    // The data follows the 6-byte header and the 16-byte entry. The size is that of the bytes
    // held, which may differ from the original field.
    e.dwImageOffset = 22;
    e.dwBytesInRes = static_cast<int32_t>(EntryBytes[i].size());
    pix::Bytes bytes;
    pix::ByteWriter out(bytes);
    ico::PutIconDir(out, dir);
    ico::PutDirEntry(out, e);
    bytes.insert(bytes.end(), EntryBytes[i].begin(), EntryBytes[i].end());
    const pix::Status written = pix::WriteFileAtomic(path, bytes);
    if (!written) SalvageFailure = written.reason();
    return written.ok();
}

// Relies on picImageX and picMaskX still holding the last drawing; lisIcons_Click disables salvage
// under reading 2 when the item did not draw. 32-bit output is asked for when the bitmap header's
// depth is 32.
bool frmWyHeaderDiff::SalvageDecodedEntry(int32_t index, const std::string& path) {
    bool as32 = static_cast<size_t>(index) < BihBitCount.size() && BihBitCount[static_cast<size_t>(index)] == 32;
    if (basICOaaa::SaveIconFromPictures(picImageX.Surface(), picMaskX.Surface(), path, as32)) return true;
    // A declined replacement returns without a reason, since cmdSalvage_Click then shows no
    // message.
    if (pix::LastWriteDeclined()) return false;
    SalvageFailure = "the icon could not be written";
    return false;
}
