// A window the way the main window is built: controls placed from layout
// tables, menus from a menu table, an overlay on the canvas, an array of
// drop targets, accelerators, timed sequences and the error boundary,
// driven offscreen.
#include <QApplication>
#include <QKeyEvent>
#include <QClipboard>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <new>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/forms/forms.h"
#include "platform/forms/overlay.h"
#include "platform/msgbox.h"
#include "platform/picturebox.h"
#include "platform/screen.h"
#include "platform/vb.h"
#include "support/formdriver.h"
#include "support/msgbox_script.h"

using namespace pix::forms;
using pix::test::FormDriver;

namespace {

// Green is the middle byte, so this value reads the same as 0x00BBGGRR and as Qt's 0x00RRGGBB.
// Inverted it is red 255, green 255 - 192 = 63, blue 255, the colour the overlay tests look for.
constexpr win::COLORREF kGreen = 0x00C000;  // 0x00BBGGRR

// Pixels; twips at 96 dots per inch are 15 a pixel.
constexpr LayoutEntry kLarge[] = {
    {"picCanvas", -1, "", Units::Pixels, 10, 10, 124, 104},
    {"lblInCanvas", -1, "picCanvas", Units::Pixels, 0, 0, 20, 10},
    {"fraWells", -1, "", Units::Twips, 2250, 150, 1800, 1500},
    {"picWell", 0, "fraWells", Units::Pixels, 10, 20, 30, 30},
    {"picWell", 1, "fraWells", Units::Pixels, 45, 20, 30, 30},
    {"picWell", 2, "fraWells", Units::Pixels, 80, 20, 30, 30},
    {"cmdBoom", -1, "", Units::Pixels, 10, 130, 60, 24},
    {"shpMark", -1, "", Units::Pixels, 300, 10, 40, 30},
};
// Names only three controls, so applying it after kLarge also shows that a table may cover part of
// the form. The label moves off the corner to (3, 4), which makes its offset distinguishable from
// the border's width.
constexpr LayoutEntry kSmall[] = {
    {"picCanvas", -1, "", Units::Pixels, 5, 5, 64, 54},
    {"lblInCanvas", -1, "picCanvas", Units::Pixels, 3, 4, 20, 10},
    {"fraWells", -1, "", Units::Pixels, 80, 5, 120, 60},
};

// The Edit menu as numbered, the separator included.
constexpr MenuEntry kEditMenu[] = {
    {"mnuEditSub", 0, "&Undo", "Ctrl+Z"},
    {"mnuEditSub", 1, "&Redo", "Ctrl+Y"},
    {"mnuEditSub", 2, "-"},
    {"mnuEditSub", 3, "Cu&t", "Ctrl+X"},
    {"mnuEditSub", 4, "&Copy", "Ctrl+C"},
    {"mnuEditSub", 5, "Show &grid", "", true},
};
// The three flags after the accelerator are checked, enabled and visible, in that order. Item 1 is
// enabled but not visible, so F7 tests that a hidden item's key stays dead.
constexpr MenuEntry kHelpMenu[] = {
    {"mnuHelpSub", 0, "&Contents", "F1"},
    {"mnuHelpSub", 1, "&Hidden", "F7", false, true, false},
};

// The form under test. Its constructor wires handlers that write a line to log, Form_Load applies
// the large layout, and the tests then drive the form through FormDriver and compare the log.
// Handlers capture this, so they rely on the form staying at its address.
class frmRig : public Form {
public:
    // Must stay ahead of lblInCanvas: members are initialised in declaration order, and the label
    // takes this box as its container.
    PictureBoxControl picCanvas{*this, "picCanvas"};
    Label lblInCanvas{picCanvas, "lblInCanvas"};
    Frame fraWells{*this, "fraWells"};
    // Starts without elements; the constructor loads 0 to 2 into fraWells. The frame must
    // therefore be a member that is already built by then.
    ControlArray<PictureBoxControl> picWell;
    CommandButton cmdBoom{*this, "cmdBoom"};
    TextBox txbName{*this, "txbName"};
    Shape shpMark{*this, "shpMark"};
    Menu mnuEdit{"mnuEdit", "&Edit"};
    ControlArray<Menu> mnuEditSub;
    Menu mnuHelp{"mnuHelp", "&Help"};
    ControlArray<Menu> mnuHelpSub;

    // Shared by the menu, drop and form key handlers, in the order they ran, with lines such as
    // "edit 3" or "drop 1 at 5,6 /tmp/b.ico". Tests clear it before the input they want to look
    // at.
    std::vector<std::string> log;
    // What MenuStateUpdate copies to the Undo item. Changing it alone does nothing to the menu;
    // InvalidateMenuState() has to follow.
    bool canUndo = true;
    bool editMenuShown = false;
    // Compared as a difference from a count taken after the form is set up, so updates during
    // set-up do not matter.
    int menuUpdates = 0;

