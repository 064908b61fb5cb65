// The open dialog's preview panel: start from the two option globals, the
// centred no-preview picture, previews of an icon made by icotool through
// the hook's selection changes, the options and the chessboard swatch.
#include <QApplication>
#include <QColor>
#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeView>
#include "platform/forms/file_dialog.h"
#include <QImage>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/basWyGlobals.h"
#include "app/clsWyDialog.h"
#include "app/frmWyDialogEx.h"
#include "iconfile/ico_format.h"
#include "platform/bytes.h"
#include "platform/fileio.h"
#include "support/bitmap_item.h"
#include "support/bytes_read.h"
#include "support/file_dialog_driver.h"
#include "support/formdriver.h"
#include "support/icotools.h"
#include "support/stuck_folder.h"
#include "support/testtools.h"

using pix::test::ColourShare;
using pix::test::FormDriver;
namespace fs = std::filesystem;

namespace {

class PreviewWindow : public ::testing::Test {
protected:
    void SetUp() override {
        savedShow = gPreviewShow;
        savedTransp = gPreviewTransparency;
        dir = icotest::ScratchDir("previewwin");
    }
    void TearDown() override {
        basWyDialogExHook::OnDialogDestroy();
        gPreviewShow = savedShow;
        gPreviewTransparency = savedTransp;
        fs::remove_all(dir);
    }
    // A 32 x 32 red icon made by ImageMagick and icotool.
    fs::path RedIcon(int side = 32) {
        if (!icotest::HaveTool("icotool") || !icotest::HaveTool("convert")) return {};
        const std::string name = side == 32 ? "red" : "red" + std::to_string(side);
        fs::path png = dir / (name + ".png"), ico = dir / (name + ".ico");
        const std::string size = std::to_string(side) + "x" + std::to_string(side);
        if (icotest::Shell("convert -size " + size + " xc:red PNG32:" + icotest::Q(png)) != 0) return {};
        if (icotest::Shell("icotool -c -b 24 -o " + icotest::Q(ico) + " " + icotest::Q(png)) != 0) return {};
        return ico;
    }
    // Lets the preview under way end (it is read off the window's thread).
    static void Settle(frmWyDialogEx& f) {
        EXPECT_TRUE(FormDriver::WaitUntil([&] { return !f.PreviewPending(); }, 10000)) << "the preview did not end";
    }
    // Share of red in the thumbnail area as grabbed from the window.
    static double RedShare(FormDriver& d) {
        return ColourShare(d.Grab(), d.GeometryInWindow("picPreview"), 0xFF0000, 10);
    }
    bool savedShow = true, savedTransp = false;
    fs::path dir;
};

TEST_F(PreviewWindow, StartsFromTheOptionGlobalsWithoutChangingThem) {
    struct Case {
        bool show, transparency;
    } cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        gPreviewShow = c.show;
        gPreviewTransparency = c.transparency;
        frmWyDialogEx& f = basWyDialogExHook::ShowPreviewPanel();
        EXPECT_EQ(f.ckbShowPreview.Value(), c.show ? 1 : 0);
        EXPECT_EQ(f.ckbShowTransparency.Value(), c.transparency ? 1 : 0);
        EXPECT_EQ(gPreviewShow, c.show);
        EXPECT_EQ(gPreviewTransparency, c.transparency);
        EXPECT_EQ(f.PreviewChessColor, 0xD1D1FFu);
        EXPECT_FALSE(f.PreviewLoading);
        EXPECT_EQ(f.picBgdPattern.Top(), f.ckbShowTransparency.Top());
        for (auto* l : {&f.lblFileSize, &f.lblFileDate, &f.lblPicSize, &f.lblPicColorDepth, &f.lblRemarks})
            EXPECT_EQ(l->Caption(), "");
        basWyDialogExHook::OnDialogDestroy();
        EXPECT_EQ(basWyDialogExHook::PreviewForm, nullptr);
    }
}

