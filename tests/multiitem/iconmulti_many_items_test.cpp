// Files of many items, and files with a great deal after their items, in
// the windows that list what an icon file holds, built as the program
// builds them: the multi-item manager reads the header, the directory and
// each item where it lies, off the window's thread, with a progress and
// Cancel once the reading takes time; it decodes an item only to show it;
// the header-difference window and the open dialog's preview read no more
// than the parts of the file their readers look at.
#include <QBuffer>
#include <QImage>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/basWyGlobals.h"
#include "app/frmDirDialog.h"
#include "app/frmWyProgressCancel.h"
#include "app/preview_loader.h"
#include "iconfile/frmWyHeaderDiff.h"
#include "iconfile/ico_format.h"
#include "multiitem/frmWyIconMulti.h"
#include "platform/bytes.h"
#include "platform/fileio.h"
#include "platform/forms/forms.h"
#include "support/address_space_limit.h"
#include "support/bitmap_item.h"
#include "support/file_dialog_driver.h"
#include "support/formdriver.h"
#include "support/held_reads.h"
#include "support/icotools.h"
#include "support/many_items_file.h"
#include "support/msgbox_script.h"
#include "support/progress_cancel.h"
#include "support/testtools.h"

using pix::test::FormDriver;
namespace fs = std::filesystem;

namespace {

using testtools::BitmapItem;

// A flat 256 x 256 PNG stream of one colour.
pix::Bytes PngItem(QRgb colour) {
    QImage image(256, 256, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return pix::Bytes(out.begin(), out.end());
}

struct Item {
    pix::Bytes data;
    int side = 0;
};

// An icon file of the items in order, back to back behind the directory,
// with `tail` bytes after them.
pix::Bytes IconFile(const std::vector<Item>& items, size_t tail = 0) {
    pix::Bytes out;
    pix::ByteWriter w(out);
    ICONDIR dir;
    dir.idType = 1;
    dir.idCount = static_cast<int16_t>(items.size());
    ico::PutIconDir(w, dir);
    uint32_t at = static_cast<uint32_t>(ico::kDirSize + ico::kEntrySize * items.size());
    for (const Item& item : items) {
        ICONDIRENTRY e;
        e.bWidth = e.bHeight = static_cast<uint8_t>(item.side == 256 ? 0 : item.side);
        e.wPlanes = 1;
        e.wBitCount = 32;
        e.dwBytesInRes = static_cast<int32_t>(item.data.size());
        e.dwImageOffset = static_cast<int32_t>(at);
        ico::PutDirEntry(w, e);
        at += static_cast<uint32_t>(item.data.size());
    }
    for (const Item& item : items) w.bytes(item.data.data(), item.data.size());
    for (size_t i = 0; i < tail; ++i) out.push_back(static_cast<uint8_t>(i * 131 + 7));
    return out;
}

std::vector<Item> SmallItems(int count) {
    std::vector<Item> items;
    for (int i = 0; i < count; ++i) items.push_back({BitmapItem(16, i), 16});
    return items;
}

// The bytes this process has read from files so far (every thread).
uint64_t BytesReadByProcess() {
    std::ifstream io("/proc/self/io");
    for (std::string key; io >> key;) {
        uint64_t value = 0;
        io >> value;
        if (key == "rchar:") return value;
    }
    return 0;
}

class ManyItems : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = icotest::ScratchDir("multimany");
        savedSpec_ = gFileSpec;
        savedIndex_ = gMultiItemIndex;
    }
    void TearDown() override {
        gFileSpec = savedSpec_;
        gMultiItemIndex = savedIndex_;
        gDialogText = "";
        gDialogMode = 0;
        fs::remove_all(dir_);
    }
    std::string Write(const std::string& name, const pix::Bytes& bytes) {
        const std::string path = (dir_ / name).string();
        EXPECT_TRUE(pix::WriteFileAtomic(path, bytes).ok());
        return path;
    }
    // What the main window sets before it shows the manager's pick panel on `path`.
    static void AskForPick(const std::string& path) {
        gDialogMode = 0;
        gDialogText = "0";
        gFileSpec = path;
    }
    fs::path dir_;
    std::string savedSpec_;
    int16_t savedIndex_ = 0;
};

