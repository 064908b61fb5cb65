// Every window of the program fits a 1024 x 768 screen: the main window, each
// tool window and dialog, and the Qt dialogs and boxes the program shows
// (File > Open with its preview among them), title bar and frame included,
// as a window manager places them.
//
// The test program runs offscreen; WindowsOnSmallScreenX11.At1024x768 starts
// Xvfb with a 1024 x 768 screen and openbox on it, and runs the
// WindowsOnSmallScreenOnX tests again in a copy of this program there.
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include "platform/forms/file_dialog.h"
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "animation/frmWyAniAssemble.h"
#include "animation/frmWyAniExtract.h"
#include "animation/frmWyAniInfo.h"
#include "animation/frmWySaveGIF.h"
#include "app/basWyGlobals.h"
#include "app/frmDirDialog.h"
#include "app/frmWyAbout.h"
#include "app/frmWyProgressCancel.h"
#include "bitmap/basWyMain.h"
#include "editor/files/frmWyCapture.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "extract/frmFolderIconExtract.h"
#include "extract/frmWyExtract.h"
#include "extract/frmWyGroupItemsBySize.h"
#include "extract/frmWyLibExt.h"
#include "extract/frmWyThumbnail.h"
#include "iconfile/frmWyHeaderDiff.h"
#include "multiitem/frmWyGenMulti.h"
#include "multiitem/frmWyIconMulti.h"
#include "multiitem/frmWyIconMultiNew.h"
#include "multiitem/frmWySizeOfNew.h"
#include "platform/forms/commondlg.h"
#include "platform/msgbox.h"
#include "tools/frmWyAlpha.h"
#include "tools/frmWyFileConvert.h"
#include "tools/frmWyImportCrop.h"
#include "tools/frmWyText.h"
#include "support/qt_dialogs.h"
#include "support/formdriver.h"
#include "support/ico_fixtures.h"
#include "support/msgbox_script.h"
#include "support/program_folders.h"
#include "support/svc_scratch.h"
#include "support/virtual_x.h"

namespace {

namespace fs = std::filesystem;
using pix::forms::Form;
using pix::test::FormDriver;
using testtools::OnVirtualDisplay;
using testtools::QtDialogsInstalled;
using testtools::WaitOnDisplay;
using testtools::WhenQtDialogUp;
using testtools::XTool;

using testtools::FrameOnScreen;
using Frame = testtools::XFrame;
// Reads the number that follows a label in a tool's printed text, such as the 1024 after "Width:"
// in the report of xwininfo.
int Field(const std::string& text, const std::string& label) { return testtools::XToolField(text, label); }

// Waits until the window manager has framed the window and it stays put,
// then says where it runs off the screen ("" when it fits).
std::string OffTheScreen(QWidget* window) {
    // winId() creates the native window if there is none yet. The X tools find the window by this
    // id, so it has to be taken before the first look at the frame.
    const WId id = window->winId();
    // A window with this hint asks for no title bar or border. FrameOnScreen is told so, since
    // what it finds on the screen for such a window differs from what it finds for a framed one.
    const bool frameless = window->windowFlags().testFlag(Qt::FramelessWindowHint);
    // Stays empty until the first reading, so that one never counts as settled. A window at rest
    // therefore takes four readings: the first fills f and the next three match it, taking settled
    // from 0 to 3.
    std::optional<Frame> f;
    if (!WaitOnDisplay(
            [&] { return window->windowHandle() && window->windowHandle()->isExposed() && FrameOnScreen(id, frameless); }))
        return std::string("was never framed on the screen") + (window->isVisible() ? " (shown" : " (hidden") +
               (window->windowHandle() && window->windowHandle()->isExposed() ? ", exposed)" : ")");
    // The manager may still move it into its place.
    for (int settled = 0; settled < 3;) {
        // A reading counts only when there is a frame both now and before and all four edges
        // agree. One moved edge or one missing frame puts settled back to 0, so the three matches
        // must come in a row.
        const std::optional<Frame> now = FrameOnScreen(id, frameless);
        settled = now && f && now->left == f->left && now->top == f->top && now->right == f->right &&
                          now->bottom == f->bottom
                      ? settled + 1
                      : 0;
        // Stored even when empty, so a frame lost for a moment can't match on the next round
        // either. The loop is left only after a match, which is why f can be dereferenced below
        // without another check.
        f = now;
        // The condition is never true, so this call is a plain pause between two readings. It goes
        // through WaitOnDisplay like the wait above.
        WaitOnDisplay([] { return false; }, 60);
    }
    // The screen's size is asked of the X server, by way of the root window, and not written in
    // here. The frame and the screen are thus both measured by X tools, in the same pixels.
    const std::string root = XTool("xwininfo", 0);
    const int sw = Field(root, "Width:"), sh = Field(root, "Height:");
    std::ostringstream out;
    // The right and bottom edges may equal the screen's size. A frame from 0 to 1024 fits a width
    // of 1024, while one from 10 to 1030 is reported as 1020 wide and running off.
    if (f->left < 0 || f->top < 0 || f->right > sw || f->bottom > sh)
        out << "frame (" << f->left << ", " << f->top << ") to (" << f->right << ", " << f->bottom << "), "
            << (f->right - f->left) << " x " << (f->bottom - f->top) << ", runs off the " << sw << " x " << sh
            << " screen";
    return out.str();
}

// Every class of window the sources declare.
std::set<std::string> FormClassesOfTheSources() {
    // A set, so a class found in more than one header is listed once.
    std::set<std::string> names;
    // regex_match needs the whole line, so a class is found only when its declaration starts at
    // the first column and names the base on the same line. The \b keeps out bases whose names
    // merely begin with Form, and .* accepts whatever follows, such as the opening brace.
    const std::regex declared(R"(class (frm\w+) : public pix::forms::Form\b.*)");
    // The headers are read when the test runs, so the source tree has to be present at
    // PIX_SOURCE_DIR, not just the built program.
    for (const auto& e : fs::recursive_directory_iterator(fs::path(PIX_SOURCE_DIR) / "src")) {
        if (e.path().extension() != ".h") continue;
        std::ifstream in(e.path());
        std::smatch m;
        for (std::string line; std::getline(in, line);)
            if (std::regex_match(line, m, declared)) names.insert(m[1]);
    }
    return names;
}

}  // namespace