    frmRig() : Form("frmRig") {
        // The elements have to exist before the ForEach below attaches drop handlers and before
        // Form_Load applies a table with picWell rows, since a row for an index that is not loaded
        // throws.
        for (int i = 0; i < 3; ++i) picWell.Load(i, fraWells, "picWell");
        LoadMenuItems(mnuEdit, mnuEditSub, "mnuEditSub", kEditMenu);
        LoadMenuItems(mnuHelp, mnuHelpSub, "mnuHelpSub", kHelpMenu);
        SetMenuBar({&mnuEdit, &mnuHelp});
        // The index is captured by value, so item 3 logs "edit 3" whichever way it is run, by its
        // accelerator or by a trigger of its action.
        mnuEditSub.ForEach([this](Menu& m, int i) { m.Click = [this, i] { log.push_back("edit " + std::to_string(i)); }; });
        mnuHelpSub.ForEach([this](Menu& m, int i) { m.Click = [this, i] { log.push_back("help " + std::to_string(i)); }; });
        // Qt emits aboutToShow just before a menu opens, so the flag staying false proves that an
        // accelerator worked without the menu being shown.
        QObject::connect(mnuEdit.menu(), &QMenu::aboutToShow, [this] { editMenuShown = true; });
        MenuStateUpdate = [this] {
            ++menuUpdates;
            mnuEditSub[0].SetEnabled(canUndo);
        };
        // Throws out of the handler on purpose: the error boundary around the click has to catch
        // it and name it frmRig.cmdBoom_Click.
        cmdBoom.Click = [] { throw std::runtime_error("boom"); };
        picWell.ForEach([this](PictureBoxControl& p, int i) {
            p.SetOLEDropMode(true);
            // Only well 2 writes to accept; the other two leave it as it came in. The refusal must
            // hold up to the drop, so well 2 never logs a drop line.
            p.OLEDragOver = [i](const std::vector<std::string>&, bool& accept, float, float) {
                if (i == 2) accept = false;  // this well takes nothing
            };
            // The position is cut to whole pixels and the names follow, separated by a blank.
            // Names are appended as the bytes they arrive in, which lets a test compare names that
            // are not valid UTF-8.
            p.OLEDragDrop = [this, i](const std::vector<std::string>& files, float x, float y) {
                std::string line = "drop " + std::to_string(i) + " at " + std::to_string(int(x)) + "," +
                                   std::to_string(int(y));
                for (auto& f : files) line += " " + f;
                log.push_back(line);
            };
        });
    }

protected:
    // With the border on, the outer 124 x 104 of kLarge leaves 124 - 2 * 2 = 120 by 100 pixels of
    // canvas. The drawing tests count on that size when they fill from (0, 0) to (119, 99).
    void Form_Load() override {
        SetClientSize(420, 200);
        picCanvas.SetBorderStyle(1);
        picCanvas.SetBackColor(win::RGB(255, 255, 255));
        txbName.Move(200, 140, 100, 22);
        ApplyLayout(*this, kLarge);
    }
    // The code is a reference, so a handler can change it; zero means the key is swallowed. The
    // line is logged before that, so F12 shows up with its real code.
    void Form_KeyDown(int16_t& code, int shift) override {
        log.push_back("form down " + std::to_string(code) + " " + std::to_string(shift));
        if (code == vbKeyF1 + 11) code = 0;  // F12 stops here
    }
    void Form_KeyUp(int16_t& code, int shift) override {
        log.push_back("form up " + std::to_string(code) + " " + std::to_string(shift));
    }
    void Form_KeyPress(int16_t& ascii) override { log.push_back("form press " + std::to_string(ascii)); }
};

// Runs the layouts at 96 dots per inch.
struct At96Dpi {
    // Has to be declared before o, which is constructed from it: members are initialised in
    // declaration order.
    pix::ScreenInfo info = [] {
        pix::ScreenInfo s;
        s.dpiX = s.dpiY = 96;
        return s;
    }();
    pix::ScreenOverride o{info};
};

// At96Dpi comes first so that the form is built and laid out under it and, as locals are destroyed
// in reverse order, is gone before the override ends. At another density the twips row would not
// come out as 150 x 10 pixels.
TEST(FormWindow, LayoutTablesPlaceControlsInTheirContainersClientArea) {
    At96Dpi dpi;
    frmRig f;
    FormDriver d(f);
    QRect canvas = d.GeometryInWindow("picCanvas");
    QRect label = d.GeometryInWindow("lblInCanvas");
    EXPECT_EQ(f.picCanvas.Width(), 124);
    // Width() is the outer size and ScaleWidth() the inner one: 124 less a border of 2 on both
    // sides.
    EXPECT_EQ(f.picCanvas.ScaleWidth(), 120);
    // (0, 0) of a bordered box is inside its frame: the frame's width away from the outer corner.
    const int frame = f.picCanvas.Surface().BorderWidth();
    ASSERT_EQ(frame, 2);
    EXPECT_EQ(label.topLeft(), canvas.topLeft() + QPoint(frame, frame));
    EXPECT_EQ(f.lblInCanvas.Left(), 0);
    // Twips rows: 2250 x 150 twips are 150 x 10 pixels.
    EXPECT_EQ(f.fraWells.Left(), 150);
    EXPECT_EQ(f.fraWells.Width(), 120);
    EXPECT_EQ(f.picWell[2].Left(), 80);

    // Without a border the client origin is the corner; the child keeps its client position.
    f.picCanvas.SetBorderStyle(0);
    EXPECT_EQ(d.GeometryInWindow("lblInCanvas").topLeft(), d.GeometryInWindow("picCanvas").topLeft());
    EXPECT_EQ(f.lblInCanvas.Left(), 0);
    f.picCanvas.SetBorderStyle(1);

    // The border is back on by now, so the label's client position (3, 4) lies 3 + 2 = 5 and 4 + 2
    // = 6 pixels from the canvas's outer corner.
    ApplyLayout(f, kSmall);
    EXPECT_EQ(f.picCanvas.Width(), 64);
    EXPECT_EQ(d.GeometryInWindow("lblInCanvas").topLeft(), d.GeometryInWindow("picCanvas").topLeft() + QPoint(5, 6));
    EXPECT_EQ(f.fraWells.Width(), 120);

    // One row for each way a row can fail: an unknown control, an index that is not loaded, a
    // control named under the wrong container (picWell(0) sits in fraWells, not on the form) and
    // an unknown container. The text in says must appear in the message, so that a bad table can
    // be traced to its row.
    struct Bad {
        LayoutEntry row;
        const char* says;
    } bad[] = {{{"picNothing", -1, "", Units::Pixels, 0, 0, 1, 1}, "picNothing"},
               {{"picWell", 7, "fraWells", Units::Pixels, 0, 0, 1, 1}, "picWell(7)"},
               {{"picWell", 0, "", Units::Pixels, 0, 0, 1, 1}, "does not sit in"},
               {{"picWell", 0, "fraNone", Units::Pixels, 0, 0, 1, 1}, "fraNone"}};
    for (const Bad& b : bad) {
        try {
            // A span of one row, so that an earlier bad row cannot hide a later one.
            ApplyLayout(f, std::span<const LayoutEntry>(&b.row, 1));
            ADD_FAILURE() << b.says;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(b.says), std::string::npos) << e.what();
        }
    }
}

