// Where every file dialog opens and what it proposes, without a window:
// real folders made here (a Latin-1 name among them), system folders, the
// program's own folders, and the folders remembered by kind of file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/dialog_places.h"
#include "platform/paths.h"

namespace {

namespace fs = std::filesystem;
using namespace pix::dialogs;

// Checks the rules for where a file dialog opens and which name it proposes, against a real folder
// tree that SetUp builds before each test and TearDown removes. The tests go from single folders
// (Usable, IsSystemFolder) to the remembered folders in Places, then to ProposeFor, which gives
// folder and name together, and end with the helpers for names and filters. The home folder and
// the program's own folders are passed in as arguments, so results do not hang on the account that
// runs the tests. root_ has to be set first, because At builds its paths from it.
class DialogPlaces : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/pixplacesXXXXXX";
        root_ = mkdtemp(tmpl);
        // The byte E9 makes a name that is valid Latin-1 but not UTF-8. "gone" stays empty so that
        // a test can delete it with a plain remove.
        for (const char* d : {"home", "icons", "cursors", "settings", "temp", "program", "d\xe9", "gone"})
            fs::create_directories(At(d));
        std::ofstream(At("icons/app.ico")) << "x";
        std::ofstream(At("d\xe9/horse\xe9.ani")) << "x";
        std::ofstream(At("plain")) << "x";
        // The link's own path lies outside the system folders, so it is recognised only by
        // following it to its target.
        fs::create_directory_symlink("/usr/share", At("to-system"));
        // One of the three has no final slash, so comparing against these folders must not depend
        // on it.
        own_ = {At("settings/"), At("temp"), At("program/")};
    }
    // Write permission comes back before the removal, since entries of a read-only folder cannot
    // be deleted. Where a test made no such folder, the chmod fails without effect.
    void TearDown() override {
        ::chmod(At("readonly").c_str(), 0700);
        // remove_all deletes a symbolic link itself and does not follow it, so /usr/share is left
        // alone.
        fs::remove_all(root_);
    }
    std::string At(const std::string& name) const { return root_ + "/" + name; }
    std::string root_;
    OwnFolders own_;
};

TEST_F(DialogPlaces, WhichFoldersADialogMayOpenIn) {
    struct Case {
        const char* what;
        std::string folder;
        // True stands for Qt's dialog, false for the program's own picker. The last two cases ask
        // about the same folder and differ in this flag alone.
        bool qtShown;
        bool usable;
    };
    const Case cases[] = {
        {"a folder of the user's", At("icons"), true, true},
        {"the same with a final slash", At("icons/"), true, true},
        {"the settings folder", At("settings"), true, false},
        {"the temporary folder", At("temp/"), true, false},
        {"the program's folder", At("program"), true, false},
        {"a missing folder", At("nowhere"), true, false},
        {"a file", At("plain"), true, false},
        {"a relative path", "icons", true, false},
        {"nothing", "", true, false},
        {"the root", "/", true, false},
        {"the system's libraries", "/usr/lib", true, false},
        {"a link into a system folder", At("to-system"), true, false},
        {"a Latin-1 name, Qt's dialog", At("d\xe9"), true, false},
        {"a Latin-1 name, the program's own picker", At("d\xe9"), false, true},
    };
    for (const Case& c : cases) EXPECT_EQ(Usable(c.folder, own_, c.qtShown), c.usable) << c.what;

    // A folder the user cannot write to (root writes anywhere).
    fs::create_directories(At("readonly"));
    ::chmod(At("readonly").c_str(), 0500);
    // Mode 0500 lets the owner list and enter the folder but not write to it. Root passes such
    // permission checks, so the expectation holds for other users only.
    if (::geteuid() != 0) {
        EXPECT_FALSE(Usable(At("readonly"), own_, true));
    }
}

