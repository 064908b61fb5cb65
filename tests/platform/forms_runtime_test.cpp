// The form run time: life of a form, controls and their events, control
// arrays, menus, the guarded DoEvents, the hourglass guard and the dialog
// seam, driven through the test driver.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <QTimer>
#include <functional>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "bitmap/basWyMain.h"
#include "platform/forms/commondlg.h"
#include "platform/forms/forms.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/msgbox_script.h"

using namespace pix::forms;
using pix::test::DialogAnswer;
using pix::test::DialogScript;
using pix::test::FormDriver;

namespace {

// Most tests here drive this form. Its handlers write into public members such as log, picked and
// listClicks, so a test acts through the driver and then reads what arrived. The constructor
// creates the buttons and wires the handlers, while Form_Load sizes the window and places the
// other controls.
class frmSample : public Form {
public:
    PictureBoxControl picDisp{*this, "picDisp"};
    ListBox lisItems{*this, "lisItems"};
    TextBox txbDigits{*this, "txbDigits"};
    ControlArray<CommandButton> cmdPick;
    Menu mnuEdit{"mnuEdit", "&Edit"};
    // Both items share one name and differ by the index at the end, 0 and 1, as the elements of a
    // menu array do.
    Menu mnuEditSub0{"mnuEditSub", "&Undo", 0};
    Menu mnuEditSub1{"mnuEditSub", "&Redo", 1};

    std::vector<std::string> log;
    // Form_QueryUnload copies this into its cancel argument, so true keeps the form open.
    bool cancelClose = false;
    // No button has index -1, so a test can tell "nothing clicked" from a click on button 0.
    int picked = -1;
    int listClicks = 0;
    bool canRedo = false;

