// The toolbar of the main window over the states of the current icon (icons
// and a cursor made by ImageMagick and icotool) and of the clipboard: which
// buttons are enabled, their tips and pictures, and what a button runs.
#include <QAbstractButton>

#include <set>

#include <gtest/gtest.h>

#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "editor/shell/toolbar_rules.h"
#include "platform/clipboard.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/msgbox_script.h"
#include "support/svc_scratch.h"
#include "support/testtools.h"

namespace {

using testtools::Quote;

std::set<int> EnabledButtons(frmPixolune& w) {
    auto ui = pix::test::FormDriver::Over(w);
    std::set<int> on;
    for (int i = 0; i < 19; ++i)
        if (ui.Control<pix::forms::CommandButton>("cmdTB", i).Enabled()) on.insert(i);
    return on;
}

TEST(MainWindowToolbar, EnablingOverIconAndClipboardStates) {
    if (!testtools::HaveTool("convert") || !testtools::HaveTool("icotool")) GTEST_SKIP() << "no icotool";
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    svc::Scratch s;
    struct Fixture {
        const char* name;
        const char* picture;  // ImageMagick's picture
        const char* icotool;  // icotool's options
        const char* file;
    };
    const Fixture fixtures[] = {
        {"16x16, 8 bpp", "-size 16x16 xc:red", "-b 8", "i16.ico"},
        {"48x32, 8 bpp", "-size 48x32 xc:green", "-b 8", "i48x32.ico"},
        {"128x128, 24 bpp", "-size 128x128 xc:blue", "-b 24", "i128.ico"},
        {"cursor", "-size 32x32 xc:blue", "--cursor -X 3 -Y 4", "c32.cur"},
        {"alpha", "-size 32x32 'gradient:rgba(255,0,0,1)-rgba(255,0,0,0.2)'", "", "a32.ico"},
    };
    for (const Fixture& f : fixtures) {
        const std::string png = s.path(std::string(f.file) + ".png");
        ASSERT_TRUE(testtools::RunCmd("convert " + std::string(f.picture) + " " + Quote(png) + " && icotool -c " +
                                      f.icotool + " -o " + Quote(s.path(f.file)) + " " + Quote(png)))
            << f.name;
    }

    PixoluneProgram program;

    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    const std::set<int> always = {0, 1, 4, 5, 6};
    const std::set<int> withIcon = {0, 1, 2, 3, 4, 5, 6, 7, 10, 13, 18};
    auto plus = [](std::set<int> a, std::initializer_list<int> b) {
        a.insert(b);
        return a;
    };
    auto setClipboard = [&](bool picture) {
        if (picture) ASSERT_TRUE(pix::clipboard::SetImage32(2, 2, std::vector<uint8_t>(16, 0x80)));
        else pix::clipboard::Clear();
        // The window follows the clipboard by itself.
        EXPECT_TRUE(pix::test::FormDriver::WaitUntil([&] { return d.Control<pix::forms::CommandButton>("cmdTB", 11).Enabled() == picture; }));
    };

    // No icon in the editing area.
    setClipboard(false);
    EXPECT_EQ(EnabledButtons(w), always);
    EXPECT_FALSE(d.Control<pix::forms::CommandButton>("cmdAlphaHoldView").Enabled());
    setClipboard(true);
    EXPECT_EQ(EnabledButtons(w), plus(always, {11, 12})) << "the pastes need only a picture on the clipboard";

    struct Case {
        const char* file;
        bool alphaHoldView;
    };
    const Case cases[] = {{"i16.ico", false}, {"i48x32.ico", false}, {"i128.ico", false},
                          {"c32.cur", false}, {"a32.ico", true}};
    for (const Case& c : cases) {
        {
            // Reminders the loader may show (alpha channel, header) are answered OK.
            pix::MsgBoxHandler saved = pix::SetMsgBoxHandler([](const pix::MsgBoxRequest&) { return vbOK; });
            w.OpenFileByPath(s.path(c.file));
            pix::SetMsgBoxHandler(saved);
        }
        const ContainerRecord& r = w.Workspace().CurrentRecord();
        ASSERT_TRUE(r.InEditingArea) << c.file;
        w.UpdateToolbarState();
        setClipboard(false);
        EXPECT_EQ(EnabledButtons(w), withIcon) << c.file;
        setClipboard(true);
        EXPECT_EQ(EnabledButtons(w), plus(withIcon, {11, 12})) << c.file;
        EXPECT_EQ(d.Control<pix::forms::CommandButton>("cmdAlphaHoldView").Enabled(), c.alphaHoldView) << c.file;
        // Kept unchanged, so the next named file needs no save question.
        w.Workspace().CurrentRecord().Changed = false;
    }

    // An item of a multi-item file: Save is off, the items button on.
    w.Workspace().CurrentRecord().IsMultiItem = true;
    w.UpdateToolbarState();
    EXPECT_FALSE(d.Control<pix::forms::CommandButton>("cmdTB", 2).Enabled());
    EXPECT_TRUE(d.Control<pix::forms::CommandButton>("cmdTB", 14).Enabled());
    w.Workspace().CurrentRecord().IsMultiItem = false;

    // While the Icons List is shown: 2, 3 and 7..17 off, the rest as they were.
    w.Workspace().SetShownPanel(1);
    w.UpdateToolbarState();
    EXPECT_EQ(EnabledButtons(w), plus(always, {18}));
    w.Workspace().SetShownPanel(0);
    pix::clipboard::Clear();
    EXPECT_TRUE(w.Unload());
}

TEST(MainWindowToolbar, TipsPicturesAndCommands) {
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    for (const auto& b : pix::editor::kToolbarButtons) {
        EXPECT_EQ(d.Control<pix::forms::CommandButton>("cmdTB", b.index).ToolTipText(), b.tip);
        auto* button = qobject_cast<QAbstractButton*>(d.Control<pix::forms::CommandButton>("cmdTB", b.index).widget());
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->icon().isNull()) << b.index;
        EXPECT_NE(w.GetToolbarPictures()[b.index][0], w.GetToolbarPictures()[b.index][1]) << b.index;
        for (int other = 0; other < b.index; ++other)
            EXPECT_NE(w.GetToolbarPictures()[b.index][0], w.GetToolbarPictures()[other][0]) << b.index << " " << other;
    }
    // The highlight follows the mouse: one button at a time, none over a separator.
    d.Control<pix::forms::CommandButton>("cmdTB", 4).MouseEnter();
    d.Control<pix::forms::CommandButton>("cmdTB", 7).MouseEnter();
    for (int i = 0; i < 19; ++i) EXPECT_EQ(w.GetToolbarHighlighted()[i], i == 7) << i;
    w.ShowNormalToolbarPictures();
    for (int i = 0; i < 19; ++i) EXPECT_FALSE(w.GetToolbarHighlighted()[i]) << i;