TEST_F(ManyItems, ReadingShowsAProgressWhileTheWindowRunsAndCancelStopsIt) {
    const std::string path = Write("many.ico", IconFile(SmallItems(300)));
    // The header, the directory and four items are read; the next read waits.
    constexpr int kThrough = 6;
    testsupport::HeldReads held(path, kThrough);
    if (!held.Holding()) GTEST_SKIP() << "no right to watch the file's reads (root is needed)";
    // The load clock passes the progress window's delay on the third turn of
    // a timer of the window's thread: only a window thread that is not held
    // turns it.
    testsupport::LoadTimeOnTurn clock(3, frmWyProgressCancel::kShowAfter + std::chrono::milliseconds(1));
    bool shown = false;
    int readsAtCancel = -1, turnsAtCancel = -1;
    std::string caption;
    pix::forms::OnNextModalShow([&](pix::forms::Form& form) {
        auto* progress = dynamic_cast<frmWyProgressCancel*>(&form);
        ASSERT_NE(progress, nullptr);
        shown = true;
        caption = progress->lblProgress.Caption();
        // Cancel once the reader waits for its read.
        auto* waiting = new QTimer(progress->widget());
        waiting->setInterval(5);
        QObject::connect(waiting, &QTimer::timeout, waiting, [&, progress, waiting] {
            if (held.Waiting() == 0) return;
            waiting->stop();
            readsAtCancel = held.Reads();
            turnsAtCancel = clock.turns();
            FormDriver(*progress, false).Click("cmdCancel");
            // The read that waits goes on; the reader stops at its next look.
            held.Release();
        });
        waiting->start();
    });
    pix::MsgBoxScript noBox;
    AskForPick(path);
    frmWyIconMulti f;
    FormDriver d(f);
    EXPECT_TRUE(shown);
    EXPECT_NE(caption.find("many.ico"), std::string::npos) << caption;
    EXPECT_FALSE(held.LetGoByItself());
    EXPECT_GE(turnsAtCancel, 3);
    // Nothing read after Cancel but the read that waited: 300 items were to come.
    EXPECT_EQ(readsAtCancel, kThrough + 1);
    EXPECT_LE(held.Reads(), readsAtCancel);
    // Cancel closes the manager without a word and answers nothing.
    EXPECT_FALSE(f.IsLoaded());
    EXPECT_FALSE(f.LastLoaded);
    EXPECT_TRUE(noBox.done());
}

TEST_F(ManyItems, OnlyTheItemShownIsDecoded) {
    // Two items to edit and 600 flat 256 x 256 PNG items: decoded together
    // they would take some 600 MB.
    std::vector<Item> items = {{BitmapItem(32, 1), 32}, {BitmapItem(48, 2), 48}};
    const pix::Bytes png = PngItem(qRgba(40, 120, 200, 255));
    for (int i = 0; i < 600; ++i) items.push_back({png, 256});
    const std::string path = Write("pngs.ico", IconFile(items));
    gGdipAvailable = true;
    pix::MsgBoxScript noBox;
    AskForPick(path);
    frmWyIconMulti f;
    {
        testtools::AddressSpaceLimit limit(uint64_t{400} << 20);
        ASSERT_TRUE(limit.set());
        FormDriver d(f);
        ASSERT_TRUE(f.IsLoaded());
        EXPECT_EQ(f.lisIcons[0].ListCount(), 2);
        EXPECT_EQ(f.lisOtherIcons.ListCount(), 600);
        // The item selected at the start, and no other.
        EXPECT_EQ(f.DecodedItems, 1);
        // The full list shows the PNG items one at a time.
        d.Click("cmdFullList(0)");
        const int64_t before = f.DecodedItems;
        for (int i = 0; i < 4; ++i) d.Click("cmdDownFullList");
        EXPECT_EQ(f.DecodedItems, before + 4);
        EXPECT_TRUE(f.picFullList.Visible());
        // A PNG item of the list: 128 x 128 in the preview, its colour drawn.
        EXPECT_EQ(f.picFullList.ScaleWidth(), 128);
        EXPECT_EQ(win::GetPixel(f.picFullList.Surface().hDC(), 64, 64), win::RGB(40, 120, 200));
        d.Click("cmdFullListReturn");
        d.Click("cmdClose(0)");
    }
    EXPECT_TRUE(noBox.done());
}

TEST_F(ManyItems, SplittingManyItemsShowsAProgressAndCancelStopsTheWriting) {
    const std::string path = Write("many.ico", IconFile(SmallItems(300)));
    const fs::path out = dir_ / "out";
    fs::create_directories(out);
    AskForPick(path);
    frmWyIconMulti f;
    FormDriver d(f);
    ASSERT_EQ(f.lisIcons[0].ListCount(), 300);
    bool shown = false;
    pix::forms::OnNextModalShow([&](pix::forms::Form& form) {
        auto& folder = static_cast<frmDirDialog&>(form);
        folder.SetDirPath(out.string());
        // The progress window comes after the question; Cancel once ten files are written.
        pix::forms::OnNextModalShow(testsupport::CancelProgressAfter(10, shown));
        folder.cmdOK_Click();
    });
    pix::MsgBoxScript boxes({{"Totally 300 items on list.", vbYes}, {"Canceled. ", vbOK}});
    d.Click("cmdSplitSave");
    EXPECT_TRUE(shown);
    EXPECT_TRUE(boxes.done());
    // The writing stopped: the box counts the files there are, far fewer than 300.
    const size_t written = static_cast<size_t>(std::distance(fs::directory_iterator(out), fs::directory_iterator()));
    EXPECT_GE(written, 10u);
    EXPECT_LT(written, 300u);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].prompt, "Canceled. " + std::to_string(written) + " file(s) saved.");
    d.Click("cmdClose(0)");
}