TEST_F(DialogPlaces, SystemFolders) {
    struct Case {
        const char* folder;
        bool system;
    };
    // Whole path parts are compared: /usr covers /usr/lib/x86_64-linux-gnu but not /usrlocal. /run
    // counts as system except below /run/media, where removable disks are mounted.
    const Case cases[] = {
        {"/", true},           {"/usr", true},          {"/usr/lib/x86_64-linux-gnu", true},
        {"/etc/xdg", true},    {"/opt/tool", true},     {"/var/lib", true},
        {"/proc/self", true},  {"/run/user/1000", true}, {"/run/media/u/stick", false},
        {"/home/u", false},    {"/usrlocal", false},    {"/tmp/x", false},
        {"/media/stick", false}, {"/mnt/disk", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsSystemFolder(c.folder), c.system) << c.folder;
}

TEST_F(DialogPlaces, TheFolderLastUsedForThatKindElseHome) {
    const std::string home = At("home");
    Places p;
    // Nothing used yet: the wanted folder when usable, else home.
    EXPECT_EQ(p.FolderFor({"ico"}, At("icons"), own_, true, home), At("icons"));
    EXPECT_EQ(p.FolderFor({"ico"}, "/usr/lib/x86_64-linux-gnu", own_, true, home), home);
    EXPECT_EQ(p.FolderFor({"pal"}, At("settings"), own_, true, home), home);
    EXPECT_EQ(p.FolderFor({}, "", own_, true, home), home);

    // The order of these three calls matters: "cur" is used twice and the later folder must win,
    // and "png" comes last so that the newest use of all is the folder deleted next.
    p.Remember({"ico", "cur"}, At("icons"));
    p.Remember({"cur"}, At("cursors"));
    p.Remember({"png"}, At("gone"));
    fs::remove(At("gone"));
    struct Case {
        const char* what;
        std::vector<std::string> kinds;
        std::string wanted, want;
    };
    // With {"ico", "cur"} the newer use decides, giving cursors over icons. An empty list means
    // any kind; its newest use is the deleted folder, and the answer is then home, not the next
    // older folder.
    const Case cases[] = {
        {"the kind's own folder", {"ico"}, "", At("icons")},
        {"the later of two uses", {"cur"}, "", At("cursors")},
        {"the latest of the dialog's kinds", {"ico", "cur"}, "", At("cursors")},
        {"a usable wanted folder comes first", {"cur"}, At("icons"), At("icons")},
        {"a wanted folder Qt cannot show", {"ico"}, At("d\xe9"), At("icons")},
        {"a kind never used", {"pal"}, "", home},
        {"a folder gone since", {"png"}, "", home},
        {"any kind: the last one used is gone", {}, "", home},
        {"a system folder wanted", {"ico"}, "/usr/share", At("icons")},
    };
    for (const Case& c : cases) EXPECT_EQ(p.FolderFor(c.kinds, c.wanted, own_, true, home), c.want) << c.what;
    // The program's own picker shows a Latin-1 folder.
    EXPECT_EQ(p.FolderFor({"ani"}, At("d\xe9"), own_, false, home), At("d\xe9"));
    // A file's own extension is remembered with the dialog's kinds.
    p.Remember({"ico", "cur"}, At("d\xe9"), "ani");
    // "ani" was not among the dialog's kinds and came in as the file's own extension, yet it finds
    // the folder again.
    EXPECT_EQ(p.FolderFor({"ani"}, "", own_, false, home), At("d\xe9"));
    EXPECT_EQ(p.FolderFor({}, "", own_, false, home), At("d\xe9"));
    p.Forget();
    // "ico" had two uses before Forget, so getting home here shows that they are gone.
    EXPECT_EQ(p.FolderFor({"ico"}, "", own_, true, home), home);
}

TEST_F(DialogPlaces, WhatADialogProposes) {
    const std::string home = At("home");
    Places p;
    struct Case {
        const char* what;
        std::string initialDir, fileName;
        // An open dialog proposes a name only if that file exists; a save dialog keeps the name
        // even when its folder is replaced, as "palette" with the settings folder shows.
        bool open;
        std::string folder, name;
    };
    const Case cases[] = {
        {"an icon's own folder and name", At("icons"), "app", false, At("icons"), "app"},
        {"a path names the folder", "", At("icons/app.ico"), false, At("icons"), "app.ico"},
        {"a library the system does not have", "", "/usr/lib/x86_64-linux-gnu/shell32.dll", true, home, ""},
        {"a file that is there", "", At("icons/app.ico"), true, At("icons"), "app.ico"},
        {"a file not there", At("icons"), "other.ico", true, At("icons"), ""},
        {"the settings folder", At("settings"), "palette", false, home, "palette"},
        {"nothing asked", "", "", false, home, ""},
        {"a name ending in a blank", At("icons"), "trail.ico ", false, At("icons"), "trail.ico "},
        {"Latin-1 bytes kept", "", At("d\xe9/horse\xe9.ani"), false, home, "horse\xe9.ani"},
        {"a name in brackets of a real file", At("icons"), "(Extracted).ico", false, At("icons"), "(Extracted).ico"},
    };
    for (const Case& c : cases) {
        // All cases share p. The third gives home although the first two opened in icons, so
        // making a proposal does not itself remember a folder.
        const Proposal got = ProposeFor(p, {"ico"}, c.initialDir, c.fileName, c.open, own_, true, home);
        EXPECT_EQ(got.folder, c.folder) << c.what;
        EXPECT_EQ(got.name, c.name) << c.what;
    }
}

TEST_F(DialogPlaces, NamesMadeFromASource) {
    struct Case {
        std::string source, base;
    };
    // Only the last extension goes: "a.tar.gz" gives "a.tar", and the leading dot of ".hidden"
    // starts none. Text in brackets without a folder is a label and gives no name, while the same
    // text behind a folder is a real file.
    const Case cases[] = {
        {"/home/u/icons/app.ico", "app"},
        {"/home/u/a.tar.gz", "a.tar"},
        {"/home/u/.hidden", ".hidden"},
        {"/home/u/trail.ico ", "trail"},
        {"/d\xe9/horse\xe9.ani", "horse\xe9"},
        {"Untitled", "Untitled"},
        {"(Extracted)", ""},
        {"(From ANI frame 1)", ""},
        {"(Orig size modified)", ""},
        {"/home/u/(Extracted)", "(Extracted)"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(BaseNameOf(c.source), c.base) << c.source;
}

// A file saved again as what it is: the proposal is its very name, which
// Enter in the dialog writes as it shows it, whatever the name ends in.
TEST_F(DialogPlaces, TheOwnNameOfAFileSavedAgain) {
    struct Case {
        std::string path, want;
    };
    // Unlike BaseNameOf, this keeps the extension, and with it the case, a final blank and even a
    // line break. A bare label still gives nothing.
    const Case cases[] = {
        {"/d/app.ico", "app.ico"},
        {"/d/trail.ico ", "trail.ico "},
        {"/d/walk.ani ", "walk.ani "},
        {"/d/APP.ICO", "APP.ICO"},
        {"/d/two\nlines.cur", "two\nlines.cur"},
        {"/d/noext", "noext"},
        {"/d/dot.", "dot."},
        {"/d/.ico", ".ico"},
        {"(Extracted)", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(OwnNameProposal(c.path), c.want) << c.path;
}

// The extension of the dialog's type goes only to a name typed without any
// dot; a dot anywhere keeps the name as typed.
TEST_F(DialogPlaces, OnlyANameTypedWithoutADotTakesTheTypesExtension) {
    // An empty name takes no extension either; adding one would make a file called ".ico".
    const std::pair<const char*, bool> cases[] = {
        {"new", true},       {"two words", true}, {"dot.", false}, {".ico", false},
        {"a.b", false},      {"trail.ico ", false}, {"", false},
    };
    for (const auto& [name, adds] : cases) EXPECT_EQ(TypedWithoutExtension(name), adds) << name;
}

TEST_F(DialogPlaces, ProposalsFitTheSystemAndTypesGiveTheirExtension) {
    // Over the system's 255 bytes: the name gives way before its extension,
    // or at its end when it has none; a name that fits is proposed whole,
    // as it is written.
    EXPECT_EQ(FittedProposal(std::string(250, 'g') + "_Multi"), std::string(250, 'g') + "_Mult");
    // 252 and 4 make 256 bytes, one too many, so one g goes and ".ico" stays. In the line before,
    // the name has no extension and loses its last letter instead.
    EXPECT_EQ(FittedProposal(std::string(252, 'g') + ".ico"), std::string(251, 'g') + ".ico");
    EXPECT_EQ(FittedProposal(std::string(253, 'n')), std::string(253, 'n'));
    EXPECT_EQ(FittedProposal("Group2_Multi.ico"), "Group2_Multi.ico");
    const std::vector<std::pair<std::string, std::string>> filters = {
        {"(*.ico)", "*.ico"}, {"(*.png;*.bmp)", "*.png;*.bmp"}, {"All", "*.*"}};
    // Types are counted from 1. The second lists two patterns and gives the first, "png"; "*.*"
    // and a position past the end give an empty string.
    EXPECT_EQ(ExtensionOfFilter(filters, 1), "ico");
    EXPECT_EQ(ExtensionOfFilter(filters, 2), "png");
    EXPECT_EQ(ExtensionOfFilter(filters, 3), "");
    EXPECT_EQ(ExtensionOfFilter(filters, 4), "");
}

TEST_F(DialogPlaces, KindsAndShownNames) {
    // Extensions are lowered and listed once, so "*.ICO" adds nothing after "*.ico", and "*.*" is
    // no kind. The order is that of first appearance.
    EXPECT_EQ(KindsOfFilter({{"Icon/cursor files", "*.ico;*.cur"}, {"Icon files", "*.ICO"}, {"All", "*.*"}}),
              (std::vector<std::string>{"ico", "cur"}));
    EXPECT_EQ(KindsOfFilter({{"(*.tif/*.tiff)", "*.tif;*.tiff"}}), (std::vector<std::string>{"tif", "tiff"}));
    EXPECT_TRUE(KindsOfFilter({{"All", "*.*"}}).empty());
    EXPECT_EQ(KindOfPath("/a/b.ICO"), "ico");
    // The dot belongs to the folder, so the extension has to be looked for behind the last slash.
    EXPECT_EQ(KindOfPath("/a.b/c"), "");
    // A leading or a final dot makes no extension.
    EXPECT_EQ(KindOfPath("/a/.hidden"), "");
    EXPECT_EQ(KindOfPath("/a/b."), "");
    // Bytes that are not UTF-8 read as Windows-1252; UTF-8 stays as it is.
    EXPECT_EQ(ShowableName("horse\xe9"), "horse\xc3\xa9");
    // The literal is split because b and e are hexadecimal digits and would otherwise be read as
    // part of the escape before them.
    EXPECT_EQ(ShowableName("\xc3\x9c" "ber"), "\xc3\x9c" "ber");
    EXPECT_TRUE(pix::IsUtf8("plain"));
    // E9 opens a three-byte sequence in UTF-8, and here nothing follows it.
    EXPECT_FALSE(pix::IsUtf8("d\xe9"));
}

}  // namespace
