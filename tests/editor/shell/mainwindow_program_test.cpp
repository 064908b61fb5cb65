// The program started as main() starts it (the splash, the main window, the
// common-dialog object, its own lock and a fresh data folder), then used as
// a user uses it: keys go to the widget that has the focus, the mouse clicks
// the real controls; only message boxes and file dialogs are answered by
// the test.
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <cstdlib>

#include <gtest/gtest.h>

#include "app/basWyGlobals.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "editor/shell/colour_page_checks.h"
#include "multiitem/frmWyIconMulti.h"
#include "platform/forms/commondlg.h"
#include "platform/qt/single_instance.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/ico_fixtures.h"
#include "support/icotools.h"
#include "support/msgbox_script.h"
#include "support/program_folders.h"
#include "support/svc_scratch.h"

namespace {

namespace fs = std::filesystem;
using pagetest::ShownPage;
using icotest::Q;
using pix::test::DialogAnswer;
using pix::test::DialogScript;
using pix::test::FormDriver;

using pix::kAlphaReminder;

// A key pressed and released where the focus is, as the keyboard sends it.
void KeyAtFocus(frmPixolune& w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w.widget();
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
    FormDriver::ProcessEvents();
}

// What a real message box showed over, and its answer by its button's text.
struct ShownQtBox {
    std::string text;
    QWidget* ownerWindow = nullptr;
    bool topmostModal = false;
};

class ProgramStarted : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fixtures20::HaveTools()) GTEST_SKIP() << "icotool or Pillow missing";
        const char* xdg = std::getenv("XDG_DATA_HOME");
        savedXdg_ = xdg ? std::optional<std::string>(xdg) : std::nullopt;
        fs::create_directories(scratch.path("data"));
        setenv("XDG_DATA_HOME", scratch.path("data").c_str(), 1);
        savedTemp_ = gTempFolder;
    }
    void TearDown() override {
        if (savedXdg_) setenv("XDG_DATA_HOME", savedXdg_->c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
        gTempFolder = savedTemp_;
    }
    std::string Icon(const std::string& name, const std::string& args) {
        const fs::path ico = scratch.path(name);
        return fixtures20::IcoCreate(ico, args) ? ico.string() : "";
    }
    std::string Png(int side, const std::string& pattern) {
        return fixtures20::PatternPng(scratch.dir(), side, side, pattern).string();
    }

    svc::Scratch scratch;
    svc::ProgramFolders folders{scratch.dir() + "/"};
    pix::ScreenOverride screen{{1280, 1024, 32, 96, 96}};

private:
    std::optional<std::string> savedXdg_;
    std::string savedTemp_;
};

// Whether the start's splash (the about box) is on the screen: loaded,
// visible and mapped by the window system.
bool SplashOnScreen() {
    for (pix::forms::Form* f : pix::forms::LoadedForms()) {
        if (f->Name() != "frmWyAbout") continue;
        const QWidget* w = f->widget();
        return w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed();
    }
    return false;
}

// The splash is on the screen while the main window loads, however short
// that is, and gone by the time the window shows; nothing keeps it longer.
TEST_F(ProgramStarted, TheSplashShowsWhileTheWindowLoadsAndGoesAsTheWindowShows) {
    pix::SingleInstance lock(scratch.path("lock"));
    PixoluneProgram program({.instance = &lock});
    QWidget* main = program.Window().widget();
    ASSERT_NE(main, nullptr);
    // What the main window and its controls receive until the window shows.
    struct Watch : QObject {
        QWidget* main = nullptr;
        bool shown = false, loadedUnderSplash = false, splashAtShow = true;
        bool eventFilter(QObject* o, QEvent* e) override {
            auto* w = qobject_cast<QWidget*>(o);
            if (shown || !w || (w != main && !main->isAncestorOf(w))) return false;
            if (w == main && e->type() == QEvent::Show) {
                shown = true;
                splashAtShow = SplashOnScreen();
            } else if (SplashOnScreen()) {
                loadedUnderSplash = true;
            }
            return false;
        }
    } watch;
    watch.main = main;
    qApp->installEventFilter(&watch);
    const basWyMain::StartOutcome outcome = program.Start();
    qApp->removeEventFilter(&watch);
    ASSERT_EQ(outcome, basWyMain::StartOutcome::Running);
    EXPECT_TRUE(program.SplashWasOnScreen());
    EXPECT_TRUE(watch.loadedUnderSplash) << "the window's load ran with the splash on the screen";
    ASSERT_TRUE(watch.shown);
    EXPECT_FALSE(watch.splashAtShow) << "the splash is gone when the window shows";
    EXPECT_FALSE(gSplashMode);
    EXPECT_FALSE(SplashOnScreen());
    pix::MsgBoxScript any;
    program.Window().Unload();
}