TEST(FormWindow, MenuTableKeepsItsNumbersAndStates) {
    frmRig f;
    FormDriver d(f);
    ASSERT_EQ(f.mnuEditSub.Count(), 6);
    EXPECT_EQ(f.FindMenu("mnuEditSub", 3), &f.mnuEditSub[3]);
    EXPECT_EQ(f.mnuEditSub[3].Caption(), "Cu&t");
    EXPECT_TRUE(f.mnuEditSub[2].action()->isSeparator());
    EXPECT_EQ(f.mnuEdit.Items()[4], &f.mnuEditSub[4]);  // order as in the table
    EXPECT_TRUE(f.mnuEditSub[5].Checked());
    EXPECT_FALSE(f.mnuHelpSub[1].Visible());
    // Qt shows what follows a tab in an action's text in the shortcut column, so the key is
    // displayed as part of the text.
    EXPECT_EQ(f.mnuEditSub[0].action()->text().toStdString(), "&Undo\tCtrl+Z");

    // The first row clears the tick of item 5; the second renames item 0 and, with checked and
    // enabled both false, greys it. Items without a row are not mentioned and keep what they have.
    const MenuEntry changes[] = {{"mnuEditSub", 5, "Show &grid", "", false}, {"mnuHelpSub", 0, "&Index", "F1", false, false}};
    ApplyMenuTable(f, changes);
    EXPECT_FALSE(f.mnuEditSub[5].Checked());
    EXPECT_FALSE(f.mnuHelpSub[0].Enabled());
    EXPECT_EQ(f.mnuHelpSub[0].Caption(), "&Index");
    // There is no item 9, and a table does not add one: an unknown number throws, as an unknown
    // control does in a layout table.
    const MenuEntry missing[] = {{"mnuEditSub", 9, "x"}};
    EXPECT_THROW(ApplyMenuTable(f, missing), std::invalid_argument);
}

// A menu item shows a tick exactly while it is checked: a click on it
// leaves the tick to its handler (Qt alone would take it away), and an item
// that is not checked shows no empty box beside items that are.
TEST(FormWindow, AMenuItemShowsItsTickOnlyWhileItIsChecked) {
    frmRig f;
    FormDriver d(f);
    QAction* grid = f.mnuEditSub[5].action();
    QAction* copy = f.mnuEditSub[4].action();
    ASSERT_TRUE(f.mnuEditSub[5].Checked());
    // Qt flips a checkable action before it signals the trigger. The logging handler does not
    // touch the tick, so it has to be on again afterwards.
    grid->trigger();  // the handler keeps it checked
    EXPECT_EQ(f.log.back(), "edit 5");
    EXPECT_TRUE(grid->isChecked());
    EXPECT_TRUE(f.mnuEditSub[5].Checked());
    copy->trigger();
    EXPECT_EQ(f.log.back(), "edit 4");
    // An action that is not checkable has no box drawn beside it, so an unchecked item has to be
    // made not checkable rather than just unchecked.
    EXPECT_FALSE(copy->isCheckable());
    f.mnuEditSub[5].SetChecked(false);
    f.mnuEditSub[4].SetChecked(true);
    EXPECT_FALSE(grid->isCheckable());
    EXPECT_TRUE(copy->isChecked());
    // Replaces the logging handler by one that sets the tick itself, starting from unchecked. The
    // tick must survive: restoring the state from before the click would wipe out what the handler
    // did.
    f.mnuEditSub[5].Click = [&] { f.mnuEditSub[5].SetChecked(true); };
    grid->trigger();  // the handler checks it
    EXPECT_TRUE(grid->isChecked());
}

TEST(FormWindow, AcceleratorsWorkWithTheMenuNeverOpened) {
    frmRig f;
    FormDriver d(f);
    int shiftF2 = 0;
    // An accelerator that belongs to no menu item; it is checked after the table of menu keys.
    f.SetAccelerator("Shift+F2", [&] { ++shiftF2; });
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        const char* where;
        const char* logged;  // "" nothing
    } cases[] = {
        {Qt::Key_Z, Qt::ControlModifier, "", "edit 0"},
        {Qt::Key_Y, Qt::ControlModifier, "txbName", "edit 1"},  // also with a text box focused
        {Qt::Key_X, Qt::ControlModifier, "picCanvas", "edit 3"},
        {Qt::Key_F1, Qt::NoModifier, "", "help 0"},
        {Qt::Key_F7, Qt::NoModifier, "", ""},              // the item is hidden
        {Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier, "", ""},  // not Ctrl+Z
    };
    // The log may also hold "form ..." lines from the form's own key handlers, so only lines
    // starting with "edit" or "help" are compared. A case with an empty logged text expects no
    // such line.
    for (const Case& c : cases) {
        f.log.clear();
        d.Key(c.where, c.key, c.mods);
        std::vector<std::string> want;
        if (*c.logged) want.push_back(c.logged);
        std::vector<std::string> got;
        for (auto& l : f.log)
            if (l.rfind("edit", 0) == 0 || l.rfind("help", 0) == 0) got.push_back(l);
        EXPECT_EQ(got, want) << c.logged << " key " << c.key;
    }
    d.Key("", Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_EQ(shiftF2, 1);
    EXPECT_FALSE(f.editMenuShown);
    EXPECT_EQ(f.txbName.Text(), "");  // the accelerator took Ctrl+Y from the text box
}

// Key events are often made one after the other at the same address. A
// later key that goes to a parent of the earlier key's receiver (the focus
// moved up after a click on the canvas) is a new key, not the earlier one
// passed on to the parent, and runs its accelerator.
TEST(FormWindow, ALaterKeyAtTheSameAddressReachesAParentToo) {
    frmRig f;
    FormDriver d(f);
    int f3 = 0, f4 = 0;
    f.SetAccelerator("F3", [&] { ++f3; });
    f.SetAccelerator("F4", [&] { ++f4; });
    QWidget* canvas = d.Find("picCanvas");
    ASSERT_NE(canvas, nullptr);
    QWidget* parent = canvas->parentWidget();
    ASSERT_NE(parent, nullptr);
    // Raw storage that is reused for the three events, so they share one address and a pointer to
    // the event cannot tell one key from the next.
    alignas(QKeyEvent) unsigned char place[sizeof(QKeyEvent)];
    // Builds the event in place, stamps it, sends it and then runs the destructor by hand, because
    // nothing was allocated that a delete could free. The time stamp is what differs between two
    // events that are otherwise alike.
    auto send = [&](QWidget* to, int key, quint64 time) {
        auto* k = new (place) QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier);
        k->setTimestamp(time);
        QApplication::sendEvent(to, k);
        k->~QKeyEvent();
    };
    // F3 runs once for the canvas and, as a new key, once more for the parent; F4 in between runs
    // once. A count of 3 for F3 would mean that the first event ran again when Qt passed it up to
    // the parent.
    send(canvas, Qt::Key_F3, 1000);
    send(parent, Qt::Key_F4, 1200);
    send(parent, Qt::Key_F3, 1400);
    EXPECT_EQ(f3, 2);
    EXPECT_EQ(f4, 1);
}