TEST_F(PreviewWindow, NoPreviewPictureIsCentred) {
    frmWyDialogEx& f = basWyDialogExHook::ShowPreviewPanel();
    f.picPreview.Surface().SetInnerSize(170, 150);
    f.lblFileSize.SetCaption("x");
    f.showNoPreview();
    pix::PictureBox& s = f.picPreview.Surface();
    // The 78 x 18 picture at (46, 66): its red disc lies inside, all around is white.
    bool red = false;
    for (int y = 66; y < 84; ++y)
        for (int x = 46; x < 62; ++x) {
            win::COLORREF c = s.Point(x, y);
            if ((c & 0xFF) > 0xC0 && ((c >> 8) & 0xFF) < 0x40) red = true;
        }
    EXPECT_TRUE(red);
    for (int x = 0; x < 170; ++x) {
        EXPECT_EQ(s.Point(x, 65) & 0xFFFFFF, 0xFFFFFFu) << x;
        EXPECT_EQ(s.Point(x, 84) & 0xFFFFFF, 0xFFFFFFu) << x;
    }
    for (int y = 0; y < 150; ++y) {
        EXPECT_EQ(s.Point(45, y) & 0xFFFFFF, 0xFFFFFFu) << y;
        EXPECT_EQ(s.Point(124, y) & 0xFFFFFF, 0xFFFFFFu) << y;
    }
    EXPECT_NE(s.Picture(), nullptr);
    EXPECT_EQ(f.lblFileSize.Caption(), "");
}

TEST_F(PreviewWindow, SelectionPreviewsAnIconAndFoldersClear) {
    fs::path ico = RedIcon();
    if (ico.empty()) GTEST_SKIP() << "icotool or convert missing";
    gPreviewShow = true;
    gPreviewTransparency = false;
    frmWyDialogEx& f = basWyDialogExHook::ShowPreviewPanel();
    FormDriver d(f, false);
    basWyDialogExHook::OnSelectionChange(ico.string());
    Settle(f);
    EXPECT_EQ(basWyDialogExHook::SelectedPath, ico.string());
    EXPECT_EQ(f.lblPicSize.Caption(), "32 x 32  Pixels");
    EXPECT_NE(f.lblFileSize.Caption().find("Bytes"), std::string::npos);
    EXPECT_NE(f.lblFileDate.Caption(), "");
    EXPECT_GT(RedShare(d), 0.01);  // the thumbnail shows the red icon
    d.SaveShot("frmWyDialogEx");

    // A folder empties the panel and the kept path.
    basWyDialogExHook::OnSelectionChange(dir.string());
    Settle(f);
    EXPECT_EQ(basWyDialogExHook::SelectedPath, "");
    EXPECT_EQ(f.lblPicSize.Caption(), "");
    EXPECT_EQ(f.picPreview.Surface().Picture(), nullptr);
    EXPECT_LT(RedShare(d), 0.001);

    // A file that cannot be previewed: the no-preview picture, no path kept.
    fs::path junk = dir / "junk.ico";
    std::ofstream(junk) << "not an icon at all";
    basWyDialogExHook::OnSelectionChange(junk.string());
    Settle(f);
    EXPECT_EQ(basWyDialogExHook::SelectedPath, "");
    EXPECT_NE(f.picPreview.Surface().Picture(), nullptr);
    EXPECT_EQ(f.lblFileSize.Caption(), "");
}

TEST_F(PreviewWindow, SelectionArrivingDuringAPreviewWins) {
    fs::path first = RedIcon(32), second = RedIcon(48);
    if (first.empty() || second.empty()) GTEST_SKIP() << "icotool or convert missing";
    gPreviewShow = true;
    frmWyDialogEx& f = basWyDialogExHook::ShowPreviewPanel();
    FormDriver d(f, false);
    // The second selection waits in the event queue while the first starts.
    QTimer::singleShot(0, [&] { basWyDialogExHook::OnSelectionChange(second.string()); });
    basWyDialogExHook::OnSelectionChange(first.string());
    FormDriver::ProcessEvents();
    Settle(f);
    EXPECT_EQ(f.lblPicSize.Caption(), "48 x 48  Pixels");
    EXPECT_EQ(basWyDialogExHook::SelectedPath, second.string());
}