    // A button runs its menu item; the Copy button picks the plain copy
    // without alpha and does nothing without an icon.
    std::vector<std::string> ran;
    d.Menu("mnuFileSub", 1).Click = [&] { ran.push_back("open"); };
    d.Menu("mnuEditSub", 9).Click = [&] { ran.push_back("copy"); };
    d.Menu("mnuEditSub", 10).Click = [&] { ran.push_back("copy alpha"); };
    d.Control<pix::forms::CommandButton>("cmdTB", 1).MouseEnter();
    d.Control<pix::forms::CommandButton>("cmdTB", 1).PerformClick();
    EXPECT_FALSE(w.GetToolbarHighlighted()[1]) << "a click gives every button its normal picture";
    d.Control<pix::forms::CommandButton>("cmdTB", 10).Click();
    w.Workspace().Record(0).InEditingArea = true;
    d.Control<pix::forms::CommandButton>("cmdTB", 10).Click();
    w.Workspace().Record(0).HasAlpha = true;
    d.Control<pix::forms::CommandButton>("cmdTB", 10).Click();
    EXPECT_EQ(ran, (std::vector<std::string>{"open", "copy", "copy alpha"}));
    w.Workspace().Record(0) = ContainerRecord{};
    EXPECT_TRUE(w.Unload());
}

}  // namespace