    frmSample() : Form("frmSample") {
        for (int i = 0; i < 3; ++i) {
            CommandButton& b = cmdPick.Load(i, *this, "cmdPick");
            b.SetCaption("Pick &" + std::to_string(i));
            // Lefts come out at 10, 70 and 130; with a width of 55 that leaves a gap of 5 between
            // neighbours, and the last button ends at 185, inside the client width of 300.
            b.Move(10 + 60 * i, 150, 55, 24);
        }
        // The index is captured by value, because the click comes long after ForEach has returned
        // and its parameter i is gone.
        cmdPick.ForEach([this](CommandButton& b, int i) { b.Click = [this, i] { cmdPick_Click(i); }; });
        lisItems.Click = [this] { ++listClicks; };
        txbDigits.KeyPress = [](int16_t& k) {
            // The key code comes by reference, and setting it to 0 drops the key. Code 8 is
            // backspace, let through so that digits can still be erased.
            if (k != 8 && (k < '0' || k > '9')) k = 0;
        };
        // An entry reads "down button shift x,y" with the coordinates cut to whole numbers, for
        // example "down 2 0 10,5".
        picDisp.MouseDown = [this](int b, int s, float x, float y) {
            log.push_back("down " + std::to_string(b) + " " + std::to_string(s) + " " + std::to_string(int(x)) + "," +
                          std::to_string(int(y)));
        };
        mnuEdit.Add(mnuEditSub0);
        mnuEdit.Add(mnuEditSub1);
        // The title's handler runs as the menu opens, so the item's state is worked out from
        // canRedo at that moment and not when canRedo changes.
        mnuEdit.Click = [this] { mnuEditSub1.SetEnabled(canRedo); };
        SetMenuBar({&mnuEdit});
    }
    void cmdPick_Click(int index) { picked = index; }

protected:
    void Form_Load() override {
        log.push_back("load");
        SetClientSize(300, 200);
        picDisp.SetBorderStyle(1);
        // The outer width of 104 less a border of 2 on each side leaves 100 for the surface, which
        // the picture box test relies on.
        picDisp.MoveBox(10, 10, 104, 84);
        picDisp.SetBackColor(win::RGB(0, 0, 255));
        lisItems.Move(130, 10, 150, 80);
        txbDigits.Move(130, 100, 100, 22);
    }
    void Form_Activate() override { log.push_back("activate"); }
    // The tests below see mode 0 when the window is closed through its widget and mode 1 when code
    // calls Unload.
    void Form_QueryUnload(bool& cancel, int mode) override {
        log.push_back("queryunload " + std::to_string(mode));
        cancel = cancelClose;
    }
    void Form_Unload(bool&) override { log.push_back("unload"); }
};

TEST(FormsRuntime, LifeRunsLoadOnceActivateAndUnloadWithReason) {
    frmSample f;
    EXPECT_FALSE(f.IsLoaded());
    // Making the driver already loads and shows the form, which is why the log holds "load" and
    // "activate" without a call from the test.
    FormDriver d(f);
    f.Load();  // a second Load does nothing
    EXPECT_EQ(f.log, (std::vector<std::string>{"load", "activate"}));
    EXPECT_EQ(LoadedForms().back(), &f);

    // The close box asks with reason 0; a cancel keeps the form.
    f.cancelClose = true;
    f.widget()->close();
    EXPECT_TRUE(f.IsLoaded());
    EXPECT_EQ(f.log.back(), "queryunload 0");
    f.cancelClose = false;
    EXPECT_TRUE(f.Unload());
    // Form_QueryUnload logs before Form_Unload, so after a successful Unload the question is the
    // last entry but one.
    EXPECT_EQ(f.log[f.log.size() - 2], "queryunload 1");
    EXPECT_EQ(f.log.back(), "unload");
    EXPECT_FALSE(f.IsLoaded());
    EXPECT_FALSE(f.Visible());
    for (Form* g : LoadedForms()) EXPECT_NE(g, &f);
}

TEST(FormsRuntime, ControlArrayHandlerReceivesIndexAndListIndexFromCodeClicks) {
    frmSample f;
    FormDriver d(f);
    // The driver addresses an element of a control array by name and index in brackets.
    d.Click("cmdPick(2)");
    EXPECT_EQ(f.picked, 2);
    d.Click("cmdPick(0)");
    EXPECT_EQ(f.picked, 0);

    f.lisItems.AddItem("one");
    f.lisItems.AddItem("two");
    f.lisItems.SetItemData(1, 77);
    // Setting the index from code must raise Click just as the user's choice does, and exactly
    // once, hence the count taken beforehand.
    int before = f.listClicks;
    f.lisItems.SetListIndex(1);
    EXPECT_EQ(f.listClicks, before + 1);
    EXPECT_EQ(f.lisItems.Text(), "two");
    EXPECT_EQ(f.lisItems.ItemData(1), 77);
    // The list holds two lines, so only 0 and 1 name a line, and 5 throws.
    EXPECT_THROW(f.lisItems.SetListIndex(5), std::out_of_range);
}

TEST(FormsRuntime, KeyPressFilterDropsKeys) {
    frmSample f;
    FormDriver d(f);
    // The letters and the hyphen are set to 0 by the form's KeyPress handler, so of the six keys
    // "1", "2" and "3" remain.
    d.Type("txbDigits", "a1b2-3");
    EXPECT_EQ(f.txbDigits.Text(), "123");
}

TEST(FormsRuntime, PictureBoxShowsSurfaceOneToOneAndReportsInnerCoordinates) {
    frmSample f;
    FormDriver d(f);
    EXPECT_EQ(f.picDisp.Width(), 104);
    EXPECT_EQ(f.picDisp.ScaleWidth(), 100);  // 2-pixel border a side
    f.picDisp.Surface().PSet(0, 0, win::RGB(255, 0, 0));
    f.picDisp.Refresh();
    QImage img = d.Grab();
    QRect r = d.GeometryInWindow("picDisp");
    // Inside the border the surface shows pixel for pixel.
    EXPECT_EQ(img.pixel(r.x() + 2, r.y() + 2) & 0xFFFFFF, 0xFF0000u);
    // Insetting by 3 leaves out the border and also the row and column of the red pixel, so what
    // remains should be the blue back colour.
    EXPECT_GT(pix::test::ColourShare(img, r.adjusted(3, 3, -3, -3), 0x0000FF), 0.99);
    // The click is given in the control's outer coordinates, and the handler gets them less the
    // border: 12 - 2 = 10 and 7 - 2 = 5.
    d.ClickAt("picDisp", 12, 7, 2);
    ASSERT_FALSE(f.log.empty());
    EXPECT_EQ(f.log.back(), "down 2 0 10,5");
    d.SaveShot("forms_sample");
}

TEST(FormsRuntime, MenuTitleComputesEnablingWhenOpened) {
    frmSample f;
    FormDriver d(f);
    f.canRedo = false;
    f.mnuEdit.PerformClick();
    EXPECT_FALSE(f.mnuEditSub1.Enabled());
    f.canRedo = true;
    // The first check ran the handler through PerformClick; this one takes Qt's own signal for a
    // menu about to open. canRedo was turned round in between, so a state left from the first
    // check would fail.
    emit f.mnuEdit.menu()->aboutToShow();
    EXPECT_TRUE(f.mnuEditSub1.Enabled());
}

TEST(FormsRuntime, DoEventsDoesNotNest) {
    int depth = 0, maxDepth = 0, runs = 0;
    // Each run queues the next one before calling DoEvents, so an event is waiting when the nested
    // call is made. If that call handled events, the next run would start inside this one and
    // depth would reach 2.
    std::function<void()> handler = [&] {
        ++runs;
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        if (runs < 5) {
            QTimer::singleShot(0, handler);
            DoEvents();  // a nested call returns at once
        }
        --depth;
    };
    QTimer::singleShot(0, handler);
    // The limit of 100 passes lets the test end with a failure instead of hanging if the handler
    // stops being run.
    for (int i = 0; i < 100 && runs < 5; ++i) DoEvents();
    EXPECT_EQ(runs, 5);
    EXPECT_FALSE(InDoEvents());
    EXPECT_EQ(maxDepth, 1);
}

TEST(FormsRuntime, DoEventsForRunsEventsUntilTheTimeIsUp) {
    int runs = 0;
    bool nestedReturned = false;
    QTimer::singleShot(0, [&] { ++runs; });
    // The first timer makes runs 1 and this one makes it 2. The timer queued below must still be
    // waiting when the nested call returns, so runs is 2 there. The outer call then handles it,
    // which gives 3.
    QTimer::singleShot(20, [&] {
        ++runs;
        EXPECT_TRUE(InDoEvents());
        // Inside a handler the call only waits: the next event waits for it.
        QElapsedTimer nested;
        nested.start();
        QTimer::singleShot(0, [&] { ++runs; });
        DoEventsFor(30);
        EXPECT_GE(nested.elapsed(), 30);
        nestedReturned = runs == 2;
    });
    QElapsedTimer clock;
    clock.start();
    // 120 ms leaves room for the 20 ms timer, its nested wait of 30 ms and the last event after
    // that.
    DoEventsFor(120);
    EXPECT_GE(clock.elapsed(), 120);
    EXPECT_TRUE(nestedReturned);
    EXPECT_EQ(runs, 3);
    EXPECT_FALSE(InDoEvents());
}

TEST(FormsRuntime, HourglassIsRestoredOnEveryExit) {
    // The closing check proves something only if no override cursor was set to begin with.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    try {
        HourglassGuard g;
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
        // Leaving the try block by the exception destroys the guard before the catch body runs,
        // and that has to put the cursor back.
        throw std::runtime_error("fails half-way");
    } catch (const std::exception&) {
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(FormsRuntime, ModalShowWaitsUntilUnloaded) {
    frmSample f;
    bool driven = false;
    // This must be set up before Show, because a modal Show returns only after the form is
    // unloaded. The callback runs while Show is waiting and ends the wait by unloading the form.
    OnNextModalShow([&](Form& shown) {
        driven = shown.IsModalShowing();
        shown.Unload();
    });
    f.Show(vbModal);
    EXPECT_TRUE(driven);
    EXPECT_FALSE(f.IsLoaded());
}

// An inch has 1440 twips, so a pixel is 1440 / dpi twips: at 120 dpi that is 12, and 4500 twips
// make 4500 / 12 = 375 pixels.
TEST(FormsRuntime, TwipsFollowScreenDpi) {
    struct Case {
        int dpi;
        double twipsPerPixel;
        int pixelsOf4500;
    } cases[] = {{96, 15.0, 300}, {120, 12.0, 375}, {144, 10.0, 450}};
    for (const Case& c : cases) {
        pix::ScreenInfo s;
        s.dpiX = s.dpiY = c.dpi;
        // The override lives for one pass of the loop, so each case sets its own resolution.
        pix::ScreenOverride o(s);
        EXPECT_DOUBLE_EQ(TwipsPerPixelX(), c.twipsPerPixel) << c.dpi;
        EXPECT_EQ(TwipsToPixelsX(4500), c.pixelsOf4500) << c.dpi;
    }
}

// ---------------------------------------------------------------- the seam

TEST(DialogSeam, ScriptedAnswersReachTheCaller) {
    // The answers are used up in this order, so the calls below must ask for a file, a colour and
    // a folder in turn.
    DialogScript script({DialogAnswer::FileChosen("/tmp/a.ico", 2), DialogAnswer::ColorChosen(0x123456),
                         DialogAnswer::Cancel(DialogAnswer::Folder)});
    pix::FileDialogRequest fr;
    fr.title = "Open";
    auto fa = pix::ShowFileDialog(fr);
    EXPECT_TRUE(fa.ok);
    EXPECT_EQ(fa.path, "/tmp/a.ico");
    EXPECT_EQ(fa.filterIndex, 2);
    auto ca = pix::ShowColorDialog({});
    EXPECT_TRUE(ca.ok);
    EXPECT_EQ(ca.color, 0x123456u);
    EXPECT_FALSE(pix::ShowFolderDialog({}).ok);
    EXPECT_TRUE(script.done());
    ASSERT_EQ(script.fileRequests.size(), 1u);
    EXPECT_EQ(script.fileRequests[0].title, "Open");
}

TEST(DialogSeam, UnexpectedDialogFailsTheTest) {
    // The macro passes only if the block raises exactly one non-fatal failure containing the given
    // text. The expectations inside must therefore hold, or they would add failures of their own.
    EXPECT_NONFATAL_FAILURE(
        {
            DialogScript script;
            EXPECT_FALSE(pix::ShowColorDialog({}).ok);
        },
        "unexpected colour dialog");
    // A dialog of the wrong kind fails the test and returns as cancelled but does not use up the
    // waiting answer, so the file dialog after it still succeeds.
    EXPECT_NONFATAL_FAILURE(
        {
            DialogScript script({DialogAnswer::FileChosen("/x")});
            EXPECT_FALSE(pix::ShowFolderDialog({}).ok);  // wrong kind: cancelled
            EXPECT_TRUE(pix::ShowFileDialog({}).ok);     // the file answer still waits
        },
        "unexpected folder dialog");
    // An answer nobody asked for is reported when the script is destroyed, so the script has to go
    // out of scope inside the block.
    EXPECT_NONFATAL_FAILURE({ DialogScript script({DialogAnswer::FolderChosen("/x")}); },
                            "never came");
}

TEST(DialogSeam, UnexpectedMessageBoxFailsTheTest) {
    EXPECT_NONFATAL_FAILURE({ pix::MsgBox("Surprise!"); }, "Surprise!");
    // The scripted text needs to be only a part of the message: here it is the second of two
    // lines.
    pix::MsgBoxScript script({{"Proceed anyway?", vbNo}});
    EXPECT_EQ(pix::MsgBox("Go on." + std::string(vbCrLf) + "Proceed anyway?", vbYesNo + vbQuestion), vbNo);
    EXPECT_TRUE(script.done());
}

TEST(DialogSeam, PatternsMatchWithoutRegardToCase) {
    // The dot in a pattern must be present in the name, so "*.*" matches "any.thing" but not
    // "anything". Blanks around an entry of the list are ignored, as in " *.bmp ; *.ico".
    struct Case {
        const char* name;
        const char* patterns;
        bool match;
    } cases[] = {{"A.ICO", "*.ico", true},       {"a.Cur", "*.ico;*.cur", true}, {"a.png", "*.ico;*.cur", false},
                 {"b.ico", " *.bmp ; *.ico", true}, {"x", "XYZ!@#$%^", false},     {"anything", "*.*", false},
                 {"any.thing", "*.*", true}};
    for (const Case& c : cases) EXPECT_EQ(pix::MatchesPatternList(c.name, c.patterns), c.match) << c.name;
    // Each letter becomes a set of its two cases, while the star and the dot stay as they are.
    EXPECT_EQ(pix::CaseInsensitivePattern("*.ico"), "*.[iI][cC][oO]");
}

}  // namespace

namespace {

TEST(FormsRuntime, ListTabStopsPlaceColumns) {
    frmSample f;
    FormDriver d(f);
    f.lisItems.Move(10, 100, 200, 40);
    f.lisItems.AddItem("a\tb");
    f.lisItems.SetTabStops({80});
    QImage img = d.Grab();
    QRect r = d.GeometryInWindow("lisItems");
    // Dark text pixels: "a" near the left, "b" from the stop on, none between.
    auto darkIn = [&](int x0, int x1) {
        int n = 0;
        for (int y = r.top() + 2; y < r.top() + 20; ++y)
            for (int x = r.left() + x0; x < r.left() + x1; ++x)
                if (qGray(img.pixel(x, y)) < 100) ++n;
        return n;
    };
    // With the stop at 80, "b" may begin a little before it, hence the bound of 78. The columns up
    // to 25 are left to "a" and its margin.
    EXPECT_GT(darkIn(0, 20), 0);
    EXPECT_EQ(darkIn(25, 78), 0);
    EXPECT_GT(darkIn(78, 100), 0);
}

// A list scrolls sideways as far as its widest line, measured as drawn
// (at the tab stops), and follows lines as they come, change and go.
TEST(FormsRuntime, ListsScrollSidewaysAsFarAsTheirWidestLine) {
    frmSample f;
    FormDriver d(f);
    f.lisItems.Move(10, 100, 200, 80);
    auto* lw = qobject_cast<QListWidget*>(d.Find("lisItems"));
    ASSERT_NE(lw, nullptr);
    const QFontMetrics fm(lw->font());
    const std::string wide(40, 'W');
    struct Step {
        const char* name;
        std::function<void()> edit;
        int widest;  // the widest line's width as drawn, 0: no line runs past the edge
    };
    // The steps build on each other, so their order matters. The wide line is added at index 2,
    // and "c" inserted at 0 pushes it to 3, the index used by the two steps after that. Removing
    // it leaves only short lines until the column step.
    const Step steps[] = {
        {"short lines", [&] { f.lisItems.AddItem("a"), f.lisItems.AddItem("b"); }, 0},
        {"a wide line", [&] { f.lisItems.AddItem(wide); }, fm.horizontalAdvance(QString::fromStdString(wide))},
        {"a short line above it", [&] { f.lisItems.AddItem("c", 0); },
         fm.horizontalAdvance(QString::fromStdString(wide))},
        {"its text made wider", [&] { lw->item(3)->setText(QString::fromStdString(wide + wide)); },
         fm.horizontalAdvance(QString::fromStdString(wide + wide))},
        {"the wide line removed", [&] { f.lisItems.RemoveItem(3); }, 0},
        {"a column past the edge", [&] { f.lisItems.SetTabStops({300}), f.lisItems.AddItem("x\tyy"); },
         300 + fm.horizontalAdvance("yy")},
        {"cleared", [&] { f.lisItems.Clear(); }, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.edit();
        QApplication::processEvents();
        // The view lays out its lines lazily, so the layout is forced here before the scroll range
        // is read.
        lw->doItemsLayout();
        const int max = lw->horizontalScrollBar()->maximum();
        // When nothing runs past the edge the range is 0, and the sum below would give the
        // viewport's width and not the line's, so this case is checked by itself.
        if (s.widest == 0) {
            EXPECT_EQ(max, 0);
            continue;
        }
        // The scroll range ends where the widest line does, give or take
        // the style's margins around the text.
        const int end = max + lw->viewport()->width();
        // With a viewport of 190 and a line of 400, for example, the maximum may lie from 210 to
        // 222.
        EXPECT_GE(end, s.widest);
        EXPECT_LE(end, s.widest + 12);
    }
}

// A long list keeps its selection and keys: End and Home go to the last
// and first lines, a click selects the line under the pointer.
TEST(FormsRuntime, LongListsKeepSelectionAndKeys) {
    frmSample f;
    FormDriver d(f);
    f.lisItems.Move(10, 100, 200, 80);
    for (int i = 0; i < 100000; ++i) f.lisItems.AddItem("Line " + std::to_string(i + 1));
    auto* lw = qobject_cast<QListWidget*>(d.Find("lisItems"));
    ASSERT_NE(lw, nullptr);
    f.lisItems.SetListIndex(0);
    f.lisItems.SetFocus();
    d.Key("lisItems", Qt::Key_End);
    EXPECT_EQ(f.lisItems.ListIndex(), 99999);
    EXPECT_EQ(f.lisItems.Text(), "Line 100000");
    d.Key("lisItems", Qt::Key_Up);
    EXPECT_EQ(f.lisItems.ListIndex(), 99998);
    d.Key("lisItems", Qt::Key_Home);
    EXPECT_EQ(f.lisItems.ListIndex(), 0);
    // The second line, clicked where it is drawn.
    const QRect r = lw->visualItemRect(lw->item(1));
    ASSERT_FALSE(r.isEmpty());
    // The item's rectangle is in viewport coordinates but the driver clicks in those of the list
    // widget, so the point is mapped to take in the frame.
    const QPoint p = lw->viewport()->mapTo(lw, r.center());
    d.ClickAt("lisItems", p.x(), p.y());
    EXPECT_EQ(f.lisItems.ListIndex(), 1);
    // Every line is as high as the first.
    EXPECT_EQ(lw->visualItemRect(lw->item(2)).height(), lw->visualItemRect(lw->item(0)).height());
}

// A file name is bytes: a list, a combo box or a text box given a name Qt
// cannot keep (Latin-1 bytes) answers those bytes, not the text it shows,
// until the user edits it.
TEST(FormsRuntime, ListsAndTextBoxesKeepTheBytesOfAName) {
    class frmNames : public Form {
    public:
        ListBox lisNames{*this, "lisNames"};
        ComboBox cboNames{*this, "cboNames", 2};
        TextBox txbName{*this, "txbName"};
        frmNames() : Form("frmNames") {}
    } f;
    f.Load();
    // The first name has the lone byte E9, which is not valid UTF-8 and would be lost on a trip
    // through QString. The second is valid UTF-8, and the third ends in a blank that must not be
    // trimmed. A hex escape takes in all hex digits after it, so a letter from a to f must not
    // directly follow one here.
    const std::string latin = "/d\xe9/horse\xe9.ani", plain = "/d/\xc3\xa9t\xc3\xa9.ani", blank = "/d/trail.ico ";
    const std::vector<std::string> names = {latin, plain, blank};
    for (const std::string& n : names) {
        f.lisNames.AddItem(n);
        f.cboNames.AddItem(n);
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f.lisNames.List(i), names[i]) << i;
        EXPECT_EQ(f.cboNames.List(i), names[i]) << i;
    }
    f.lisNames.SetListIndex(0);
    f.cboNames.SetListIndex(0);
    EXPECT_EQ(f.lisNames.Text(), latin);
    EXPECT_EQ(f.cboNames.Text(), latin);
    f.txbName.SetText(latin);
    EXPECT_EQ(f.txbName.Text(), latin);
    // Edited by the user: the text as it now stands, no longer those bytes.
    FormDriver d(f, false);
    d.Type("txbName", "x");
    const std::string edited = f.txbName.Text();
    // rfind with position 0 gives 0 only if the text starts with the old bytes, so any other
    // result shows that they are gone.
    EXPECT_NE(edited.rfind(latin, 0), 0u) << edited;
    EXPECT_EQ(edited.substr(edited.size() - 1), "x");
    f.Unload();
}

TEST(FormsRuntime, LoadedFormsCanBeFoundAndFocused) {
    frmSample a;
    // The object exists but is not loaded yet, so it must not be found.
    EXPECT_FALSE(basWyMain::FocusFormIfLoaded("frmSample"));
    FormDriver d(a);
    // The name is found without regard to case.
    EXPECT_TRUE(basWyMain::FocusFormIfLoaded("FRMSAMPLE"));
    EXPECT_FALSE(AnyOtherFormShown(&a));
    frmSample b;
    FormDriver db(b);
    // The second form has the same class and name as the first, so forms are told apart here by
    // address and not by name.
    EXPECT_TRUE(AnyOtherFormShown(&a));
    b.Unload();
    EXPECT_FALSE(AnyOtherFormShown(&a));
    a.Unload();
    EXPECT_FALSE(basWyMain::FocusFormIfLoaded("frmSample"));
}

}  // namespace

namespace {

TEST(FormsRuntime, DroppedFilesReachTheHandler) {
    frmSample f;
    FormDriver d(f);
    std::vector<std::string> got;
    f.OLEDragDrop = [&](const std::vector<std::string>& files) { got = files; };
    f.SetAcceptFiles(true);
    QMimeData md;
    // The web address stands between the two files to show that it is left out and that the files
    // keep their order.
    md.setUrls({QUrl::fromLocalFile("/tmp/one.ico"), QUrl("https://example.invalid/x"),
                QUrl::fromLocalFile("/tmp/two.cur")});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &md, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so the events and their data can
    // live on the stack.
    QApplication::sendEvent(f.widget(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &md, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.widget(), &drop);
    // Only local files are passed on.
    EXPECT_EQ(got, (std::vector<std::string>{"/tmp/one.ico", "/tmp/two.cur"}));
}

}  // namespace