// Does no measuring itself: it passes when the copy of the program could be run and its tests
// passed, and otherwise why carries the reason. On the virtual display it skips itself, so a copy
// never starts a further copy.
TEST(WindowsOnSmallScreenX11, At1024x768) {
    if (OnVirtualDisplay()) GTEST_SKIP() << "this is the copy on the virtual display";
    std::string why;
    // The size is in Xvfb's form of width x height x colour depth. The test in the copy asserts
    // the same 1024 x 768, so the two have to be changed together.
    EXPECT_TRUE(testtools::RunCopyUnderWindowManager("WindowsOnSmallScreenOnX.*", why, "1024x768x24")) << why;
}

// Opens the windows one after another from a table, has each measured by OffTheScreen and closes
// it. What runs off is collected and reported at the end, so one bad window doesn't hide the rest.
// The classes seen are then compared with those the headers declare, which makes a window without
// a row fail too.
TEST(WindowsOnSmallScreenOnX, EveryWindowFitsTheScreen) {
    // Offscreen there is no window manager and so no frame to measure.
    if (!OnVirtualDisplay()) GTEST_SKIP() << "runs on the virtual display only";
    if (!fixtures20::HaveTools()) GTEST_SKIP() << "icotool, Pillow or ImageMagick missing";
    // OffTheScreen compares with whatever size the server reports, so without this check a larger
    // screen would let windows pass that don't fit 1024 x 768.
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(1024, 768));
    svc::Scratch s;
    svc::ProgramFolders folders(s.dir() + "/");
    const fs::path dir = s.dir();
    ASSERT_TRUE(fixtures20::MakeItemPictures(dir));
    // A file of several items, one of them a 256-pixel PNG, which the
    // manager lists below the others.
    const fs::path multi = dir / "four.ico";
    ASSERT_TRUE(fixtures20::IcoCreate(multi, fixtures20::FourItemArgs(dir)));
    // A path of 4,000 bytes, which boxes name.
    std::string deep = s.dir();
    while (deep.size() < 3980) deep += "/folder_abcdefghij";
    // Each round adds 18 characters, so the loop ends at 3980 to 3997, and the file name's 13 more
    // give at most 4010. That stays under Linux's limit of 4096 for one path. Only the folders are
    // created; the file itself is not.
    fs::create_directories(deep);
    deep += "/deepfile.ico";

    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver main(w);
    // As the start finds it: the image codec is at hand.
    const bool savedGdip = gGdipAvailable;
    // Put back on the last line of the test. Only EXPECT and ADD_FAILURE are used from here on, as
    // a failing ASSERT would return early and leave the flag changed for later tests.
    gGdipAvailable = true;

    std::map<std::string, std::string> faults;  // window -> what runs off
    std::set<std::string> formsSeen;
    // Notes a fault under the row's name instead of failing at once. A window that fits leaves no
    // entry.
    auto look = [&](const std::string& what, QWidget* window) {
        const std::string off = OffTheScreen(window);
        if (!off.empty()) faults[what] = off;
    };
    auto lookAtForm = [&](const std::string& what, Form& f) {
        // Noted before the look, so a form that runs off the screen still counts as covered.
        // Name() has to be the same text as the class name in the header, since the last check
        // compares the two.
        formsSeen.insert(f.Name());
        look(what, f.widget());
    };
    // A form as a road of the program shows it modally: looked at, closed.
    auto whenFormUp = [&](const std::string& what) {
        // Has to be called before the code that shows the form, because a modal show doesn't
        // return until the form is closed. The hook runs after this lambda has returned, so it
        // keeps its own copy of what; Unload then lets the waiting call go on.
        pix::forms::OnNextModalShow([&, what](Form& f) {
            lookAtForm(what, f);
            f.Unload();
        });
    };
    // A form shown as its own window, as its road shows it.
    auto shown = [&](const std::string& what, Form& f) {
        // Modeless, so Show returns and the form can be looked at on the next line. No hook is
        // needed as for a modal form.
        f.Show(pix::forms::vbModeless);
        lookAtForm(what, f);
        f.Unload();
    };
    // Empty boxes for the tools that take the editor's pictures. Declared ahead of the table, they
    // outlive every form a row makes.
    pix::PictureBox image, mask, icon;

    // One window to check. The name goes into the trace and the fault list; open has to bring the
    // window up, look at it and close it again, except for the main window, which stays up for the
    // later rows.
    struct Row {
        const char* what;
        std::function<void(const std::string&)> open;
    };
    // The rows run from top to bottom and share the program's globals. Values such as gFileSpec,
    // gDialogMode and gImageWidth are not put back after a row, so a new or moved row should set
    // what it needs itself.
    const Row rows[] = {
        {"the main window", [&](const std::string& what) { lookAtForm(what, w); }},
        {"the splash", [&](const std::string& what) {
             // The splash and the about box are the same class, told apart by this flag. It is set
             // before the form is made and cleared afterwards, or the next row would look at the
             // splash again.
             gSplashMode = true;
             frmWyAbout f;
             shown(what, f);
             gSplashMode = false;
         }},
        {"the about box", [&](const std::string& what) {
             frmWyAbout f;
             shown(what, f);
         }},
        {"File > Open with its preview", [&](const std::string& what) {
             QtDialogsInstalled qt;
             // Armed before the dialog is opened, since the opening call blocks until the dialog
             // closes. reject() ends it as Cancel would, so the row goes on with nothing chosen.
             // The other rows for Qt dialogs work the same way.
             WhenQtDialogUp<pix::forms::FileDialog>([&, what](pix::forms::FileDialog* d) {
                 look(what, d);
                 d->reject();
             });
             // Goes through the menu and not straight to ShowFileDialog, so the dialog comes up as
             // the program itself sets it up, with its preview.
             main.Menu("mnuFileSub", 1).Click();
         }},
        {"a save dialog", [&](const std::string& what) {
             QtDialogsInstalled qt;
             WhenQtDialogUp<pix::forms::FileDialog>([&, what](pix::forms::FileDialog* d) {
                 look(what, d);
                 d->reject();
             });
             pix::FileDialogRequest r;
             r.save = true;
             r.title = "Save As";
             r.initialDir = s.dir();
             r.filters = {{"Icon files", "*.ico"}};
             pix::ShowFileDialog(r);
         }},
        {"an open dialog without a preview", [&](const std::string& what) {
             QtDialogsInstalled qt;
             WhenQtDialogUp<pix::forms::FileDialog>([&, what](pix::forms::FileDialog* d) {
                 look(what, d);
                 d->reject();
             });
             pix::FileDialogRequest r;
             r.title = "Open";
             r.initialDir = s.dir();
             r.filters = {{"All files", "*"}};
             pix::ShowFileDialog(r);
         }},
        {"the folder dialog", [&](const std::string& what) {
             QtDialogsInstalled qt;
             WhenQtDialogUp<pix::forms::FileDialog>([&, what](pix::forms::FileDialog* d) {
                 look(what, d);
                 d->reject();
             });
             pix::ShowFolderDialog({"Choose a folder", s.dir(), {}});
         }},
        {"the colour dialog", [&](const std::string& what) {
             QtDialogsInstalled qt;
             WhenQtDialogUp<QColorDialog>([&, what](QColorDialog* d) {
                 look(what, d);
                 d->reject();
             });
             pix::ColorDialogRequest r;
             r.fullOpen = true;
             pix::ShowColorDialog(r);
         }},
        {"the printer dialog", [&](const std::string& what) {
             QtDialogsInstalled qt;
             WhenQtDialogUp<QPrintDialog>([&, what](QPrintDialog* d) {
                 look(what, d);
                 d->reject();
             });
             pix::ShowPrinterDialog({});
         }},
        {"a box that names a deep path", [&](const std::string& what) {
             QtDialogsInstalled qt;
             WhenQtDialogUp<QMessageBox>([&, what](QMessageBox* b) {
                 look(what, b);
                 b->reject();
             });
             // The folder names added to deep hold no spaces, so breaking lines between words is
             // not enough to keep this box within the screen's width.
             pix::MsgBox(basWyMain::CannotOpenPrompt(deep), vbOKOnly);
         }},
        {"the System Info memo", [&](const std::string& what) {
             frmWyAbout about;
             FormDriver d(about);
             QtDialogsInstalled qt;
             WhenQtDialogUp<QMessageBox>([&, what](QMessageBox* b) {
                 look(what, b);
                 b->reject();
             });
             // The about form is only made, not shown: the row looks at the box its button brings
             // up. Click returns once that box is rejected, and the form is then unloaded here
             // because shown() isn't used.
             d.Click("CmdSystemInfo");
             about.Unload();
         }},
        {"an input box", [&](const std::string& what) {
             QtDialogsInstalled qt;
             WhenQtDialogUp<QInputDialog>([&, what](QInputDialog* b) {
                 look(what, b);
                 b->reject();
             });
             pix::InputBox("Type a value", "Pixolune", "");
         }},
        {"the size of a new icon", [&](const std::string& what) {
             frmWySizeOfNew f;
             shown(what, f);
         }},
        {"Create New Multi-Icon File", [&](const std::string& what) {
             frmWyIconMultiNew f;
             shown(what, f);
         }},
        {"Generate Multi Items", [&](const std::string& what) {
             frmWyGenMulti f;
             shown(what, f);
         }},
        {"the multi-item manager with its other sizes shown", [&](const std::string& what) {
             whenFormUp(what);
             frmWyIconMulti::PickItem(multi.string(), 0);
         }},
        {"the multi-item manager adding", [&](const std::string& what) {
             // The form's constructor takes no arguments; mode and file are handed over in
             // globals, so both are set before it is made. The next three rows differ only in the
             // mode, 2 to 4.
             gDialogMode = 1;
             gFileSpec = multi.string();
             frmWyIconMulti f;
             shown(what, f);
         }},
        {"the multi-item manager replacing", [&](const std::string& what) {
             gDialogMode = 2;
             gFileSpec = multi.string();
             frmWyIconMulti f;
             shown(what, f);
         }},
        {"the multi-item manager's full list", [&](const std::string& what) {
             gDialogMode = 3;
             gFileSpec = multi.string();
             frmWyIconMulti f;
             shown(what, f);
         }},
        {"the multi-item manager's order", [&](const std::string& what) {
             gDialogMode = 4;
             gFileSpec = multi.string();
             frmWyIconMulti f;
             shown(what, f);
         }},
        {"Header Entry Diff", [&](const std::string& what) {
             gFileSpec = multi.string();
             gMultiItemIndex = 0;
             frmWyHeaderDiff f;
             shown(what, f);
         }},
        {"the text tool", [&](const std::string& what) {
             gImageWidth = gImageHeight = 32;  // the icon it writes on
             frmWyText f(image, mask, [] { return win::COLORREF(0); });
             shown(what, f);
         }},
        {"Import Into Icon", [&](const std::string& what) {
             frmWyImportCrop f(image, mask);
             shown(what, f);
         }},
        {"the file converter", [&](const std::string& what) {
             frmWyFileConvert f;
             shown(what, f);
         }},
        {"the alpha editor", [&](const std::string& what) {
             frmWyAlpha f(icon, image, mask);
             shown(what, f);
         }},
        {"Assemble Cursor Files Into ANI File", [&](const std::string& what) {
             frmWyAniAssemble f;
             shown(what, f);
         }},
        {"the animation's properties", [&](const std::string& what) {
             // A made-up animation of one line, so no ANI file is needed. The callbacks answer
             // alike for every index: a box of 32 x 32 and 32 bits per pixel.
             frmWyAniInfo::Request r;
             r.lines = {"1"};
             r.getStdPic = [](int32_t, pix::PictureBox& box) { box.SetInnerSize(32, 32); };
             r.getFrameBPP = [](int32_t) { return 32; };
             whenFormUp(what);
             frmWyAniInfo::ShowProperties(r);
         }},
        {"the GIF options", [&](const std::string& what) {
             frmWySaveGIF f;
             shown(what, f);
         }},
        {"Extract Cursors From ANI File", [&](const std::string& what) {
             frmWyAniExtract f;
             shown(what, f);
         }},
        {"Extract Individual Icons In Any File", [&](const std::string& what) {
             frmWyExtract f([](const std::string&, int32_t, const std::string&) { return false; });
             shown(what, f);
         }},
        {"the library extractor", [&](const std::string& what) {
             frmWyLibExt f;
             shown(what, f);
         }},
        {"the library's items by size", [&](const std::string& what) {
             // One item of 32 x 32 under one size. sizes holds the text and sizeValues the numbers
             // of the same entry, so the two lists must stay equally long and in the same order.
             pix::extract::GroupListing listing;
             listing.lines = {"1"};
             listing.items = {{0, 0, 32, 32}};
             listing.sizes = {"32 x 32"};
             listing.sizeValues = {{32, 32}};
             whenFormUp(what);
             frmWyGroupItemsBySize::ListItemsPerSize(listing);
         }},
        {"the library's thumbnails", [&](const std::string& what) {
             // The library window that opens it, with no item chosen.
             frmWyLibExt library;
             library.lisIcons.SetVisible(false);
             library.lisIconsFiltered.SetVisible(false);
             gDialogText = "0";
             frmWyThumbnail f;
             // A plain pointer, so library is declared before f and is destroyed after it.
             f.Library = &library;
             shown(what, f);
             gDialogText = "";
         }},
        {"Extract Folder Icons", [&](const std::string& what) {
             frmFolderIconExtract f;
             shown(what, f);
         }},
        {"the folder picker", [&](const std::string& what) {
             gDirDialogExtend = false;
             whenFormUp(what);
             frmDirDialog::SelectDir("Choose a folder", s.dir());
         }},
        {"the folder picker with its files", [&](const std::string& what) {
             // Both globals are set before the call and put back after it, so later rows don't get
             // the extended picker or the "*.ico" text.
             gDirDialogExtend = true;
             gDialogText = "*.ico";
             whenFormUp(what);
             frmDirDialog::SelectDir("Choose a folder", s.dir());
             gDirDialogExtend = false;
             gDialogText = "";
         }},
        {"the progress window", [&](const std::string& what) {
             // Looked at from its one step, while it works.
             frmWyProgressCancel::Run("Saving", "Saving files", 1, [&](int64_t) {
                 // Run makes the window itself and hands the step only a number, so the form is
                 // found by name among the loaded ones. It is not unloaded here, as Run is still
                 // at work with it. Were it not found, the check of the classes at the end would
                 // report it.
                 for (Form* f : pix::forms::LoadedForms())
                     if (f->Name() == "frmWyProgressCancel") lookAtForm(what, *f);
                 return true;
             });
         }},
        {"the capture's screen", [&](const std::string& what) {
             pix::PictureBox picTemp, picAuto;
             whenFormUp(what);
             frmWyCapture::CaptureScreenToPicture(w, 2, 32, 32, picTemp, picAuto);
         }},
    };
    for (const Row& r : rows) {
        // Names the row in any failure raised while it runs, such as one from inside a helper.
        SCOPED_TRACE(r.what);
        r.open(r.what);
    }
    // Outside the rows' traces, so the message itself has to name the window. Each one gives a
    // failure of its own, in the order of the names.
    for (const auto& [what, fault] : faults) ADD_FAILURE() << what << ": " << fault;
    // The open dialog's preview panel is a window of its own only inside
    // File > Open.
    formsSeen.insert("frmWyDialogEx");
    // Works one way only: a declared class that no row showed fails, so a new form in a header
    // under src needs a row above. A name seen but not found in the headers is not reported.
    for (const std::string& form : FormClassesOfTheSources())
        EXPECT_TRUE(formsSeen.count(form)) << form << " is a window no row of this table shows";
    w.Unload();
    gGdipAvailable = savedGdip;
}