// Every panel of the manager over files of tens of thousands of items: its
// lists hold a line for each item, each line names its item and carries its
// index, the keys move over them as over any list, and the window's thread
// fills them between two of its events in less than 250 ms of its own
// processor time (longer only for the sanitizer build).
TEST_F(ManyItems, EveryPanelListsTensOfThousandsOfItemsWithoutHoldingTheWindowsThread) {
    const std::string ico = Write("many.ico", testtools::ManyItemFile(1, 18700));
    const std::string cur = Write("many.cur", testtools::ManyItemFile(2, 32767));
    // Each list of the panel shown and the lines it must hold.
    using Lists = std::vector<std::pair<pix::forms::ListBox*, int>>;
    struct Panel {
        const char* what;
        const std::string& path;
        int mode;
        // The user's steps in the open window, each one with the lists it
        // shows; the window's events run between two steps.
        std::vector<std::function<Lists(frmWyIconMulti&, FormDriver&)>> steps;
    };
    const Panel panels[] = {
        {"the pick panel, then Full List and Order", ico, 0,
         {[](frmWyIconMulti& f, FormDriver&) { return Lists{{&f.lisIcons[0], 18700}}; },
          [](frmWyIconMulti& f, FormDriver& d) {
              d.Click("cmdFullList(0)");
              return Lists{{&f.lisFullList, 18700}};
          },
          [](frmWyIconMulti& f, FormDriver& d) {
              d.Click("cmdFullListReturn");
              d.Click("cmdReposition");
              return Lists{{&f.lisReposition, 18700}};
          }}},
        {"a cursor file's pick panel, then Full List", cur, 0,
         {[](frmWyIconMulti& f, FormDriver&) { return Lists{{&f.lisIcons[0], 32767}}; },
          [](frmWyIconMulti& f, FormDriver& d) {
              d.Click("cmdFullList(0)");
              return Lists{{&f.lisFullList, 32767}};
          }}},
        {"a cursor file's full list at once", cur, 3,
         {[](frmWyIconMulti& f, FormDriver&) { return Lists{{&f.lisFullList, 32767}}; }}},
        {"a cursor file's reposition panel at once", cur, 4,
         {[](frmWyIconMulti& f, FormDriver&) { return Lists{{&f.lisReposition, 32767}}; }}},
        {"the add-to panel", ico, 1, {[](frmWyIconMulti& f, FormDriver&) { return Lists{{&f.lisIcons[1], 18700}}; }}},
        {"a cursor file's replace panel", cur, 2,
         {[](frmWyIconMulti& f, FormDriver&) { return Lists{{&f.lisIcons[2], 32767}}; }}},
    };
    gImageWidth = gImageHeight = 32;
    gImageBPP = 32;
    for (const Panel& panel : panels) {
        SCOPED_TRACE(panel.what);
        pix::MsgBoxScript noBox;
        gDialogMode = panel.mode;
        gDialogText = panel.mode == 0 ? "0" : "";
        gFileSpec = panel.path;
        frmWyIconMulti f;
        testtools::WindowThreadWatch watch;
        FormDriver d(f);
        ASSERT_TRUE(f.IsLoaded());
        for (const auto& step : panel.steps) {
            FormDriver::Wait(30);
            for (const auto& [list, lines] : step(f, d)) {
                const std::string name =
                    list->Index() < 0 ? list->Name() : list->Name() + "(" + std::to_string(list->Index()) + ")";
                SCOPED_TRACE(name);
                ASSERT_EQ(list->ListCount(), lines);
                // Each line names its item and carries its index.
                for (int line : {0, 1, lines / 2, lines - 1}) {
                    EXPECT_EQ(list->ItemData(line), line);
                    EXPECT_EQ(list->List(line).rfind("Ref " + std::to_string(line + 1) + " ", 0), 0u) << list->List(line);
                }
                // The keys move over the lines, and the panel follows.
                list->SetFocus();
                d.Key(name, Qt::Key_End);
                EXPECT_EQ(list->ListIndex(), lines - 1);
                d.Key(name, Qt::Key_Up);
                EXPECT_EQ(list->ListIndex(), lines - 2);
            }
        }
        FormDriver::Wait(30);
        watch.Stop();
        EXPECT_LT(watch.LongestWorkMs(), testtools::kWorkAtMostMs)
            << "ms of the window's thread's own processor time between two of its events";
        EXPECT_TRUE(noBox.done());
        if (f.IsLoaded()) f.Unload();
    }
    // The add-to panel offers a position before each item and after the last.
    gDialogMode = 1;
    gFileSpec = ico;
    frmWyIconMulti f;
    FormDriver d(f);
    EXPECT_EQ(f.cboAddToPosition.ListCount(), 18701);
    EXPECT_EQ(f.cboAddToPosition.Text(), "18701");
    d.Click("cmdClose(1)");
}

