// The common dialogs through the dialog seam: filters, returned paths, the
// save dialog's extension and replace question, colours and printers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/clsWyDialog.h"
#include "platform/vb.h"
#include "platform/paths.h"
#include "support/formdriver.h"
#include "support/msgbox_script.h"

using pix::test::DialogAnswer;
using pix::test::DialogScript;

namespace {

// Runs clsWyDialog with scripted answers in place of a user: a DialogScript hands out its answers
// in order and keeps the request made for each dialog. The script must therefore exist before the
// Show call, and afterwards the tests compare both the returned value and the recorded request.
// Name and colour arguments work in both directions, carrying the proposal in and the choice or
// the cancelled state out. Real files live in a TempDir that removes itself, and a Printers object
// replaces the installed printer list for as long as it lives.
struct TempDir {
    // mkdtemp writes the unique name over the six X characters, so the template has to be a
    // writable array. The final slash lets callers join a file name with a plain +.
    TempDir() {
        char tmpl[] = "/tmp/pixdlgXXXXXX";
        path = mkdtemp(tmpl);
        path += "/";
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    // The unnamed stream is destroyed at the end of its statement, which closes the file, so the
    // file is on disk before its path is returned.
    std::string touch(const std::string& name) {
        std::ofstream(path + name) << "x";
        return path + name;
    }
    std::string path;
};

// Printers for one test.
struct Printers {
    // The override gets the address of this object's own list, so the object must outlive the
    // calls that look up printers.
    explicit Printers(std::vector<std::string> p) : list(std::move(p)) { pix::SetInstalledPrintersOverride(&list); }
    // Clears the override instead of bringing back an earlier one, so two of these objects must
    // not overlap in one test.
    ~Printers() { pix::SetInstalledPrintersOverride(nullptr); }
    std::vector<std::string> list;
};

TEST(CommonDialogs, FilterConversionTreatsColonAndBarAlike) {
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // A closing bar adds no empty third pair to the icon and cursor case, and an empty filter
    // gives no pairs.
    struct Case {
        const char* filter;
        Pairs want;
    } cases[] = {
        {"Palette file (*.pal)|*.pal", {{"Palette file (*.pal)", "*.pal"}}},
        {"Palette file (*.pal):*.pal", {{"Palette file (*.pal)", "*.pal"}}},
        {"Icons|*.ico|Cursors|*.cur|", {{"Icons", "*.ico"}, {"Cursors", "*.cur"}}},
        {"Icons:*.ico|All:*.*", {{"Icons", "*.ico"}, {"All", "*.*"}}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(clsWyDialog::ConvertFilter(c.filter), c.want) << c.filter;
}

TEST(CommonDialogs, OpenReturnsTheScriptedPathWithoutNuls) {
    Printers none({});
    TempDir dir;
    std::string file = dir.touch("a.ICO");
    clsWyDialog dlg;
    // The length 5 is needed because a plain literal would end at its first NUL. The answer is the
    // path, a NUL and "junk", and what follows the NUL must not reach the caller.
    DialogScript script({DialogAnswer::FileChosen(file + std::string("\0junk", 5)),
                         DialogAnswer::Cancel(DialogAnswer::File)});
    // Eight bytes, five of name and three NULs, like a padded buffer; the request must carry the
    // five alone.
    std::string name = std::string("a.ICO\0\0\0", 8);
    std::string got = dlg.ShowOpen(nullptr, name, "Icons (*.ico)|*.ico|All|*.*", false, true, false, true, 2,
                                   dir.path, "", "", "Open Icon");
    EXPECT_EQ(got, file);
    EXPECT_EQ(name, file);
    ASSERT_EQ(script.fileRequests.size(), 1u);
    // r is read only before the next ShowOpen, because that call adds to the list it refers into.
    const pix::FileDialogRequest& r = script.fileRequests[0];
    EXPECT_EQ(r.fileName, "a.ICO");
    EXPECT_EQ(r.title, "Open Icon");
    EXPECT_EQ(r.initialDir, dir.path);
    EXPECT_EQ(r.filterIndex, 2);
    // The "*.*" type already lets every file through, so the two types stay two and none is
    // appended.
    ASSERT_EQ(r.filters.size(), 2u);
    EXPECT_EQ(r.filters[0].second, "*.ico");
    // A cancel gives "" in both; a file that is not there is not proposed.
    name = "start";
    EXPECT_EQ(dlg.ShowOpen(nullptr, name, "All|*.*", false, true, false, true, 1, dir.path), "");
    EXPECT_EQ(name, "");
    ASSERT_EQ(script.fileRequests.size(), 2u);
    EXPECT_EQ(script.fileRequests[1].fileName, "");
    // Fails if one of the two answers was left unused, that is, if a dialog did not come up.
    EXPECT_TRUE(script.done());
}

// Every open dialog offers all files after its own kinds, unless one of
// them lets every file through already; a save dialog does not.
TEST(CommonDialogs, OpenDialogsOfferAllFiles) {
    Printers none({});
    TempDir dir;
    clsWyDialog dlg;
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    const struct Case {
        bool save;
        const char* filter;
        Pairs want;
    } cases[] = {
        {false, "Icon files (*.ico)|*.ico|", {{"Icon files (*.ico)", "*.ico"}, {"All files (*)", "*"}}},
        {false, "(ico,cur)|*.ico;*.cur|(ico)|*.ico|",
         {{"(ico,cur)", "*.ico;*.cur"}, {"(ico)", "*.ico"}, {"All files (*)", "*"}}},
        {false, "(*.exe)|*.exe|(*.*)|*.*|", {{"(*.exe)", "*.exe"}, {"(*.*)", "*.*"}}},
        {false, "All files (*)|*|", {{"All files (*)", "*"}}},
        {true, "Icon files (*.ico)|*.ico|", {{"Icon files (*.ico)", "*.ico"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        // A new script for each case keeps its request at index 0. Cancelling is enough, since the
        // request is recorded whatever the answer.
        DialogScript script({DialogAnswer::Cancel(DialogAnswer::File)});
        std::string name;
        if (c.save) (void)dlg.ShowSave(nullptr, name, c.filter, "ico", true, "", 1, dir.path);
        else (void)dlg.ShowOpen(nullptr, name, c.filter, false, true, false, true, 1, dir.path);
        ASSERT_EQ(script.fileRequests.size(), 1u);
        EXPECT_EQ(script.fileRequests[0].filters, c.want);
    }
}

// Paths as long as the system takes (4,096 bytes), far beyond the 260 of
// another system: they go into the dialog and come back whole.
TEST(CommonDialogs, LongPathsGoInAndComeBackWhole) {
    Printers none({});
    TempDir dir;
    // Each round adds 201 bytes, a folder name of 200 being within the usual limit of 255. From
    // the 18 bytes of the temporary path, five rounds give 1,023 and the sixth gives 1,224, which
    // ends the loop.
    std::string deep = dir.path;
    while (deep.size() < 1100) deep += std::string(200, 'd') + "/";
    ASSERT_TRUE(pix::MakeFolders(deep));
    const std::string file = deep + "walk.ani";
    std::ofstream(file) << "x";
    clsWyDialog dlg;
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "open");
        DialogScript script({DialogAnswer::FileChosen(file)});
        // No box is scripted: saving over the existing file with the prompt flag set must still go
        // through without a question.
        pix::MsgBoxScript boxes;
        // The whole path goes in as the name with no initial folder given, so the dialog code
        // itself has to split it into folder and file name.
        std::string name = file;
        const std::string got = save ? dlg.ShowSave(nullptr, name, "(*.ani)|*.ani|", "ani", true)
                                     : dlg.ShowOpen(nullptr, name, "(*.ani)|*.ani|");
        EXPECT_EQ(got, file);
        EXPECT_TRUE(boxes.done());
        ASSERT_EQ(script.fileRequests.size(), 1u);
        EXPECT_EQ(script.fileRequests[0].fileName, "walk.ani");
        // WithSlash evens out a final slash, which the request may or may not carry.
        EXPECT_EQ(pix::WithSlash(script.fileRequests[0].initialDir), deep);
    }
}

// Every save dialog adds an extension to a name typed without one: its
// own, or, when the caller gives none, that of the file type chosen.
// A name typed without an extension takes that of the file type chosen; a
// name with a dot anywhere is written as typed, and the name the dialog
// proposed is written as the dialog showed it, in whatever folder.
TEST(CommonDialogs, SaveWithoutItsOwnExtensionTakesTheTypes) {
    Printers none({});
    TempDir dir;
    clsWyDialog dlg;
    // proposed, answered and want are relative to the temporary folder; type is the position of
    // the chosen file type, counted from 1.
    struct Case {
        const char* what;
        std::string proposed, answered;
        int type;
        std::string want;
    } cases[] = {
        {"first type", "lib_Group2_Multi.ico", "Group2_Multi", 1, "Group2_Multi.ico"},
        {"second type", "lib_Group2_Multi.ico", "Group2_Multi", 2, "Group2_Multi.png"},
        {"any file: as typed", "lib_Group2_Multi.ico", "Group2_Multi", 3, "Group2_Multi"},
        {"an extension typed", "lib_Group2_Multi.ico", "Group2.bmp", 1, "Group2.bmp"},
        {"a final dot typed", "lib_Group2_Multi.ico", "dot.", 1, "dot."},
        {"a leading dot typed", "lib_Group2_Multi.ico", ".ico", 1, ".ico"},
        {"the proposal taken", "lib_Group2_Multi.ico", "lib_Group2_Multi.ico", 1, "lib_Group2_Multi.ico"},
        {"a proposal without extension taken", "noext", "noext", 1, "noext"},
        {"taken in another folder", "noext", "sub/noext", 1, "sub/noext"},
        {"a proposal ending in a dot taken", "dot.", "dot.", 2, "dot."},
        {"a proposal changed", "noext", "noext2", 1, "noext2.ico"},
    };
    for (const Case& c : cases) {
        DialogScript script({DialogAnswer::FileChosen(dir.path + c.answered, c.type)});
        std::string name = dir.path + c.proposed;
        // The empty default extension leaves the choice to the type: 1 gives ico, 2 gives png and
        // 3, "*.*", gives nothing. "noext" equals the proposal and stays bare, even under sub/,
        // while "noext2" differs from it, has no dot and becomes "noext2.ico".
        EXPECT_EQ(dlg.ShowSave(nullptr, name, "(*.ico)|*.ico|(*.png)|*.png|All|*.*|", "", false), dir.path + c.want)
            << c.what;
    }
    // Two files that differ only in a final blank. Trimming the name anywhere on its way would
    // return the other file.
    const std::string blank = dir.touch("trail.ico ");
    dir.touch("trail.ico");
    DialogScript script({DialogAnswer::FileChosen(blank)});
    pix::MsgBoxScript boxes;
    std::string name = blank;
    EXPECT_EQ(dlg.ShowSave(nullptr, name, "Icons|*.ico", "ico", true), blank);
    EXPECT_TRUE(boxes.done());
    EXPECT_EQ(script.fileRequests[0].fileName, "trail.ico ");
}

TEST(CommonDialogs, SaveAddsExtensionAndAsksNothingOfANameTaken) {
    Printers none({});
    TempDir dir;
    std::string existing = dir.touch("old.ico");
    clsWyDialog dlg;
    {
        // No extension typed: the default one is added.
        DialogScript script({DialogAnswer::FileChosen(dir.path + "new")});
        // An empty name means nothing is proposed, so "new" counts as typed.
        std::string name;
        EXPECT_EQ(dlg.ShowSave(nullptr, name, "Icons|*.ico", "ico", true), dir.path + "new.ico");
    }
    {
        // An existing file is taken without a question: the write asks the
        // program's one question before it replaces the file.
        DialogScript script({DialogAnswer::FileChosen(existing)});
        pix::MsgBoxScript boxes;
        std::string name;
        EXPECT_EQ(dlg.ShowSave(nullptr, name, "Icons|*.ico", "ico", true, "", 1, "", "Save Icon"), existing);
        EXPECT_TRUE(boxes.done());
        // Checks the boxes that came up, besides the script having none left to answer.
        EXPECT_TRUE(boxes.shown().empty());
    }
    {
        // Without the prompt nothing is asked.
        DialogScript script({DialogAnswer::FileChosen(existing)});
        std::string name;
        EXPECT_EQ(dlg.ShowSave(nullptr, name, "Icons|*.ico", "ico", false), existing);
    }
}

TEST(CommonDialogs, ColourStartsWithCustomColoursAndCancelGivesMinusOne) {
    Printers none({});
    clsWyDialog dlg;
    // The answers are used in this order: the first ShowColor gets a colour, the second a cancel.
    DialogScript script({DialogAnswer::ColorChosen(0x00FF8040), DialogAnswer::Cancel(DialogAnswer::Color)});
    // Passed by reference: the value goes in as the dialog's starting colour and is overwritten by
    // the result.
    int32_t color = 0x123456;
    EXPECT_EQ(dlg.ShowColor(nullptr, color, true), 0x00FF8040);
    EXPECT_EQ(color, 0x00FF8040);
    ASSERT_EQ(script.colorRequests.size(), 1u);
    EXPECT_EQ(script.colorRequests[0].color, 0x123456u);
    EXPECT_TRUE(script.colorRequests[0].fullOpen);
    // Fifteen of the sixteen custom colours start white; the last one is checked apart.
    for (int i = 0; i < 15; ++i) EXPECT_EQ(script.colorRequests[0].customColors[i], 0xFFFFFFu) << i;
    EXPECT_EQ(script.colorRequests[0].customColors[15], 0xF0F0F0u);  // button face
    EXPECT_EQ(dlg.ShowColor(nullptr, color, false), -1);
    // A cancel overwrites the caller's variable too, so a caller that needs the former colour has
    // to keep a copy.
    EXPECT_EQ(color, -1);
}

TEST(CommonDialogs, NoPrinterIsReportedAtOnce) {
    Printers none({});
    clsWyDialog dlg;
    DialogScript script;  // any dialog would fail the test
    EXPECT_EQ(dlg.PrinterName(), "(No printer found)");
    // The call must return False before it opens a dialog, as the script holds no answer for one.
    EXPECT_FALSE(dlg.ShowPrinter(nullptr, 1, false, false, false, 0, 0, 0));
}

TEST(CommonDialogs, PrinterChoiceIsStoredOnlyForAnInstalledPrinter) {
    Printers two({"Office", "Lab"});
    clsWyDialog dlg;
    // Before a choice is made, the name shown is the first installed printer behind the word
    // "default", with a leading blank.
    EXPECT_EQ(dlg.PrinterName(), " default Office");
    pix::PrinterDialogAnswer lab;
    // Differs from the installed "Lab" in case only. The lookup ignores case: CurrentPrinter then
    // gives the installed spelling and PrinterName the one the dialog returned.
    lab.printerName = "LAB";
    lab.orientation = 2;
    lab.copies = 3;
    lab.paperSize = 9;
    pix::PrinterDialogAnswer ghost;
    ghost.printerName = "Ghost";
    DialogScript script({DialogAnswer::PrinterChosen(lab), DialogAnswer::PrinterChosen(ghost),
                         DialogAnswer::Cancel(DialogAnswer::Printer)});
    EXPECT_TRUE(dlg.ShowPrinter(nullptr, 2, false, true, true, 1, 2, 5));
    EXPECT_EQ(dlg.CurrentPrinter(), "Lab");
    EXPECT_EQ(dlg.PrinterName(), "LAB");
    EXPECT_EQ(dlg.Orientation(), 2);
    EXPECT_EQ(dlg.Copies(), 3);
    EXPECT_EQ(dlg.PaperSize(), 9);
    // The request shows the state before the choice: "Office" was still current, although "LAB" is
    // stored by now. The last three arguments arrive as print range 1, from page 2 to page 5.
    const pix::PrinterDialogRequest& r = script.printerRequests[0];
    EXPECT_EQ(r.printerName, "Office");
    EXPECT_EQ(r.orientation, 2);
    EXPECT_EQ(r.printRange, 1);
    EXPECT_EQ(r.fromPage, 2);
    EXPECT_EQ(r.toPage, 5);
    EXPECT_TRUE(r.disableSelection);
    // Not installed: False, nothing stored.
    EXPECT_FALSE(dlg.ShowPrinter(nullptr, 1, false, false, false, 0, 0, 0));
    EXPECT_EQ(dlg.PrinterName(), "LAB");
    // The third answer is a cancel, which gives False just as the printer that is not installed
    // did.
    EXPECT_FALSE(dlg.ShowPrinter(nullptr, 1, false, false, false, 0, 0, 0));
    EXPECT_TRUE(script.done());
}

}  // namespace