TEST(FormWindow, MenuStateRunsOnStateChangesBeforeAKeyIsLookedAt) {
    frmRig f;
    FormDriver d(f);
    // Taken after the driver has set the form up, so that only the updates asked for below are
    // counted.
    const int before = f.menuUpdates;
    f.canUndo = false;
    f.InvalidateMenuState();
    f.InvalidateMenuState();  // changes in a row make one update
    f.log.clear();
    // The pending update must run before the accelerator is looked up. In the other order Undo
    // would still be enabled and "edit 0" would be logged.
    d.Key("", Qt::Key_Z, Qt::ControlModifier);  // runs the update first: Undo is off now
    EXPECT_EQ(f.menuUpdates, before + 1);
    EXPECT_FALSE(f.mnuEditSub[0].Enabled());
    EXPECT_TRUE(std::find(f.log.begin(), f.log.end(), "edit 0") == f.log.end());
    // Without a key the update runs at the next turn of the event loop.
    f.canUndo = true;
    f.InvalidateMenuState();
    // WaitUntil turns the event loop, which is all the update needs here. It is the second one
    // since the baseline, so the two earlier calls really did count as one.
    EXPECT_TRUE(FormDriver::WaitUntil([&] { return f.mnuEditSub[0].Enabled(); }));
    EXPECT_EQ(f.menuUpdates, before + 2);
}

TEST(FormWindow, KeyEventsCarryCodesAndShiftAndKeyPreviewGoesFirst) {
    frmRig f;
    FormDriver d(f);
    std::vector<std::string> control;
    // Records the character as it came in and only then changes it, so the expected lines hold the
    // original codes while the text box receives the y.
    f.txbName.KeyPress = [&](int16_t& a) {
        control.push_back("press " + std::to_string(a));
        if (a == 'x') a = 'y';
    };
    // Covers the translation from Qt keys. Digit 5 with the keypad modifier becomes vbKeyNumpad0 +
    // 5 with shift 0, as the keypad is not a shift key; Ctrl+Alt+Delete gives both mask bits and
    // no KeyPress; Return has no printable text but still presses 13.
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        const char* text;
        int code, shift, ascii;  // ascii 0: no KeyPress
    } cases[] = {
        {Qt::Key_Left, Qt::NoModifier, "", vbKeyLeft, 0, 0},
        {Qt::Key_F5, Qt::NoModifier, "", vbKeyF1 + 4, 0, 0},
        {Qt::Key_A, Qt::ShiftModifier, "A", 'A', vbShiftMask, 'A'},
        {Qt::Key_5, Qt::KeypadModifier, "5", vbKeyNumpad0 + 5, 0, '5'},
        {Qt::Key_Delete, Qt::ControlModifier | Qt::AltModifier, "", vbKeyDelete, vbCtrlMask | vbAltMask, 0},
        {Qt::Key_Return, Qt::NoModifier, "\r", vbKeyReturn, 0, 13},
    };
    for (const Case& c : cases) {
        const std::string code = std::to_string(c.code) + " " + std::to_string(c.shift);
        std::vector<std::string> wantPress;
        if (c.ascii) wantPress.push_back("press " + std::to_string(c.ascii));
        control.clear();
        f.log.clear();
        // The key is sent twice, first without and then with KeyPreview. The text box must see the
        // same presses both times, as the form only listens in and changes none of these codes.
        f.KeyPreview = false;
        d.Key("txbName", c.key, c.mods, c.text);
        EXPECT_EQ(control, wantPress) << c.key;
        EXPECT_TRUE(f.log.empty()) << "without KeyPreview the form hears nothing";
        // With KeyPreview the form hears the key's code and shift first.
        f.KeyPreview = true;
        control.clear();
        d.Key("txbName", c.key, c.mods, c.text);
        // The order matters: down, then press if the key makes a character, then up. Shift+A gives
        // "form down 65 1", "form press 65" and "form up 65 1".
        std::vector<std::string> want = {"form down " + code};
        if (c.ascii) want.push_back("form press " + std::to_string(c.ascii));
        want.push_back("form up " + code);
        EXPECT_EQ(f.log, want) << c.key;
        EXPECT_EQ(control, wantPress) << c.key;
    }
    // The form swallows F12 with KeyPreview: no key up follows.
    f.log.clear();
    // KeyPreview is still on from the last pass of the loop. The log is expected to hold both the
    // down and the up line: zeroing the code in Form_KeyDown does not stop the form from hearing
    // the release.
    d.Key("txbName", Qt::Key_F12);
    EXPECT_EQ(f.log, (std::vector<std::string>{"form down " + std::to_string(vbKeyF1 + 11) + " 0",
                                               "form up " + std::to_string(vbKeyF1 + 11) + " 0"}));
    // A changed character is what the box receives.
    f.KeyPreview = false;
    // Removes what the keys in the loop typed, so that only the three characters below are in the
    // box.
    f.txbName.SetText("");
    d.Type("txbName", "axb");
    EXPECT_EQ(f.txbName.Text(), "ayb");
}

TEST(FormWindow, AnExceptionInAHandlerShowsTheErrorBoxAndTheWindowLivesOn) {
    frmRig f;
    FormDriver d(f);
    {
        // Answers the box that would otherwise wait for a user. It is confined to this block, so
        // the script is over before the reporter takes the place of the box.
        pix::MsgBoxScript script({{"frmRig.cmdBoom_Click", vbOK}});
        d.Click("cmdBoom");
        EXPECT_TRUE(script.done());
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].prompt, "frmRig.cmdBoom_Click\r\n5     boom");
    }
    EXPECT_TRUE(f.IsLoaded());
    EXPECT_TRUE(f.Visible());
    // An installed reporter hears every boundary: a click, a timed step and a key.
    std::vector<std::string> reported;
    // The reporter captures the local list by reference, so the previous one, returned here, must
    // be put back before the test ends.
    ErrorReporter old = SetErrorReporter([&](const std::string& c, const std::exception& e) {
        reported.push_back(c + ": " + e.what());
    });
    d.Click("cmdBoom");
    // Even with no delay this step runs from the event loop and not inside After(). Waiting for
    // the second report before the key is sent fixes the order in which the three arrive.
    f.After(0, [] { throw std::out_of_range("late"); });
    FormDriver::WaitUntil([&] { return reported.size() >= 2; });
    f.txbName.KeyPress = [](int16_t&) { throw std::runtime_error("key"); };
    d.Key("txbName", Qt::Key_A, Qt::NoModifier, "a");
    SetErrorReporter(std::move(old));
    EXPECT_EQ(reported, (std::vector<std::string>{"frmRig.cmdBoom_Click: boom", "frmRig.After: late",
                                                  "frmRig.txbName_KeyPress: key"}));
    // The window still works.
    f.log.clear();
    // Menus, accelerators and logging still have to respond after the exceptions from a click, a
    // timed step and a key.
    d.Key("", Qt::Key_F1);
    EXPECT_NE(std::find(f.log.begin(), f.log.end(), "help 0"), f.log.end());
}