// An icon of 256 items of 128 x 128 (17 MB): its preview is read and
// drawn off the window's thread, which is never held while it is made; a
// selection that moves on leaves it, and its reading stops there.
TEST_F(PreviewWindow, ALargeIconIsPreviewedOffTheWindowsThread) {
    const fs::path small = RedIcon();
    if (small.empty()) GTEST_SKIP() << "icotool or convert missing";
    const fs::path big = dir / "many-128.ico";
    {
        constexpr int kItems = 256, kSide = 128;
        const pix::Bytes item = testtools::BitmapItem(kSide, 7);
        pix::Bytes file;
        pix::ByteWriter w(file);
        ico::PutIconDir(w, ICONDIR{0, 1, kItems});
        int64_t at = 6 + 16 * kItems;
        for (int i = 0; i < kItems; ++i) {
            ICONDIRENTRY e;
            e.bWidth = e.bHeight = static_cast<uint8_t>(kSide);
            e.wPlanes = 1;
            e.wBitCount = 32;
            e.dwBytesInRes = static_cast<int32_t>(item.size());
            e.dwImageOffset = static_cast<int32_t>(at);
            at += static_cast<int64_t>(item.size());
            ico::PutDirEntry(w, e);
        }
        for (int i = 0; i < kItems; ++i) w.bytes(item.data(), item.size());
        ASSERT_TRUE(pix::WriteFileAtomic(big.string(), file).ok());
    }
    const uint64_t length = fs::file_size(big);
    ASSERT_GT(length, 16u << 20);
    gPreviewShow = true;
    frmWyDialogEx& f = basWyDialogExHook::ShowPreviewPanel();
    FormDriver d(f, false);

    testtools::WindowThreadWatch watch;
    basWyDialogExHook::OnSelectionChange(big.string());
    Settle(f);
    watch.Stop();
    EXPECT_EQ(f.lblPicSize.Caption(), "128 x 128  Pixels");
    EXPECT_EQ(basWyDialogExHook::SelectedPath, big.string());
    EXPECT_LT(watch.LongestHeldMs(), testtools::kHeldAtMostMs);
    EXPECT_LT(watch.LongestWorkMs(), testtools::kWorkAtMostMs);

    // The selection moves on at once: the large icon's preview is left.
    const uint64_t before = testtools::BytesReadSoFar();
    basWyDialogExHook::OnSelectionChange(big.string());
    basWyDialogExHook::OnSelectionChange(small.string());
    Settle(f);
    FormDriver::Wait(300);  // what the left preview still does, it does by now
    const uint64_t read = testtools::BytesReadSoFar() - before;
    EXPECT_EQ(f.lblPicSize.Caption(), "32 x 32  Pixels");
    EXPECT_EQ(basWyDialogExHook::SelectedPath, small.string());
    EXPECT_LT(read, length / 4) << "the preview left went on reading";
}

// A file whose file system stops answering: the panel shows no preview
// once a request has been out for the limit, the window's thread is never
// held, and choosing the file again asks it nothing more.
TEST_F(PreviewWindow, AFileThatDoesNotAnswerIsNotPreviewed) {
    const fs::path ico = RedIcon();
    if (ico.empty()) GTEST_SKIP() << "icotool or convert missing";
    fs::create_directories(dir / "remote");
    testsupport::StuckFolder stuck((dir / "remote").string(), {{"a.ico", testtools::ReadBytes(ico.string())}});
    if (!stuck.Mounted()) GTEST_SKIP() << stuck.Why();
    const std::string remote = stuck.PathOf("a.ico");
    gPreviewShow = true;
    frmWyDialogEx& f = basWyDialogExHook::ShowPreviewPanel();
    FormDriver d(f, false);
    stuck.Hold();
    testtools::WindowThreadWatch watch([&] { stuck.Release(); });
    basWyDialogExHook::OnSelectionChange(remote);
    Settle(f);
    watch.Stop();
    EXPECT_EQ(basWyDialogExHook::SelectedPath, "");
    EXPECT_NE(f.picPreview.Surface().Picture(), nullptr) << "the no-preview picture";
    EXPECT_EQ(f.lblPicSize.Caption(), "");
    EXPECT_LT(watch.LongestHeldMs(), testtools::kHeldAtMostMs);
    // Again: answered at once, nothing asked.
    const size_t held = stuck.Held();
    basWyDialogExHook::OnSelectionChange(remote);
    EXPECT_FALSE(f.PreviewPending());
    EXPECT_EQ(stuck.Held(), held);
    stuck.Release();
}