TEST_F(ProgramStarted, ImportAlphaToolKeysHexEntryManagerLoadAndReplaceQuestion) {
    const std::string alpha = Icon("alpha32.ico", "-b 32 " + Q(Png(32, "alpha")));
    const std::string multi = Icon("three.ico", "-b 8 " + Q(Png(16, "pal")) + " -b 8 " + Q(Png(32, "pal")) +
                                                    " -b 32 " + Q(Png(48, "alpha")));
    ASSERT_FALSE(alpha.empty());
    ASSERT_FALSE(multi.empty());

    pix::SingleInstance lock(scratch.path("lock"));
    PixoluneProgram program({.instance = &lock});
    frmPixolune& w = program.Window();
    ASSERT_EQ(program.Start(), basWyMain::StartOutcome::Running);
    ASSERT_TRUE(w.widget()->isVisible());
    // The about box stood as the splash, painted on the screen, while the window loaded.
    EXPECT_TRUE(program.SplashWasOnScreen());
    ASSERT_NE(basWyMain::gCommonDialog, nullptr);
    FormDriver d(w);
    ASSERT_EQ(ShownPage(w), 0);

    // Typed colour values: hexadecimal entry upper-cases letters, decimal
    // entry refuses them.
    {
        d.Menu("mnuPaletteSub", 3).PerformClick();
        ASSERT_TRUE(d.Control<pix::forms::Frame>("fraOfColorPanel", 3).Visible());
        struct Case {
            bool hex;
            const char* typed;
            const char* kept;
        };
        const Case cases[] = {{true, "a1f", "A1F"}, {true, "zb9", "B9"}, {false, "1a2b", "12"}};
        for (const Case& c : cases) {
            if ((d.Control<pix::forms::CheckBox>("ckbAsHexColorValue").Value() == 1) != c.hex) d.Click("ckbAsHexColorValue");
            ASSERT_EQ(d.Control<pix::forms::CheckBox>("ckbAsHexColorValue").Value() == 1, c.hex) << c.typed;
            d.Control<pix::forms::TextBox>("txbDirectEntryColorValue").SetText("");
            d.Type("txbDirectEntryColorValue", c.typed);
            EXPECT_EQ(d.Control<pix::forms::TextBox>("txbDirectEntryColorValue").Text(), c.kept) << c.typed;
        }
        d.Control<pix::forms::TextBox>("txbDirectEntryColorValue").SetText("");
    }

    // Ctrl+O opens a 32-bpp icon: the alpha reminder shows.
    {
        DialogScript files{DialogAnswer::FileChosen(alpha)};
        pix::MsgBoxScript boxes({{kAlphaReminder, vbOK}});
        KeyAtFocus(w, Qt::Key_O, Qt::ControlModifier);
        EXPECT_TRUE(files.done());
        EXPECT_TRUE(boxes.done());
        ASSERT_TRUE(w.Workspace().Record(0).HasIcon);
        EXPECT_EQ(w.Workspace().Record(0).FileSpec, alpha);
    }

    // F2 raises the paint tool; after a stroke on the canvas F3 raises the next one.
    {
        KeyAtFocus(w, Qt::Key_F2);
        ASSERT_EQ(w.GetToolState().Active(), 0);
        const int z = gZoomFactor;
        d.Stroke("picDisp", {{z / 2, z / 2}, {3 * z + z / 2, z / 2}});
        EXPECT_TRUE(w.Workspace().Record(0).Changed);
        KeyAtFocus(w, Qt::Key_F3);
        EXPECT_EQ(w.GetToolState().Active(), 1);
    }

    // The manager's Load fills the container chosen in its strip (the
    // fourth), never the current one: the edit there is not asked about.
    {
        DialogScript files{DialogAnswer::FileChosen(multi)};
        pix::MsgBoxScript boxes({{kAlphaReminder, vbOK}});
        bool managerShown = false;
        pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
            managerShown = true;
            auto& m = static_cast<frmWyIconMulti&>(f);
            FormDriver md(m, false);
            m.lisIcons[0].SetListIndex(m.lisIcons[0].ListCount() - 1);  // the 48 x 48 item
            const QRect strip = md.GeometryInWindow("picPanelSelect");
            md.ClickAt("picPanelSelect", strip.width() * 3 / 6 + strip.width() / 12, strip.height() / 2);
            EXPECT_EQ(m.cboContainerRef.ListIndex(), 3);
            md.Click("cmdLoad(1)");
        });
        KeyAtFocus(w, Qt::Key_O, Qt::ControlModifier);
        EXPECT_TRUE(managerShown);
        EXPECT_TRUE(files.done());
        EXPECT_TRUE(boxes.done());
        EXPECT_EQ(w.Workspace().CurrentContainer(), 3);
        EXPECT_EQ(w.Workspace().Record(0).FileSpec, alpha);
        const ContainerRecord& r = w.Workspace().Record(3);
        ASSERT_TRUE(r.HasIcon);
        EXPECT_EQ(r.FileSpec, multi);
        EXPECT_TRUE(r.IsMultiItem);
        EXPECT_EQ(r.ItemIndex, 2);
        EXPECT_EQ(r.Width, 48);
        EXPECT_EQ(d.Control<pix::forms::Label>("lblStatusPanel", 0).Caption(), multi);
        for (const auto& e : fs::directory_iterator(gTempFolder))
            EXPECT_EQ(e.path().filename().string().rfind("tmpFromMultiItem", 0), std::string::npos) << e.path();
    }

    // The Replace question of the manager stands above the manager.
    {
        std::vector<ShownQtBox> shown;
        QWidget* managerWindow = nullptr;
        const pix::MsgBoxHandler saved = pix::SetMsgBoxHandler({});
        DialogScript keepDialogs;
        pix::InstallQtDialogs();
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            shown.push_back({box->text().toStdString(), box->parentWidget() ? box->parentWidget()->window() : nullptr,
                             QApplication::activeModalWidget() == box});
            QAbstractButton* no = box->button(QMessageBox::No);
            (no ? no : box->defaultButton())->click();
        });
        poll.start();
        pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
            auto& m = static_cast<frmWyIconMulti&>(f);
            managerWindow = m.widget()->window();
            FormDriver md(m, false);
            ASSERT_TRUE(m.cmdSaveReplace.Enabled());
            md.Click("cmdSaveReplace");
            md.Click("cmdClose(3)");
        });
        d.Menu("mnuFileSub", 9).PerformClick();
        poll.stop();
        pix::SetMsgBoxHandler(saved);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].text.find("Replace Item Ref"), std::string::npos) << shown[0].text;
        EXPECT_TRUE(shown[0].topmostModal);
        EXPECT_EQ(shown[0].ownerWindow, managerWindow);
    }

    // An import shows the main colour page.
    {
        d.Menu("mnuPaletteSub", 0).PerformClick();
        ASSERT_EQ(ShownPage(w), 0);
        pagetest::ExpectImportShowsMainPage(
            w, fixtures20::PatternPng(scratch.dir(), 40, 24, "many").string());
    }

    // Closing lists the imported icon, which no file holds yet.
    pix::MsgBoxScript boxes({{"Proceed to exit still?", vbYes}});
    w.Unload();
    EXPECT_TRUE(boxes.done());
}

}  // namespace