TEST(FormWindow, OverlayShowsOnScreenAndNeverInTheSurface) {
    frmRig f;
    FormDriver d(f);
    pix::PictureBox& s = f.picCanvas.Surface();
    s.Line(0, 0, 119, 99, kGreen, true, true);  // green everywhere
    // A colour with three different channels, so that the flash drawn over it shows each channel
    // inverted: 255 - 10, 255 - 20 and 255 - 30 give 0xF5EBE1.
    s.PSet(30, 30, win::RGB(10, 20, 30));
    int phase = 0;
    // Called again for every rendering, with phase captured by reference, so changing phase is
    // enough to alter the next one. Rectangles leave out their right and bottom edges: {20, 20,
    // 50, 40} covers columns 20 to 49 and rows 20 to 39.
    f.picCanvas.PaintOverlay = [&](win::HDC dc) {
        pix::overlay::InvertFrame(dc, {20, 20, 50, 40});
        pix::overlay::MarchingAnts(dc, {60, 10, 70, 20}, phase);
        pix::overlay::InvertBox(dc, {29, 29, 32, 32});  // the hot-spot flash
    };
    f.picCanvas.Refresh();
    QImage img = d.Grab();
    // The canvas origin in the grabbed window, 2 pixels in from the outer corner because of the
    // border. Points given to shown() are thus surface coordinates.
    const QPoint o = d.GeometryInWindow("picCanvas").topLeft() + QPoint(2, 2);
    auto shown = [&](int x, int y) { return img.pixel(o + QPoint(x, y)) & 0xFFFFFF; };
    const uint32_t green = 0x00C000, invGreen = 0xFF3FFF;
    EXPECT_EQ(shown(20, 20), invGreen);
    EXPECT_EQ(shown(49, 39), invGreen);
    EXPECT_EQ(shown(35, 25), green);  // inside the frame
    EXPECT_EQ(shown(50, 40), green);  // right and bottom left out
    EXPECT_EQ(shown(30, 30), 0xF5EBE1u);  // the flash inverts the pixel under it
    // The surface itself is untouched.
    EXPECT_EQ(s.Point(20, 20), kGreen);
    EXPECT_EQ(s.Point(30, 30), win::RGB(10, 20, 30));
    EXPECT_EQ(s.Point(60, 10), kGreen);

    // The headless render shows the same pixels as the screen.
    auto render = f.picCanvas.RenderShown();
    for (int y = 0; y < s.ScaleHeight(); ++y)
        for (int x = 0; x < s.ScaleWidth(); ++x) {
            // A COLORREF keeps red in its low byte and Qt keeps it in the high one, so the
            // channels are put in Qt's order before comparing.
            win::COLORREF c = render->Point(x, y);
            uint32_t rgb = (win::GetRValue(c) << 16) | (win::GetGValue(c) << 8) | win::GetBValue(c);
            // ASSERT rather than EXPECT: a wrong rendering would otherwise report up to 120 x 100
            // = 12000 pixels.
            ASSERT_EQ(rgb, shown(x, y)) << x << "," << y;
        }
    // Marching ants: dashes of 2 along the outline; one step of phase moves them on by a pixel.
    const int row0[] = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0};
    for (int x = 0; x < 10; ++x) EXPECT_EQ(qRed(img.pixel(o + QPoint(60 + x, 10))), row0[x]) << x;
    // The pattern moves right by one: a column shows what its left neighbour showed before.
    // Columns 60 to 62 were black, black, white and are now white, black, black.
    phase = 1;
    auto moved = f.picCanvas.RenderShown();
    EXPECT_EQ(moved->Point(60, 10), win::RGB(255, 255, 255));
    EXPECT_EQ(moved->Point(61, 10), win::RGB(0, 0, 0));
    EXPECT_EQ(moved->Point(62, 10), win::RGB(0, 0, 0));
    d.SaveShot("forms_overlay");
}

TEST(FormWindow, RubberBandsInvertExactlyTheirPixels) {
    frmRig f;
    FormDriver d(f);
    pix::PictureBox& s = f.picCanvas.Surface();
    s.Line(0, 0, 119, 99, kGreen, true, true);
    // The inverse of kGreen. Inverting twice gives the green back, so a pixel that a shape touches
    // twice by mistake fails the check.
    const win::COLORREF inv = win::RGB(255, 63, 255);
    // Lists pixels just inside and just outside a shape. The line from 5 to 15 stops at 14; the
    // ellipse touches (20, 10) and (10, 15) but not its centre or the corner of its box. A frame 2
    // thick in a 3 x 3 box has sides that overlap, and the shared pixels must still be inverted
    // once only.
    struct Case {
        const char* what;
        std::function<void(win::HDC)> draw;
        std::vector<std::pair<int, int>> inverted, kept;
    } cases[] = {
        {"line", [](win::HDC dc) { pix::overlay::InvertLine(dc, 5, 5, 15, 5); }, {{5, 5}, {14, 5}}, {{15, 5}, {4, 5}}},
        {"ellipse", [](win::HDC dc) { pix::overlay::InvertEllipse(dc, {10, 10, 31, 21}); }, {{20, 10}, {10, 15}},
         {{20, 15}, {10, 10}}},
        {"thick frame", [](win::HDC dc) { pix::overlay::InvertFrame(dc, {0, 0, 10, 10}, 2); }, {{1, 1}, {0, 9}, {8, 5}},
         {{2, 2}, {7, 7}}},
        {"frame as thick as the box", [](win::HDC dc) { pix::overlay::InvertFrame(dc, {0, 0, 3, 3}, 2); },
         {{1, 1}, {2, 2}}, {{3, 3}}},
    };
    for (const Case& c : cases) {
        f.picCanvas.PaintOverlay = c.draw;
        auto shown = f.picCanvas.RenderShown();
        for (auto [x, y] : c.inverted) EXPECT_EQ(shown->Point(x, y), inv) << c.what << " " << x << "," << y;
        for (auto [x, y] : c.kept) EXPECT_EQ(shown->Point(x, y), kGreen) << c.what << " " << x << "," << y;
        // The overlay is drawn on the rendered copy, so the same point of the surface is still
        // green.
        EXPECT_EQ(s.Point(c.inverted[0].first, c.inverted[0].second), kGreen) << c.what;
    }
}