TEST_F(PreviewWindow, ShowPreviewOptionTurnsPreviewsOffAndOn) {
    fs::path ico = RedIcon();
    if (ico.empty()) GTEST_SKIP() << "icotool or convert missing";
    gPreviewShow = true;
    frmWyDialogEx& f = basWyDialogExHook::ShowPreviewPanel();
    FormDriver d(f, false);
    basWyDialogExHook::OnSelectionChange(ico.string());
    Settle(f);
    ASSERT_GT(RedShare(d), 0.01);
    d.Click("ckbShowPreview");  // untick
    EXPECT_FALSE(gPreviewShow);
    EXPECT_LT(RedShare(d), 0.001);
    EXPECT_EQ(f.lblPicSize.Caption(), "");
    basWyDialogExHook::OnSelectionChange(ico.string());  // shows nothing while off
    Settle(f);
    EXPECT_LT(RedShare(d), 0.001);
    d.Click("ckbShowPreview");  // tick again: the selected file is previewed
    Settle(f);
    EXPECT_TRUE(gPreviewShow);
    EXPECT_GT(RedShare(d), 0.01);
    EXPECT_EQ(f.lblPicSize.Caption(), "32 x 32  Pixels");
    // The option carries over to the next panel.
    d.Click("ckbShowPreview");
    basWyDialogExHook::OnDialogDestroy();
    frmWyDialogEx& g = basWyDialogExHook::ShowPreviewPanel();
    EXPECT_EQ(g.ckbShowPreview.Value(), 0);
}

TEST_F(PreviewWindow, SwatchCyclesChessboardColours) {
    gPreviewTransparency = false;
    frmWyDialogEx& f = basWyDialogExHook::ShowPreviewPanel();
    FormDriver d(f, false);
    const win::COLORREF expected[] = {0xEEEE99, 0xD1D1D1, 0xD1D1FF};
    for (win::COLORREF c : expected) {
        d.Click("picBgdPattern");
        EXPECT_EQ(f.PreviewChessColor, c);
        // The swatch shows white and the chessboard colour.
        QImage img = d.Grab();
        QRect r = d.GeometryInWindow("picBgdPattern");
        const uint32_t rgb = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
        EXPECT_GT(ColourShare(img, r, rgb, 2), 0.3);
        EXPECT_GT(ColourShare(img, r, 0xFFFFFF, 0), 0.3);
    }
    EXPECT_EQ(f.PreviewPatternIndex, 0);
}

TEST_F(PreviewWindow, ChessboardCellSize) {
    struct Case {
        int32_t a, b, c, d, base;
        bool fit;
        int32_t answer, baseAfter;
    } cases[] = {
        {0, 0, 170, 150, 8, false, 0, 8},     // no image
        {32, 32, 170, 150, 3, false, 6, 6},   // base below 6 -> 6
        {32, 32, 170, 150, 12, false, 10, 10},  // above 10 -> 10
        {340, 150, 170, 150, 8, false, 16, 8},  // shrunk to half width: cells twice as large
    };
    for (const Case& c : cases) {
        int32_t s = c.base;
        EXPECT_EQ(frmWyDialogEx::GetChessboardCellSize(c.a, c.b, c.c, c.d, s, c.fit), c.answer) << c.a;
        EXPECT_EQ(s, c.baseAfter) << c.a;
    }
}

