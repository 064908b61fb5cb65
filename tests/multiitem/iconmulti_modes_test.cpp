// The multi-item manager's full list and reposition modes on real icon and
// cursor files (icotool's, nsis-common's, doublecmd-common's,
// wx3.2-examples'): after each removal, new order and addition icotool
// lists the expected entries, every other entry's bytes (split out by
// Python) are unchanged and Pillow opens the file; a full disk and a
// read-only folder keep the old file byte for byte, the box says why and
// the manager can try again; split save, single saves and the conversion
// to PNG.
#include <QImage>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "app/basWyGlobals.h"
#include "app/frmDirDialog.h"
#include "multiitem/frmWyIconMulti.h"
#include "support/debian_samples.h"
#include "support/file_size_limit.h"
#include "support/formdriver.h"
#include "support/ico_fixtures.h"
#include "support/msgbox_script.h"
#include "support/same_file_table.h"
#include "support/text_fit.h"

namespace {

namespace fs = std::filesystem;
using fixtures20::IcoCreate;
using fixtures20::Q;
using pix::test::DialogAnswer;
using pix::test::DialogScript;
using pix::test::FormDriver;
using Blocks = std::vector<std::vector<uint8_t>>;

// icotool -l's lines without their index, so that they compare across places.
std::vector<std::string> Listed(const fs::path& p) {
    std::vector<std::string> lines = fixtures20::IcoList(p);
    for (auto& l : lines) {
        const size_t i = l.find("--index=");
        if (i != std::string::npos) l.erase(i, l.find(' ', i) - i + 1);
    }
    return lines;
}

bool PillowOpens(const fs::path& p) {
    return piltools::Run("from PIL import Image\nim = Image.open(sys.argv[1])\nim.load()\n", {p.string()});
}

template <typename T>
std::vector<T> Pick(const std::vector<T>& v, const std::vector<int>& order) {
    std::vector<T> out;
    for (int k : order) out.push_back(v[static_cast<size_t>(k)]);
    return out;
}

struct RealFile {
    std::string name;
    fs::path path;
};

class ManagerModes : public fixtures20::ScratchTest {
protected:
    ManagerModes() : ScratchTest("modes") {}
    void SetUp() override {
        ScratchTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(fixtures20::MakeItemPictures(dir_));
        ASSERT_TRUE(IcoCreate(dir_ / "four.ico", fixtures20::FourItemArgs(dir_)));
        ASSERT_TRUE(IcoCreate(dir_ / "two.cur", fixtures20::TwoCursorArgs(dir_)));
        ASSERT_TRUE(IcoCreate(dir_ / "in.ico", "-b 8 " + Q(Png(20, 20, "pal"))));
        ASSERT_TRUE(IcoCreate(dir_ / "in.cur", "--cursor -X 2 -Y 3 -b 8 " + Q(Png(20, 20, "pal"))));
        savedGdip_ = gGdipAvailable;
        gGdipAvailable = true;
        savedSpec_ = gFileSpec;
    }
    void TearDown() override {
        gGdipAvailable = savedGdip_;
        gFileSpec = savedSpec_;
        gDialogText = "";
        ScratchTest::TearDown();
    }
    // The files every mode runs on (those of packages that are not
    // installed are left out and named in `skipped`).
    std::vector<RealFile> Files(std::string& skipped) {
        std::vector<RealFile> out = {{"icotool icon with a 256-px PNG", dir_ / "four.ico"},
                                     {"icotool cursor", dir_ / "two.cur"}};
        for (const auto& [name, path] :
             {std::pair{"nsis-common orange-install", "/usr/share/nsis/Contrib/Graphics/Icons/orange-install.ico"},
              {"nsis-common nsis3-install", "/usr/share/nsis/Contrib/Graphics/Icons/nsis3-install.ico"},
              {"wx3.2-examples horse", "/usr/share/doc/wx3.2-examples/examples/samples/image/horse.ico"}}) {
            if (fs::exists(path)) out.push_back({name, path});
            else skipped += std::string(path) + " missing\n";
        }
        const std::string dc = debsamples::FindOrNote(debsamples::kDoublecmdIco, skipped);
        if (!dc.empty()) out.push_back({"doublecmd-common doublecmd", dc});
        return out;
    }
    // A writable copy of `src` in the scratch folder.
    fs::path Copy(const fs::path& src, const std::string& name) {
        const fs::path p = dir_ / (name + src.extension().string());
        fs::copy_file(src, p, fs::copy_options::overwrite_existing);
        ::chmod(p.c_str(), 0644);
        return p;
    }
    bool savedGdip_ = false;
    std::string savedSpec_;
};

// Opens the manager in `mode` on `file`.
void Open(int mode, const fs::path& file) {
    gDialogMode = static_cast<int16_t>(mode);
    gDialogText = "";
    gFileSpec = file.string();
}

// Removes the item on `line`; `then`: the box that follows ("" none).
void Remove(frmWyIconMulti& f, FormDriver& d, int line, const std::string& then = "") {
    f.lisFullList.SetListIndex(line);
    pix::MsgBoxScript yes({{"Remove this item from the file for good?", vbYes}});
    if (!then.empty()) yes.expect({then, vbOK});
    d.Click("cmdRemoveItem");
    EXPECT_TRUE(yes.done());
    // The item goes for good only on a Yes: No is the default.
    ASSERT_FALSE(yes.shown().empty());
    EXPECT_EQ(yes.shown()[0].buttons & vbDefaultButton2, vbDefaultButton2);
}

// Moves the last line to the top and proceeds; `confirmed`: the answer box
// that follows ("Repositioned" or "Failed to reposition").
void LastFirst(frmWyIconMulti& f, FormDriver& d, const std::string& confirmed) {
    const int n = f.lisReposition.ListCount();
    f.lisReposition.SetListIndex(n - 1);
    for (int i = 0; i < n - 1; ++i) d.Click("cmdShift(0)");
    EXPECT_EQ(f.lisReposition.ListIndex(), 0);
    EXPECT_FALSE(f.cmdShift[0].Enabled());
    pix::MsgBoxScript s({{"Proceed to save repositioned sequence of items in file?", vbYes}, {confirmed, vbOK}});
    d.Click("cmdRepositionProceed");
    EXPECT_TRUE(s.done());
}

void AddAfterFirst(frmWyIconMulti& f, FormDriver& d, const fs::path& incoming) {
    f.lisFullList.SetListIndex(0);
    DialogScript pickFile({DialogAnswer::FileChosen(incoming.string())});
    d.Click("cmdAddItem");
    EXPECT_TRUE(pickFile.done());
}

TEST_F(ManagerModes, RemoveReorderAndAddKeepEveryOtherEntry) {
    std::string skipped;
    for (const RealFile& rf : Files(skipped)) {
        SCOPED_TRACE(rf.name);
        const std::vector<std::string> lines = Listed(rf.path);
        const Blocks blocks = fixtures20::PyBlocks(rf.path, dir_ / "orig");
        const int n = static_cast<int>(lines.size());
        ASSERT_GE(n, 2);
        ASSERT_EQ(blocks.size(), lines.size());
        const bool cursor = rf.path.extension() == ".cur";
        std::vector<int> rest;  // 1 .. n-1
        for (int i = 1; i < n; ++i) rest.push_back(i);

        // Remove the second entry.
        const fs::path removed = Copy(rf.path, "removed");
        {
            Open(3, removed);
            frmWyIconMulti f;
            FormDriver d(f);
            ASSERT_EQ(f.lisFullList.ListCount(), n);
            Remove(f, d, 1);
            EXPECT_EQ(f.lisFullList.ListCount(), n - 1);
            EXPECT_EQ(f.lisFullList.ListIndex(), n - 1 > 1 ? 1 : 0);
            EXPECT_EQ(f.ItemFile.Entries.size(), static_cast<size_t>(n - 1));
        }
        std::vector<int> keep = {0};
        for (int i = 2; i < n; ++i) keep.push_back(i);
        EXPECT_EQ(Listed(removed), Pick(lines, keep));
        EXPECT_EQ(fixtures20::PyBlocks(removed, dir_ / "b1"), Pick(blocks, keep));
        EXPECT_TRUE(PillowOpens(removed));

        // The last entry first.
        const fs::path reordered = Copy(rf.path, "reordered");
        {
            Open(4, reordered);
            frmWyIconMulti f;
            FormDriver d(f);
            ASSERT_EQ(f.lisReposition.ListCount(), n);
            LastFirst(f, d, "Repositioned items sequence in ");
            EXPECT_FALSE(f.IsLoaded());  // mode 4 closes after the write
        }
        std::vector<int> order = {n - 1};
        for (int i = 0; i < n - 1; ++i) order.push_back(i);
        EXPECT_EQ(Listed(reordered), Pick(lines, order));
        EXPECT_EQ(fixtures20::PyBlocks(reordered, dir_ / "b2"), Pick(blocks, order));
        EXPECT_TRUE(PillowOpens(reordered));

        // A 20 x 20 item after the first.
        const fs::path added = Copy(rf.path, "added");
        const fs::path incoming = dir_ / (cursor ? "in.cur" : "in.ico");
        {
            Open(3, added);
            frmWyIconMulti f;
            FormDriver d(f);
            AddAfterFirst(f, d, incoming);
            EXPECT_EQ(f.lisFullList.ListCount(), n + 1);
            EXPECT_EQ(f.lisFullList.ListIndex(), 1);  // the new item's line
            EXPECT_NE(f.lisFullList.List(1).find(" 20 x  20"), std::string::npos) << f.lisFullList.List(1);
        }
        std::vector<std::string> wantLines = {lines[0], Listed(incoming)[0]};
        Blocks wantBlocks = {blocks[0], fixtures20::PyBlocks(incoming, dir_ / "bi")[0]};
        for (int i : rest) wantLines.push_back(lines[static_cast<size_t>(i)]);
        for (int i : rest) wantBlocks.push_back(blocks[static_cast<size_t>(i)]);
        EXPECT_EQ(Listed(added), wantLines);
        EXPECT_EQ(fixtures20::PyBlocks(added, dir_ / "b3"), wantBlocks);
        EXPECT_TRUE(PillowOpens(added));
    }
    if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// The process writes as another user for the life of the guard (root
// writes into read-only folders otherwise).
class AsNobody {
public:
    AsNobody() { ok_ = ::geteuid() != 0 || ::seteuid(65534) == 0; }
    ~AsNobody() {
        if (ok_ && ::getuid() == 0) (void)::seteuid(0);
    }
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

TEST_F(ManagerModes, FailedRewritesKeepTheFileAndCanBeTriedAgain) {
    const fs::path folder = dir_ / "ro";
    fs::create_directories(folder);
    ::chmod(dir_.c_str(), 0755);
    const fs::path file = folder / "four.ico";
    fs::copy_file(dir_ / "four.ico", file);
    ::chmod(file.c_str(), 0644);
    const std::vector<uint8_t> original = testtools::ReadBytes(file.string());
    const std::vector<std::string> lines = Listed(file);

    enum Op { RemoveOp, ReorderOp, AddOp };
    struct Case {
        const char* name;
        Op op;
        const char* failure;
    } ops[] = {
        {"remove", RemoveOp, "Failed to update the file for this item."},
        {"reorder", ReorderOp, "Failed to reposition items sequence in "},
        {"add", AddOp, "Failed to save back to original file with inserted new item."},
    };
    for (bool fullDisk : {true, false}) {
        for (const Case& c : ops) {
            SCOPED_TRACE(std::string(c.name) + (fullDisk ? " on a full disk" : " in a read-only folder"));
            testtools::WriteBytes(file.string(), original);
            Open(c.op == ReorderOp ? 4 : 3, file);
            frmWyIconMulti f;
            FormDriver d(f);
            const size_t before = f.ItemFile.Entries.size();
            {
                std::unique_ptr<testtools::FileSizeLimit> limit;
                std::unique_ptr<AsNobody> nobody;
                if (fullDisk) {
                    limit = std::make_unique<testtools::FileSizeLimit>(1000);
                    ASSERT_TRUE(limit->ok());
                } else {
                    ::chmod(folder.c_str(), 0555);
                    nobody = std::make_unique<AsNobody>();
                    ASSERT_TRUE(nobody->ok());
                }
                if (c.op == RemoveOp) {
                    Remove(f, d, 1, c.failure);
                } else if (c.op == ReorderOp) {
                    LastFirst(f, d, c.failure);
                } else {
                    pix::MsgBoxScript failed({{c.failure, vbOK}});
                    AddAfterFirst(f, d, dir_ / "in.ico");
                    EXPECT_TRUE(failed.done());
                    // The box says why, on a line of its own.
                    ASSERT_FALSE(failed.shown().empty());
                    EXPECT_NE(failed.shown().back().prompt.find("\r\n\r\n"), std::string::npos);
                }
            }
            ::chmod(folder.c_str(), 0755);
            EXPECT_EQ(testtools::ReadBytes(file.string()), original);
            EXPECT_EQ(f.ItemFile.Entries.size(), before);
            EXPECT_TRUE(f.IsLoaded());
            // The dialog still works on the same file: the second try writes it.
            if (c.op == RemoveOp) {
                EXPECT_EQ(f.lisFullList.ListCount(), 4);
                Remove(f, d, 1);
                EXPECT_EQ(Listed(file), (std::vector<std::string>{lines[0], lines[2], lines[3]}));
            } else if (c.op == ReorderOp) {
                pix::MsgBoxScript s({{"Proceed to save", vbYes}, {"Repositioned items sequence in ", vbOK}});
                d.Click("cmdRepositionProceed");
                EXPECT_TRUE(s.done());
                EXPECT_EQ(Listed(file), (std::vector<std::string>{lines[3], lines[0], lines[1], lines[2]}));
            } else {
                EXPECT_EQ(f.lisFullList.ListCount(), 4);
                AddAfterFirst(f, d, dir_ / "in.ico");
                EXPECT_EQ(Listed(file).size(), 5u);
            }
        }
    }
}

TEST_F(ManagerModes, SavesSplitsAndConverts) {
    const fs::path file = dir_ / "four.ico";
    const std::vector<std::string> lines = Listed(file);
    const Blocks blocks = fixtures20::PyBlocks(file, dir_ / "orig");
    const fs::path out = dir_ / "out";
    fs::create_directories(out);
    Open(3, file);
    frmWyIconMulti f;
    FormDriver d(f);
    EXPECT_EQ(f.lblTotalCount_ForFullList.Caption(), "Total:  4");
    EXPECT_TRUE(f.cmdConvertItem.Enabled());

    // Every item into a folder: names by place, size and depth; PNG items as .png.
    pix::forms::OnNextModalShow([&](pix::forms::Form& form) {
        auto& dir = static_cast<frmDirDialog&>(form);
        dir.SetDirPath(out.string());
        dir.cmdOK_Click();
    });
    pix::MsgBoxScript split({{"Totally 4 items on list.", vbYes}, {"4 file(s) saved.", vbOK}});
    d.Click("cmdSaveAll");
    EXPECT_TRUE(split.done());
    const char* names[] = {"00_four_16x16_4bpp.ico", "01_four_256x256.png", "02_four_32x32_8bpp.ico",
                           "03_four_48x48_32bpp.ico"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        const fs::path p = out / names[i];
        ASSERT_TRUE(fs::exists(p));
        if (i == 1) {
            EXPECT_EQ(testtools::ReadBytes(p.string()), blocks[1]);
        } else {
            EXPECT_EQ(Listed(p), std::vector<std::string>{lines[static_cast<size_t>(i)]});
            EXPECT_EQ(fixtures20::PyBlocks(p, dir_ / "s")[0], blocks[static_cast<size_t>(i)]);
        }
        EXPECT_TRUE(PillowOpens(p));
    }

    // One item, and the file itself refused as the target.
    f.lisFullList.SetListIndex(2);
    {
        DialogScript save({DialogAnswer::FileChosen((dir_ / "one.ico").string()),
                           DialogAnswer::FileChosen(file.string())});
        pix::MsgBoxScript boxes({{"File saved successfully.", vbOK},
                                 {"Cannot extract to the original source file spec.", vbOK}});
        d.Click("cmdSaveItem");
        d.Click("cmdSaveItem");
        EXPECT_TRUE(save.done());
        EXPECT_TRUE(boxes.done());
        ASSERT_FALSE(save.fileRequests.empty());
        EXPECT_EQ(save.fileRequests[0].fileName, "four_32x32.ico");
    }
    EXPECT_EQ(Listed(dir_ / "one.ico"), std::vector<std::string>{lines[2]});

    // The 48 x 48 32-bpp item to PNG: its transparent corner has alpha 0,
    // its opaque half keeps colour and alpha; the 8-bpp item is refused.
    {
        pix::MsgBoxScript refused({{"Selected item is not of 32-BPP.", vbOK}});
        d.Click("cmdConvertItem");
        EXPECT_TRUE(refused.done());
    }
    f.lisFullList.SetListIndex(3);
    const fs::path png = dir_ / "a48.out.png";
    {
        DialogScript save({DialogAnswer::FileChosen(png.string())});
        pix::MsgBoxScript ok({{"File saved successfully.", vbOK}});
        d.Click("cmdConvertItem");
        EXPECT_TRUE(save.done());
        EXPECT_TRUE(ok.done());
        ASSERT_FALSE(save.fileRequests.empty());
        EXPECT_EQ(save.fileRequests[0].fileName, "four_48x48_32bpp.png");
        using Filter = std::pair<std::string, std::string>;
        EXPECT_EQ(save.fileRequests[0].filters, std::vector<Filter>{Filter("PNG files (*.png)", "*.png")});
    }
    int w = 0, h = 0;
    std::vector<uint8_t> got, want;
    ASSERT_TRUE(piltools::RGBA(png.string(), w, h, got));
    ASSERT_EQ(w, 48);
    ASSERT_TRUE(piltools::RGBA((dir_ / "a48.png").string(), w, h, want));
    EXPECT_EQ(got[3], 0);  // the transparent corner
    for (int x : {5, 10, 20}) {
        const size_t at = (static_cast<size_t>(30) * 48 + static_cast<size_t>(x)) * 4;
        EXPECT_EQ(std::vector<uint8_t>(got.begin() + at, got.begin() + at + 4),
                  std::vector<uint8_t>(want.begin() + at, want.begin() + at + 4))
            << x;
    }
    f.lisFullList.SetListIndex(1);
    pix::MsgBoxScript isPng({{"Selected item is a PNG.", vbOK}});
    d.Click("cmdConvertItem");
    EXPECT_TRUE(isPng.done());
    const std::vector<std::string> clipped = pix::test::ClippedTexts(f.widget());
    EXPECT_TRUE(clipped.empty()) << pix::test::JoinLines(clipped);
    d.SaveShot("frmWyIconMulti_fulllist");
}

// Save Item and Convert refuse the open file under each of its names (a
// linked folder, a hard link, a relative path, ".."); the file keeps its
// four items. A name that differs only in case is another file: written.
TEST_F(ManagerModes, SavesOfOneItemKeepOffTheOpenFileUnderEveryName) {
    fs::create_directories(dir_ / "real");
    const fs::path file = dir_ / "real" / "ffadd.ico";
    fs::copy_file(dir_ / "four.ico", file);
    const std::vector<uint8_t> before = testtools::ReadBytes(file.string());
    Open(3, file);
    frmWyIconMulti f;
    FormDriver d(f);
    for (const samefile::Name& n : samefile::NamesOf(file)) {
        SCOPED_TRACE(n.what);
        for (const char* button : {"cmdSaveItem", "cmdConvertItem"}) {
            SCOPED_TRACE(button);
            f.lisFullList.SetListIndex(3);  // 48 x 48 at 32 bpp, which both take
            DialogScript save({DialogAnswer::FileChosen(n.path)});
            pix::MsgBoxScript boxes;
            boxes.expect({n.same ? "Cannot extract to the original source file spec." : "File saved successfully.", vbOK});
            d.Click(button);
            EXPECT_TRUE(save.done());
            EXPECT_TRUE(boxes.done());
            EXPECT_EQ(testtools::ReadBytes(file.string()), before);
        }
        if (!n.same) {
            // The PNG of the item, written last over the one-item file.
            QImage png(QString::fromStdString(n.path), "PNG");
            EXPECT_EQ(png.width(), 48);
        }
    }
    EXPECT_EQ(f.lisFullList.ListCount(), 4);
}

TEST_F(ManagerModes, PickPanelLeadsToTheOtherPanelsAndBack) {
    Open(0, dir_ / "four.ico");
    gDialogText = "0";
    frmWyIconMulti f;
    FormDriver d(f);
    ASSERT_EQ(f.lisIcons[0].ListIndex(), 1);  // 32 x 32, item 3
    EXPECT_TRUE(f.cmdReposition.Enabled());
    d.Click("cmdFullList(0)");
    EXPECT_TRUE(f.picContainer[3].Visible());
    EXPECT_FALSE(f.picContainer[0].Visible());
    EXPECT_EQ(f.lisFullList.ListIndex(), 2);  // the line of the item picked
    EXPECT_TRUE(f.optAddBeforeAfter[1].Value());
    EXPECT_EQ(f.cmdFullListReturn.Caption(), "Return");
    d.Click("cmdFullListReturn");
    EXPECT_TRUE(f.picContainer[0].Visible());
    d.Click("cmdReposition");
    EXPECT_TRUE(f.picContainer[4].Visible());
    EXPECT_EQ(f.lisReposition.ListIndex(), 2);
    const std::vector<std::string> clipped = pix::test::ClippedTexts(f.widget());
    EXPECT_TRUE(clipped.empty()) << pix::test::JoinLines(clipped);
    d.SaveShot("frmWyIconMulti_reposition");
    // Down and back up: the order is the file's again; nothing to save, no question to leave.
    d.Click("cmdShift(1)");
    d.Click("cmdShift(0)");
    {
        pix::MsgBoxScript none({{"There is no change in original sequence.", vbOK}});
        d.Click("cmdRepositionProceed");
        EXPECT_TRUE(none.done());
    }
    d.Click("cmdRepositionAbort");
    EXPECT_TRUE(f.picContainer[0].Visible());
    // A changed order asks before it is thrown away.
    d.Click("cmdReposition");
    d.Click("cmdShift(1)");
    pix::MsgBoxScript ask({{"Exit without saving the changes?", vbNo}, {"Exit without saving the changes?", vbYes}});
    d.Click("cmdRepositionAbort");
    EXPECT_TRUE(f.picContainer[4].Visible());
    d.Click("cmdRepositionAbort");
    EXPECT_TRUE(ask.done());
    EXPECT_TRUE(f.picContainer[0].Visible());
    d.SaveShot("frmWyIconMulti_pickbuttons");
}

TEST_F(ManagerModes, CursorFilesAndTheLastItem) {
    const fs::path cur = Copy(dir_ / "two.cur", "cursor");
    Open(3, cur);
    frmWyIconMulti f;
    FormDriver d(f);
    EXPECT_EQ(f.lblFullListHeader[1].Caption(), "Full Listing - Browse / Save / Delete / Add");
    EXPECT_FALSE(f.cmdConvertItem.Enabled());
    EXPECT_EQ(f.lisFullList.List(0), "Ref 1  \t08 BPP\t256-Color\t  [3, 4]\t 32 x  32");
    Remove(f, d, 1);
    EXPECT_EQ(f.lisFullList.ListCount(), 1);
    EXPECT_FALSE(f.cmdRemoveItem.Enabled());
    EXPECT_EQ(f.cmdFullListReturn.Caption(), "Exit");
    pix::MsgBoxScript last({{"Cannot delete last item in file.", vbOK}});
    f.cmdRemoveItem.SetEnabled(true);
    d.Click("cmdRemoveItem");
    EXPECT_TRUE(last.done());
    d.Click("cmdFullListReturn");
    EXPECT_FALSE(f.IsLoaded());
}

}  // namespace