// The windows that list what an icon file holds, each opened on `path`.
struct ListingWindow {
    const char* what;
    std::function<void(const std::string& path)> open;
};

const ListingWindow kListingWindows[] = {
    {"the manager's pick panel",
     [](const std::string& path) {
         gDialogMode = 0;
         gDialogText = "0";
         gFileSpec = path;
         frmWyIconMulti f;
         FormDriver d(f);
         ASSERT_TRUE(f.IsLoaded());
         EXPECT_EQ(f.lisIcons[0].ListCount(), 2);
         d.Click("cmdDown(0)");
         d.Click("cmdClose(0)");
     }},
    {"the manager's replace panel",
     [](const std::string& path) {
         gDialogMode = 2;
         gDialogText = "";
         gFileSpec = path;
         gImageWidth = gImageHeight = 32;
         gImageBPP = 32;
         frmWyIconMulti f;
         f.picCurrIconReplace.MoveBox(0, 0, 32, 32);
         FormDriver d(f);
         ASSERT_TRUE(f.IsLoaded());
         EXPECT_EQ(f.lisIcons[2].ListCount(), 2);
         d.Click("cmdClose(3)");
         EXPECT_TRUE(f.ListedFile);
     }},
    {"the header-difference window",
     [](const std::string& path) {
         gFileSpec = path;
         gMultiItemIndex = 1;
         frmWyHeaderDiff f;
         FormDriver d(f);
         ASSERT_TRUE(f.IsLoaded());
         EXPECT_EQ(f.lisIcons.ListCount(), 1);
         d.Click("optBase(1)");
         d.Click("cmdExit");
     }},
    {"the open dialog's preview",
     [](const std::string& path) {
         preview::PreviewLoader p;
         EXPECT_TRUE(p.LoadPreview(path));
     }},
};

TEST_F(ManyItems, WindowsReadTheItemsNotWhatLiesAfterThem) {
    // Two items of about 5 KB, then 16 MB the readers have no use for.
    const std::string path = Write("tail.ico", IconFile({{BitmapItem(32, 1), 32}, {BitmapItem(16, 2), 16}}, 16u << 20));
    for (const ListingWindow& w : kListingWindows) {
        SCOPED_TRACE(w.what);
        pix::MsgBoxScript noBox;
        const uint64_t before = BytesReadByProcess();
        w.open(path);
        const uint64_t read = BytesReadByProcess() - before;
        // A reader of the whole file would read 16 MB at least.
        EXPECT_LT(read, uint64_t{8} << 20);
        EXPECT_TRUE(noBox.done());
    }
}

TEST_F(ManyItems, ARewriteLooksAtTheItemsNotAtWhatLiesAfterThem) {
    // Three items and 16 MB after them; Delete removes the second one.
    const std::vector<Item> items = {{BitmapItem(32, 1), 32}, {BitmapItem(16, 2), 16}, {BitmapItem(48, 3), 48}};
    const std::string path = Write("tail.ico", IconFile(items, 16u << 20));
    gDialogMode = 3;
    gFileSpec = path;
    frmWyIconMulti f;
    FormDriver d(f);
    ASSERT_EQ(f.lisFullList.ListCount(), 3);
    f.lisFullList.SetListIndex(1);
    pix::MsgBoxScript boxes({{"Remove this item from the file for good?", vbYes}});
    const uint64_t before = BytesReadByProcess();
    d.Click("cmdRemoveItem");
    // Whether the file still holds what was listed is read from its header,
    // directory and items, before the write and just before the new file
    // replaces it; then the file written is listed again.
    EXPECT_LT(BytesReadByProcess() - before, uint64_t{1} << 20);
    EXPECT_TRUE(boxes.done());
    EXPECT_EQ(f.lisFullList.ListCount(), 2);
    EXPECT_EQ(pix::Bytes(testtools::ReadBytes(path)), IconFile({items[0], items[2]}));
    d.Click("cmdFullListReturn");
}

}  // namespace