TEST_F(PreviewWindow, OpenDialogPreviewsTheSelectedIconBesideItsList) {
    fs::path ico = RedIcon();
    if (ico.empty()) GTEST_SKIP() << "icotool or convert missing";
    gPreviewShow = true;
    gPreviewTransparency = false;
    pix::CommonDialogHandlers saved = pix::SetCommonDialogHandlers({});
    pix::InstallQtDialogs();
    std::string picSize;
    auto fileListed = [](pix::forms::FileDialog* dlg) {
        auto* view = dlg->findChild<QAbstractItemView*>("treeView");
        return view && view->model() && view->model()->rowCount(view->rootIndex()) > 0;
    };
    bool sawDialog = false, panelBesideList = false;
    double red = 0;
    QTimer::singleShot(100, [&] {
        auto* dlg = qobject_cast<pix::forms::FileDialog*>(QApplication::activeModalWidget());
        if (!dlg) return;
        sawDialog = true;
        // Wait until the dialog has listed the folder, then pick the icon.
        for (int i = 0; i < 300 && !fileListed(dlg); ++i) {
            QApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // A click on the icon's row of the file list.
        if (auto* view = dlg->findChild<QAbstractItemView*>("treeView")) {
            QAbstractItemModel* m = view->model();
            for (int r = 0; r < m->rowCount(view->rootIndex()); ++r) {
                QModelIndex at = m->index(r, 0, view->rootIndex());
                if (testtools::WholeName(at).toStdString() == ico.filename().string()) view->setCurrentIndex(at);
            }
        }
        for (int i = 0; i < 300; ++i) {
            QApplication::processEvents();
            if (basWyDialogExHook::PreviewForm && !basWyDialogExHook::PreviewForm->lblPicSize.Caption().empty())
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        frmWyDialogEx* f = basWyDialogExHook::PreviewForm;
        if (!f) return dlg->reject();
        picSize = f->lblPicSize.Caption();
        QWidget* panel = f->widget();
        // The file list the dialog shows: its list or its detail view.
        QWidget* list = dlg->findChild<QWidget*>("treeView");
        if (QWidget* tree = dlg->findChild<QWidget*>("treeView"); tree && tree->isVisible()) list = tree;
        panelBesideList = panel->parentWidget() != nullptr && panel->isVisible() && list &&
                          panel->mapTo(dlg, QPoint(0, 0)).x() >= list->mapTo(dlg, QPoint(list->width(), 0)).x();
        QImage img = dlg->grab().toImage();
        QRect thumb(f->picPreview.widget()->mapTo(dlg, QPoint(0, 0)), f->picPreview.widget()->size());
        red = ColourShare(img, thumb, 0xFF0000, 10);
        if (const char* out = std::getenv("PIX_SCREENSHOT_DIR"))
            img.save(QString::fromStdString(std::string(out) + "/open_dialog_preview.png"));
        // Open, as a user presses it.
        if (auto* box = dlg->findChild<QDialogButtonBox*>("buttonBox"))
            if (QPushButton* open = box->button(QDialogButtonBox::Open)) open->click();
        if (dlg->isVisible()) dlg->reject();
    });
    QTimer::singleShot(15000, [] {
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    clsWyDialog cd;
    std::string fileName;
    const std::string path =
        cd.ShowOpenEx(nullptr, fileName, "Icon files (*.ico)|*.ico|", false, true, false, true, 1, dir.string());
    pix::SetCommonDialogHandlers(saved);
    ASSERT_TRUE(sawDialog);
    EXPECT_EQ(path, ico.string());
    EXPECT_EQ(fileName, ico.string());
    EXPECT_EQ(picSize, "32 x 32  Pixels");
    EXPECT_TRUE(panelBesideList);
    EXPECT_GT(red, 0.01);
    // The dialog's end unloads the panel.
    EXPECT_EQ(basWyDialogExHook::PreviewForm, nullptr);
}

// The file dialog as the user meets it: the file-type box reads as the
// caller's filter, entering a folder or choosing another type empties the
// file-name box, and the list shows whole names at the dialog's first size.
TEST_F(PreviewWindow, OpenDialogFiltersNamesAndFileNameBox) {
    fs::path ico = RedIcon();
    if (ico.empty()) GTEST_SKIP() << "icotool or convert missing";
    const std::string longName = "a rather long name for the icon of this folder (copy 12).ico";
    fs::copy_file(ico, dir / longName);
    fs::create_directories(dir / "Icons of the whole of last year");
    gPreviewShow = true;
    pix::CommonDialogHandlers saved = pix::SetCommonDialogHandlers({});
    pix::InstallQtDialogs();
    QStringList types;
    std::string afterType = "x", afterFolder = "x", afterParent = "x", enteredDir;
    std::vector<std::string> cutNames;
    bool listed = false;
    QTimer::singleShot(100, [&] {
        auto* dlg = qobject_cast<pix::forms::FileDialog*>(QApplication::activeModalWidget());
        if (!dlg) return;
        auto* list = dlg->findChild<QAbstractItemView*>("treeView");
        auto* tree = dlg->findChild<QTreeView*>("treeView");
        QAbstractItemView* view = tree && tree->isVisible() ? static_cast<QAbstractItemView*>(tree) : list;
        auto settle = [] {
            for (int i = 0; i < 30; ++i) {
                QApplication::processEvents();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        };
        for (int i = 0; i < 300 && view->model()->rowCount(view->rootIndex()) < 3; ++i) settle();
        settle();
        listed = view->model()->rowCount(view->rootIndex()) >= 3;
        // Every text fits its cell (with the icon and margins of the first
        // column): names, sizes, types and dates.
        const QFontMetrics fm(view->font());
        const int columns = view == tree ? view->model()->columnCount(view->rootIndex()) : 1;
        for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
            for (int c = 0; c < columns; ++c) {
                const QModelIndex at = view->model()->index(r, c, view->rootIndex());
                const QString text = at.data().toString();
                // The style's text margins; the first column also holds the icon.
                const int room = view->visualRect(at).width() - (c == 0 ? view->iconSize().width() + 8 : 6);
                if (!(view == tree && tree->isColumnHidden(c)) && fm.horizontalAdvance(text) > room)
                    cutNames.push_back(text.toStdString() + " (" + std::to_string(fm.horizontalAdvance(text)) + " > " + std::to_string(room) + ")");
            }
        if (const char* out = std::getenv("PIX_SCREENSHOT_DIR"))
            dlg->grab().save(QString::fromStdString(std::string(out) + "/open_dialog_names.png"));

        auto* combo = dlg->findChild<QComboBox*>("fileTypeCombo");
        auto* edit = dlg->findChild<QLineEdit*>("fileNameEdit");
        if (!combo || !edit) return dlg->reject();
        for (int i = 0; i < combo->count(); ++i) types << combo->itemText(i);
        // Another file type, chosen with the keyboard.
        edit->setText("typed.ico");
        combo->setFocus();
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(combo, &down);
        settle();
        afterType = edit->text().toStdString();
        // A folder entered from the list.
        edit->setText("typed.ico");
        for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r) {
            const QModelIndex at = view->model()->index(r, 0, view->rootIndex());
            if (testtools::WholeName(at) == "Icons of the whole of last year") emit view->activated(at);
        }
        settle();
        enteredDir = dlg->Folder();
        afterFolder = edit->text().toStdString();
        // And back up with the parent-folder button.
        edit->setText("typed.ico");
        if (auto* up = dlg->findChild<QToolButton*>("toParentButton")) up->click();
        settle();
        afterParent = edit->text().toStdString();
        dlg->reject();
    });
    QTimer::singleShot(20000, [] {
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    clsWyDialog cd;
    std::string fileName;
    const std::string path = cd.ShowOpenEx(nullptr, fileName, "Icon files (*.ico)|*.ico|(*.png)|*.png|All files|*.*|",
                                           false, true, false, true, 1, dir.string());
    pix::SetCommonDialogHandlers(saved);
    EXPECT_EQ(path, "");
    ASSERT_TRUE(listed);
    EXPECT_EQ(types, QStringList({"Icon files (*.ico)", "(*.png)", "All files"}));
    EXPECT_EQ(afterType, "");
    EXPECT_EQ(enteredDir, (dir / "Icons of the whole of last year").string());
    EXPECT_EQ(afterFolder, "");
    EXPECT_EQ(afterParent, "");
    EXPECT_EQ(cutNames, std::vector<std::string>{});
}

}  // namespace