TEST(FormWindow, RefreshRectRepaintsOnlyThatPart) {
    frmRig f;
    FormDriver d(f);
    std::vector<QRect> painted;
    QWidget* w = d.Find("picCanvas");
    // Notes the area of the paint events and returns false, which lets the widget handle them as
    // usual.
    struct Spy : QObject {
        std::vector<QRect>* out;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) out->push_back(static_cast<QPaintEvent*>(e)->rect());
            return false;
        }
    } spy;
    spy.out = &painted;
    w->installEventFilter(&spy);
    // Lets paints left over from showing the window happen first; otherwise they would mix with
    // the ones counted below.
    FormDriver::ProcessEvents();
    painted.clear();
    f.picCanvas.Surface().PSet(7, 8, 0);
    // Surface coordinates become widget coordinates by adding the border of 2, so (5, 6) is
    // painted at (7, 8).
    f.picCanvas.RefreshRect(5, 6, 3, 4);
    // The inner area ends at column 119 and row 99, so of the 10 x 10 only 2 x 2 pixels are left,
    // at 118 + 2 and 98 + 2.
    f.picCanvas.RefreshRect(118, 98, 10, 10);  // clipped to the inner area
    f.picCanvas.RefreshRect(500, 500, 3, 3);   // outside: nothing
    // No events are processed between the refreshes and this line, so the recorded paints can only
    // be ones that RefreshRect carried out at once.
    w->removeEventFilter(&spy);
    EXPECT_EQ(painted, (std::vector<QRect>{QRect(7, 8, 3, 4), QRect(120, 100, 2, 2)}));
}

TEST(FormWindow, HighDensityScreensShowCanvasPixelsAsBlocks) {
    frmRig f;
    FormDriver d(f);
    pix::PictureBox& s = f.picCanvas.Surface();
    // Neighbours alternate between pure red and pure blue, so smoothing while scaling up would
    // give mixed colours at the seams.
    for (int x = 0; x < 8; ++x) s.PSet(x, 0, (x % 2) ? win::RGB(255, 0, 0) : win::RGB(0, 0, 255));
    QWidget* w = d.Find("picCanvas");
    QImage img(w->size() * 2, QImage::Format_RGB32);
    // At a ratio of 2 one canvas pixel covers 2 x 2 image pixels. Canvas pixel (0, 0) lies behind
    // the 2 pixel border and so starts at image pixel (4, 4).
    img.setDevicePixelRatio(2.0);
    img.fill(Qt::black);
    w->render(&img);
    for (int x = 0; x < 8; ++x) {
        const QRgb want = (x % 2) ? qRgb(255, 0, 0) : qRgb(0, 0, 255);
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                EXPECT_EQ(img.pixel(2 * (2 + x) + dx, 2 * 2 + dy), want) << x;  // no blending of neighbours
    }
}

TEST(FormWindow, DropsReachTheWellWithItsIndexAndRefusalsHold) {
    frmRig f;
    FormDriver d(f);
    // The lists are raw bytes, to control the encoding exactly. Comments and web addresses are
    // skipped, %20 is decoded and localhost counts as this machine. An entry that cannot be used
    // is left out, and the drop is refused only when no file remains: the NUL entry alone fails,
    // but followed by b.ico it still delivers b.ico.
    struct Case {
        const char* well;
        QByteArray uriList;
        bool accepted;
        const char* logged;
    } cases[] = {
        {"picWell(1)", "file:///tmp/two%20words.ico\r\n# a comment\r\nhttps://example.invalid/x.ico\r\n",
         true, "drop 1 at 5,6 /tmp/two words.ico"},
        {"picWell(0)", "file://localhost/tmp/a.cur\r\nfile:///tmp/%C3%A9t%C3%A9.ani\r\n", true,
         "drop 0 at 5,6 /tmp/a.cur /tmp/été.ani"},
        {"picWell(0)", "file://otherhost/tmp/a.cur\r\n", false, ""},  // another machine's file
        {"picWell(2)", "file:///tmp/a.ico\r\n", false, ""},            // the well refuses
        {"picWell(0)", "file:///tmp/other%00x.ico\r\n", false, ""},     // an encoded NUL in the path
        {"picWell(1)", "file:///tmp/other%00x.ico\r\nfile:///tmp/b.ico\r\n", true, "drop 1 at 5,6 /tmp/b.ico"},
        // A name is bytes: Latin-1 bytes and a final blank reach the well as they are.
        {"picWell(1)", "file:///tmp/d%E9/horse%E9.ani\r\n", true, "drop 1 at 5,6 /tmp/d\xe9/horse\xe9.ani"},
        {"picWell(1)", "file:///tmp/trail.ico%20\r\n", true, "drop 1 at 5,6 /tmp/trail.ico "},
    };
    for (const Case& c : cases) {
        f.log.clear();
        QMimeData md;
        md.setData("text/uri-list", c.uriList);
        EXPECT_EQ(d.Drop(c.well, md, 5, 6), c.accepted) << c.well;
        std::vector<std::string> want;
        if (*c.logged) want.push_back(c.logged);
        EXPECT_EQ(f.log, want);
    }
    // A control that takes no drops leaves them to its form.
    QMimeData md;
    md.setUrls({QUrl::fromLocalFile("/tmp/x.ico")});
    // The button has no drop handling and this form sets none for itself, so nobody accepts.
    EXPECT_FALSE(d.Drop("cmdBoom", md, 1, 1));
}

