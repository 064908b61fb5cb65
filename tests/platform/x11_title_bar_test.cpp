// What a window manager makes of a form's border style and buttons: a window
// that cannot be minimised on its own is a dialog owned by the window it was
// opened from (kept above it and minimised with it), tool windows are utility
// windows, and fixed windows cannot be resized or maximised.
//
// The test program runs on the offscreen platform; FormTitleBarX11.UnderWindowManager
// starts Xvfb with openbox on it and runs the FormTitleBarOnX tests again in a
// copy of this program on that display (elsewhere they skip).
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QWidget>
#include <QWindow>

#include <string>

#include "platform/forms/forms.h"
#include "platform/vb.h"
#include "support/testtools.h"
#include "support/virtual_x.h"

using namespace pix::forms;

namespace titlebar_x11 {

using testtools::OnVirtualDisplay;
using testtools::WaitOnDisplay;

// xprop's line for a property of the window (or of the root window for 0).
std::string Prop(WId window, const char* name) { return testtools::XTool("xprop", window, {name}); }

// The first (preferred) window type the window states.
std::string WindowType(WId window) {
    const std::string line = Prop(window, "_NET_WM_WINDOW_TYPE");
    const size_t at = line.find("= ");
    if (at == std::string::npos) return "";
    const size_t end = line.find_first_of(",\n", at + 2);
    return line.substr(at + 2, end - at - 2);
}

bool Iconic(WId window) { return Prop(window, "WM_STATE").find("Iconic") != std::string::npos; }

// The window manager has taken the window on (it lists what may be done with it).
bool Managed(WId window) { return Prop(window, "_NET_WM_ALLOWED_ACTIONS").find("MOVE") != std::string::npos; }

std::string Hex(WId window) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(window));
    return buf;
}

}  // namespace titlebar_x11

using namespace titlebar_x11;

TEST(FormTitleBarX11, UnderWindowManager) {
    if (OnVirtualDisplay()) GTEST_SKIP() << "this is the copy on the virtual display";
    std::string why;
    EXPECT_TRUE(testtools::RunCopyUnderWindowManager("FormTitleBarOnX.*", why)) << why;
}

TEST(FormTitleBarOnX, BorderStylesMakeTheirWindowKinds) {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "runs on the virtual display only";
    Form owner("frmOwner");
    owner.SetCaption("Owner");
    owner.SetClientSize(500, 400);
    owner.Show(vbModeless);
    const WId ownerId = owner.widget()->winId();
    ASSERT_TRUE(WaitOnDisplay([&] { return QApplication::activeWindow() == owner.widget(); }));

    struct Case {
        const char* name;
        int borderStyle;
        bool controlBox;
        int minButton;  // -1 as the border style gives
        const char* type;
        bool owned;
        bool fixed;
    };
    const Case cases[] = {
        {"fixed dialog without control box", 3, false, -1, "_NET_WM_WINDOW_TYPE_DIALOG", true, true},
        {"fixed dialog", 3, true, -1, "_NET_WM_WINDOW_TYPE_DIALOG", true, true},
        {"fixed tool window", 4, true, -1, "_NET_WM_WINDOW_TYPE_UTILITY", true, true},
        {"fixed single", 1, true, -1, "_NET_WM_WINDOW_TYPE_DIALOG", true, true},
        {"fixed single with a minimise button", 1, true, 1, "_NET_WM_WINDOW_TYPE_NORMAL", false, true},
        {"sizable", 2, true, -1, "_NET_WM_WINDOW_TYPE_NORMAL", false, false},
        {"sizable without a minimise button", 2, true, 0, "_NET_WM_WINDOW_TYPE_DIALOG", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WaitOnDisplay([&] { return QApplication::activeWindow() == owner.widget(); }));
        Form f("frmCase");
        f.SetBorderStyle(c.borderStyle);
        f.SetControlBox(c.controlBox);
        if (c.minButton >= 0) f.SetMinButton(c.minButton == 1);
        f.SetCaption(c.name);
        f.SetClientSize(260, 120);
        f.Show(vbModeless);
        const WId id = f.widget()->winId();
        ASSERT_TRUE(WaitOnDisplay([&] { return Managed(id); }));
        EXPECT_EQ(WindowType(id), c.type);
        const std::string transient = Prop(id, "WM_TRANSIENT_FOR");
        EXPECT_EQ(transient.find("window id # " + Hex(ownerId) + "\n") != std::string::npos, c.owned) << transient;
        const std::string actions = Prop(id, "_NET_WM_ALLOWED_ACTIONS");
        EXPECT_EQ(actions.find("_NET_WM_ACTION_RESIZE") == std::string::npos, c.fixed) << actions;
        EXPECT_EQ(actions.find("_NET_WM_ACTION_MAXIMIZE") == std::string::npos, c.fixed) << actions;
        f.Hide();
        owner.SetFocus();
    }
}

// A dialog minimised on its own would leave its owner blocked behind it
// with nothing on screen to answer; minimised, it takes its owner along.
TEST(FormTitleBarOnX, MinimisingADialogMinimisesItsOwner) {
    if (!OnVirtualDisplay()) GTEST_SKIP() << "runs on the virtual display only";
    Form owner("frmOwner");
    owner.SetCaption("Owner");
    owner.SetClientSize(500, 400);
    owner.Show(vbModeless);
    const WId ownerId = owner.widget()->winId();
    ASSERT_TRUE(WaitOnDisplay([&] { return QApplication::activeWindow() == owner.widget(); }));
    Form dialog("frmDialog");
    dialog.SetBorderStyle(3);
    dialog.SetControlBox(false);
    dialog.SetCaption("Dialog");
    dialog.SetClientSize(260, 120);
    dialog.Show(vbModeless);
    const WId id = dialog.widget()->winId();
    // A minimise is asked of the window manager only once the window is on
    // screen, in its normal state, and the program has seen it mapped
    // (before that, it only sets the state the window is to be mapped in).
    ASSERT_TRUE(WaitOnDisplay([&] {
        return Managed(id) && Prop(id, "WM_STATE").find("Normal") != std::string::npos &&
               dialog.widget()->windowHandle() && dialog.widget()->windowHandle()->isExposed();
    }));
    dialog.widget()->showMinimized();
    ASSERT_TRUE(WaitOnDisplay([&] { return Iconic(id); }));
    EXPECT_TRUE(WaitOnDisplay([&] { return Iconic(ownerId); }));
}