// A drag carrying a long list (here 10 MB of file URLs) is read once when
// it enters: the moves that follow reuse what was read, so dragging over a
// well stays smooth.
TEST(FormWindow, ALongDragListIsReadOncePerDrag) {
    frmRig f;
    FormDriver d(f);
    QWidget* w = d.Find("picWell(0)");
    ASSERT_NE(w, nullptr);
    QByteArray list;
    // Built once and used by all the events below. These hold a pointer to md, which therefore has
    // to outlive them.
    for (int i = 0; list.size() < 10 * 1024 * 1024; ++i) list += "file:///tmp/some/long/folder/name/file" + QByteArray::number(i) + ".ico\r\n";
    QMimeData md;
    md.setData("text/uri-list", list);
    const QPoint p(5, 6);
    QDragEnterEvent enter(p, Qt::CopyAction, &md, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    ASSERT_TRUE(enter.isAccepted());
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) {
        // The position shifts by 0 to 2 pixels, so the moves are not mere repeats of one point,
        // yet stay inside the well.
        QDragMoveEvent move(p + QPoint(i % 3, 0), Qt::CopyAction, &md, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
        EXPECT_TRUE(move.isAccepted());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The limit is for the 20 moves together. It is generous for moves that reuse the list, while
    // parsing 10 MB again on each of them would mean 200 MB of work.
    EXPECT_LT(seconds, 2.0) << "the list was parsed again on the moves";
    QDropEvent drop(QPointF(p), Qt::CopyAction, &md, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &drop);
    ASSERT_EQ(f.log.size(), 1u);
    // rfind from position 0 tests for a prefix. It checks the first name and the start of the
    // second without building the whole expected line.
    EXPECT_EQ(f.log[0].rfind("drop 0 at 5,6 /tmp/some/long/folder/name/file0.ico /tmp/", 0), 0u);
}

TEST(FormWindow, AfterRunsInTimeOrderAndNeverAfterUnload) {
    frmRig f;
    FormDriver d(f);
    std::vector<std::string> ran;
    // Asked for out of order on purpose. The delays decide the order, and c and d with the same 15
    // ms keep the order in which they were asked for.
    f.After(40, [&] { ran.push_back("a"); });
    f.After(0, [&] { ran.push_back("b"); });
    f.After(15, [&] { ran.push_back("c"); });
    f.After(15, [&] { ran.push_back("d"); });
    // No events have run yet, so the step with no delay is still counted as pending.
    EXPECT_EQ(f.PendingAfterCount(), 4);
    EXPECT_TRUE(FormDriver::WaitUntil([&] { return ran.size() == 4; }));
    EXPECT_EQ(ran, (std::vector<std::string>{"b", "c", "d", "a"}));
    EXPECT_EQ(f.PendingAfterCount(), 0);

    // A sequence: each step asks for the next.
    ran.clear();
    // The second step is added while the first is running, so the list of pending steps must stand
    // being changed from inside a step.
    f.After(5, [&] {
        ran.push_back("1");
        f.After(5, [&] { ran.push_back("2"); });
    });
    EXPECT_TRUE(FormDriver::WaitUntil([&] { return ran.size() == 2; }));

    ran.clear();
    f.After(10, [&] { ran.push_back("late"); });
    // Unloading drops the waiting step at once. The wait of 40 ms that follows is well past its 10
    // ms, so a timer left behind would show itself.
    f.Unload();
    EXPECT_EQ(f.PendingAfterCount(), 0);
    FormDriver::Wait(40);
    EXPECT_TRUE(ran.empty());
}

TEST(FormWindow, AfterOfADestroyedFormNeverRuns) {
    bool ran = false;
    {
        // The block destroys the driver and the form while the step is pending. The flag lives
        // outside it, so a late run could be seen.
        frmRig f;
        FormDriver d(f);
        f.After(5, [&] { ran = true; });
    }
    FormDriver::Wait(30);
    EXPECT_FALSE(ran);
}

TEST(FormWindow, MouseEntersLeavesAndDoubleClicks) {
    frmRig f;
    FormDriver d(f);
    std::vector<std::string> seen;
    auto& p = f.picCanvas;
    p.MouseEnter = [&] { seen.push_back("enter"); };
    p.MouseLeave = [&] { seen.push_back("leave"); };
    p.MouseDown = [&](int b, int, float x, float y) { seen.push_back("down " + std::to_string(b) + " " + std::to_string(int(x)) + "," + std::to_string(int(y))); };
    p.MouseUp = [&](int, int, float, float) { seen.push_back("up"); };
    p.Click = [&] { seen.push_back("click"); };
    p.DblClick = [&] { seen.push_back("dblclick"); };
    QWidget* w = d.Find("picCanvas");
    // Enter and leave are sent by hand because no real pointer moves over an offscreen window.
    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)));
    QApplication::sendEvent(w, &enter);
    // The click at (12, 7) of the widget is reported as (10, 5), less the border. The second press
    // raises dblclick instead of another down, and its release gives an up with no further click.
    d.DoubleClickAt("picCanvas", 12, 7);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
    EXPECT_EQ(seen, (std::vector<std::string>{"enter", "down 1 10,5", "up", "click", "dblclick", "up", "leave"}));
}

TEST(FormWindow, ToolCursorsComeFromDecodedPictures) {
    frmRig f;
    FormDriver d(f);
    // 2 x 2: red, green / blue, half-transparent white; hot spot at (1, 0).
    std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    f.picCanvas.SetMouseIcon(2, 2, rgba, 1, 0);
    QCursor c = d.Find("picCanvas")->cursor();
    EXPECT_EQ(c.shape(), Qt::BitmapCursor);
    EXPECT_EQ(c.hotSpot(), QPoint(1, 0));
    // Converted to a format with plain alpha, so the colour values can be compared without the
    // scaling of a premultiplied one.
    QImage img = c.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    // The third group of four bytes is the first pixel of the second row, which fixes the order as
    // row by row from the top.
    EXPECT_EQ(img.pixel(0, 1), qRgba(0, 0, 255, 255));
    EXPECT_EQ(qAlpha(img.pixel(1, 1)), 128);
    // A picture too short for its size restores the default pointer.
    f.picCanvas.SetMouseIcon(4, 4, rgba, 0, 0);
    EXPECT_EQ(d.Find("picCanvas")->cursor().shape(), Qt::ArrowCursor);
}

TEST(FormWindow, ShapeDrawsItsOutlineAndFill) {
    frmRig f;
    FormDriver d(f);
    f.shpMark.SetBorderColor(win::RGB(255, 0, 0));
    f.shpMark.SetBorderWidth(2);
    f.shpMark.SetFillStyle(0);
    f.shpMark.SetFillColor(win::RGB(0, 0, 255));
    // Grabbed with no refresh in between: setting the properties has to be enough. The corners
    // then show the outline and the centre the fill.
    QImage img = d.Grab();
    QRect r = d.GeometryInWindow("shpMark");
    EXPECT_EQ(img.pixel(r.topLeft()) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(img.pixel(r.bottomRight()) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(img.pixel(r.center()) & 0xFFFFFF, 0x0000FFu);
    // Mouse events go through a shape.
    EXPECT_TRUE(d.Find("shpMark")->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(FormWindow, ClipboardChangesReachTheLoadedForm) {
    frmRig f;
    FormDriver d(f);
    int changes = 0;
    f.ClipboardChange = [&] { ++changes; };
    QApplication::clipboard()->setText("one");
    // Waits for at least one notice rather than exactly one, as the test does not depend on how
    // many a single change brings.
    EXPECT_TRUE(FormDriver::WaitUntil([&] { return changes > 0; }));
    f.Unload();
    // The count is taken after Unload(), so only a notice that reaches the unloaded form can raise
    // it.
    const int seen = changes;
    QApplication::clipboard()->setText("two");
    FormDriver::Wait(10);
    EXPECT_EQ(changes, seen);
}

TEST(FormWindow, ControlsAreFoundByNameAndIndex) {
    // No driver here: controls can be looked up as soon as the constructor is done.
    frmRig f;
    EXPECT_EQ(f.FindControl("picWell", 1), &f.picWell[1]);
    EXPECT_EQ(f.FindControl("picCanvas"), &f.picCanvas);
    EXPECT_EQ(f.FindControl("picWell"), nullptr);  // an array needs its index
    EXPECT_EQ(f.FindControl("picWell", 3), nullptr);
    EXPECT_EQ(f.picWell[1].Container(), &f.fraWells);
}

TEST(FormWindow, TheDriverFindsControlsMenusAndTimersByNameAndType) {
    frmRig f;
    // Declared after the form it belongs to, and therefore destroyed before it.
    Timer blink{f, "tmrBlink", 250};
    FormDriver d = FormDriver::Over(f);
    EXPECT_EQ(&d.Control<PictureBoxControl>("picWell(1)"), &f.picWell[1]);
    EXPECT_EQ(&d.Control<PictureBoxControl>("picWell", 2), &f.picWell[2]);
    EXPECT_EQ(&d.Control<CommandButton>("cmdBoom"), &f.cmdBoom);
    EXPECT_EQ(&d.Control<Control>("txbName"), &f.txbName);
    EXPECT_EQ(&d.Menu("mnuEditSub(4)"), &f.mnuEditSub[4]);
    EXPECT_EQ(&d.Menu("mnuHelpSub", 1), &f.mnuHelpSub[1]);
    EXPECT_EQ(&d.Menu("mnuEdit"), &f.mnuEdit);
    EXPECT_EQ(d.MenuCount("mnuEditSub"), 6);
    EXPECT_EQ(d.MenuCount("mnuNone"), 0);
    EXPECT_EQ(&d.Timer("tmrBlink"), &blink);
    EXPECT_EQ(d.Timer("tmrBlink").Interval(), 250);
    // What is not there, or is of another type, fails the test.
    const std::function<void()> misses[] = {
        [&] { d.Control<Label>("cmdBoom"); },       [&] { d.Control<PictureBoxControl>("picWell"); },
        [&] { d.Control<PictureBoxControl>("picWell(x)"); }, [&] { d.Menu("mnuEditSub", 9); },
        [&] { d.Timer("tmrOther"); },
    };
    // A miss has to do two things: record a failure, which EXPECT_NONFATAL_FAILURE intercepts so
    // that this test still passes, and throw, so that the caller does not go on with a control it
    // did not get.
    for (const auto& miss : misses) EXPECT_NONFATAL_FAILURE(EXPECT_THROW(miss(), std::runtime_error), "");
}

TEST(FormWindow, CodeWithoutWindowsLetsEventsRunThroughTheGuardedDoEvents) {
    int depth = 0, maxDepth = 0, runs = 0;
    // Queues itself and then calls DoEvents() while still running. If the nested call handled
    // events, the new step would start inside this one and depth would reach 2.
    std::function<void()> step = [&] {
        ++runs;
        maxDepth = std::max(maxDepth, ++depth);
        if (runs < 4) {
            QTimer::singleShot(0, step);
            vb::DoEvents();  // nested inside a DoEvents: returns at once
        }
        --depth;
    };
    QTimer::singleShot(0, step);
    // Bounded at 50 turns, so a step that never runs fails the test instead of hanging it.
    for (int i = 0; i < 50 && runs < 4; ++i) vb::DoEvents();
    EXPECT_EQ(runs, 4);
    EXPECT_EQ(maxDepth, 1);
}

// Inside guards, a refreshed control and the DoEvents of the command paint
// nothing; the paint held is done once when events run after the last
// guard, and is not lost. Without a guard Refresh() paints at once.
TEST(FormWindow, GuardedRefreshesPaintOnceAfterTheLastGuard) {
    frmRig f;
    FormDriver d(f);
    int paints = 0;
    // The overlay handler runs when the canvas is painted, so counting its calls counts the
    // paints.
    f.picCanvas.PaintOverlay = [&](win::HDC) { ++paints; };
    f.picCanvas.Refresh();
    // Uses up the paints from showing the form before the counter is set to zero.
    for (int i = 0; i < 5; ++i) DoEvents();
    paints = 0;
    {
        CoalescedRefresh outer;
        {
            CoalescedRefresh inner;
            // The end of the inner guard must not release this paint, as the outer one is still in
            // force.
            f.picCanvas.Refresh();
            DoEvents();
        }
        f.picCanvas.Surface().PSet(3, 3, kGreen);
        f.picCanvas.Refresh();
        DoEvents();
        EXPECT_EQ(paints, 0);
    }
    // Several turns, so that a second held paint, one for each refresh or each guard, would be
    // noticed too.
    for (int i = 0; i < 5; ++i) DoEvents();
    EXPECT_EQ(paints, 1);
    f.picCanvas.Refresh();
    EXPECT_EQ(paints, 2);
}

// The window's hidden work pictures are plain members with no window.
struct WorkPictures {
    pix::PictureBox picImage;
    pix::PictureBox picMask;
};

TEST(FormWindow, WorkPicturesNeedNoWidget) {
    // Widgets are counted before the pictures are built and again at the end; equal numbers show
    // that neither building, drawing nor copying made one.
    const auto widgets = QApplication::allWidgets().size();
    WorkPictures w;
    w.picImage.SetInnerSize(16, 16);
    w.picMask.SetInnerSize(16, 16);
    w.picImage.PSet(3, 4, kGreen);
    w.picImage.Refresh();  // nothing shows it: no effect
    // Copies between the two pictures through their device contexts, which thus have to work with
    // no window behind them.
    win::BitBlt(w.picMask.hDC(), 0, 0, 16, 16, w.picImage.hDC(), 0, 0, win::SRCCOPY);
    EXPECT_EQ(w.picMask.Point(3, 4), kGreen);
    EXPECT_EQ(QApplication::allWidgets().size(), widgets);
}

}  // namespace
