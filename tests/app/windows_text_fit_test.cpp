// Every text of the shared windows fits its control in the font in force:
// the about box (and its splash), the open dialog's preview panel, the
// folder picker, and the hosts of the progress bar and the viewport.
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/basWyGlobals.h"
#include "app/frmDirDialog.h"
#include "app/frmWyAbout.h"
#include "app/frmWyDialogEx.h"
#include "app/ucProgress.h"
#include "bitmap/ucWyViewport.h"
#include "support/formdriver.h"
#include "support/icotools.h"
#include "support/text_fit.h"

using namespace pix::forms;
using pix::test::ClippedTexts;
using pix::test::FormDriver;
using pix::test::JoinLines;
namespace fs = std::filesystem;

namespace {

// A window of one control of each kind, sized by the case.
class frmFitHost : public Form {
public:
    frmFitHost() : Form("frmFitHost") { SetClientSize(400, 200); }
    Label lbl{*this, "lbl"};
    CommandButton cmd{*this, "cmd"};
    CheckBox ckb{*this, "ckb"};
    OptionButton opt{*this, "opt"};
    Frame fra{*this, "fra"};
    ComboBox cbo{*this, "cbo"};
};

// For fit, the other tests only expect an empty report, which a checker that finds nothing would
// also give, so this one holds the checker to known widths. One form serves all cases: the
// controls are moved, then the report is taken afresh.
TEST(WindowsTextFit, CheckerFindsTextsCutByTheirRectangles) {
    frmFitHost f;
    const std::string text = "Show transparency  if any";
    f.lbl.SetCaption(text);
    f.cmd.SetCaption(text);
    f.ckb.SetCaption(text);
    f.opt.SetCaption(text);
    FormDriver d(f);
    // Width and height come from the label's font and are used for every control, so the expected
    // results hold only while the controls share that font.
    const int w = f.lbl.widget()->fontMetrics().horizontalAdvance(QString::fromStdString(text));
    const int h = f.lbl.widget()->fontMetrics().height();
    // For a text 100 pixels wide the cases give widths of 160, 104, 99 and 160. At 104 a label has
    // enough, while a button, check box or option button also needs room beside its text. In the
    // last case the height alone is 2 pixels short.
    struct Case {
        const char* what;
        int width, height;
        bool lbl, cmd, ckb, opt;  // reported as clipped
    } cases[] = {
        {"roomy", w + 60, h + 8, false, false, false, false},
        {"just the text width: only the label fits", w + 4, h + 8, false, true, true, true},
        {"one pixel short", w - 1, h + 8, true, true, true, true},
        {"too low", w + 60, h - 2, true, true, true, true},
    };
    for (const Case& c : cases) {
        for (Control* ctl : std::initializer_list<Control*>{&f.lbl, &f.cmd, &f.ckb, &f.opt})
            ctl->Move(0, 0, c.width, c.height);
        const std::string all = JoinLines(ClippedTexts(f.widget()));
        // A control counts as reported when its name is followed by a space and a quote, so the
        // search depends on the report keeping that form.
        auto reported = [&](const char* name) { return all.find(std::string(name) + " \"") != std::string::npos; };
        EXPECT_EQ(reported("lbl"), c.lbl) << c.what << "\n" << all;
        EXPECT_EQ(reported("cmd"), c.cmd) << c.what << "\n" << all;
        EXPECT_EQ(reported("ckb"), c.ckb) << c.what << "\n" << all;
        EXPECT_EQ(reported("opt"), c.opt) << c.what << "\n" << all;
    }
    // A frame's title and the text a combo box shows, by the frame's and
    // the box's width (the box's arrow takes room of its own).
    f.fra.SetCaption(text);
    f.cbo.AddItem(text);
    // The item must be selected, since the combo box is judged by the text it shows and not by its
    // list.
    f.cbo.SetListIndex(0);
    struct Box {
        const char* what;
        int width;
        bool fra, cbo;
    } boxes[] = {
        {"roomy", w + 80, false, false},
        {"just the text width: only the title fits", w, false, true},
        {"one pixel short", w - 1, true, true},
    };
    for (const Box& b : boxes) {
        // Three line heights leave the title enough height, so the width alone decides the result.
        f.fra.Move(0, 0, b.width, 3 * h);
        f.cbo.Move(0, 0, b.width, h + 10);
        const std::string all = JoinLines(ClippedTexts(f.widget()));
        EXPECT_EQ(all.find("fra \"") != std::string::npos, b.fra) << b.what << "\n" << all;
        EXPECT_EQ(all.find("cbo \"") != std::string::npos, b.cbo) << b.what << "\n" << all;
    }
    f.fra.SetCaption("");
    f.cbo.Clear();

    // The access-key mark takes no room.
    f.lbl.Move(0, 0, w + 4, h + 8);
    // The label has 4 spare pixels, as in the second case above, which leaves little room to hide
    // a mark that was counted as a character.
    f.lbl.SetCaption("&" + text);
    EXPECT_EQ(JoinLines(ClippedTexts(f.widget())).find("lbl \""), std::string::npos);
}

TEST(WindowsTextFit, AboutBoxAndSplash) {
    const bool saved = gSplashMode;
    for (bool splash : {false, true}) {
        // The mode is set before the form is built, and the form is unloaded while the flag still
        // holds that mode.
        gSplashMode = splash;
        frmWyAbout f;
        FormDriver d(f);
        EXPECT_TRUE(ClippedTexts(f.widget()).empty()) << "splash " << splash << "\n"
                                                      << JoinLines(ClippedTexts(f.widget()));
        f.Unload();
    }
    gSplashMode = saved;
}

TEST(WindowsTextFit, PreviewPanelEmptyAndWithAnIcon) {
    const bool savedShow = gPreviewShow;
    gPreviewShow = true;
    frmWyDialogEx& f = basWyDialogExHook::ShowPreviewPanel();
    FormDriver d(f, false);
    EXPECT_TRUE(ClippedTexts(f.widget()).empty()) << JoinLines(ClippedTexts(f.widget()));
    fs::path dir = icotest::ScratchDir("textfit");
    if (icotest::HaveTool("icotool") && icotest::HaveTool("convert")) {
        fs::path png = dir / "big.png", ico = dir / "big.ico";
        ASSERT_EQ(icotest::Shell("convert -size 48x48 xc:red PNG32:" + icotest::Q(png)), 0);
        ASSERT_EQ(icotest::Shell("icotool -c -o " + icotest::Q(ico) + " " + icotest::Q(png)), 0);
        basWyDialogExHook::OnSelectionChange(ico.string());
        // The preview is made off the window's thread.
        EXPECT_TRUE(FormDriver::WaitUntil([&] { return !f.PreviewPending(); }, 10000));
        // A filled caption shows that the second check runs on a loaded panel; with an empty one
        // it would pass without testing the size text.
        EXPECT_NE(f.lblPicSize.Caption(), "");
        EXPECT_TRUE(ClippedTexts(f.widget()).empty()) << JoinLines(ClippedTexts(f.widget()));
    }
    basWyDialogExHook::OnDialogDestroy();
    gPreviewShow = savedShow;
    fs::remove_all(dir);
}

TEST(WindowsTextFit, FolderPickerPlainAndExtended) {
    const bool savedExtend = gDirDialogExtend;
    const std::string savedText = gDialogText;
    gDialogText = "*.ico";
    for (bool extend : {false, true}) {
        gDirDialogExtend = extend;
        bool shown = false;
        // The handler must be in place before SelectDir shows the form modally, and unloading the
        // form inside it lets that call return. The shown flag catches a picker that never
        // appeared, whose fit check would otherwise be skipped in silence.
        OnNextModalShow([&](Form& f) {
            FormDriver d(f, false);
            shown = true;
            EXPECT_TRUE(ClippedTexts(f.widget()).empty()) << "extended " << extend << "\n"
                                                          << JoinLines(ClippedTexts(f.widget()));
            f.Unload();
        });
        frmDirDialog::SelectDir("Choose the folder to save into", "/tmp");
        EXPECT_TRUE(shown);
    }
    gDirDialogExtend = savedExtend;
    gDialogText = savedText;
}

class frmBarsHost : public Form {
public:
    ucProgress Progress{*this, "Progress"};
    ucWyViewport Viewport{*this, "Viewport"};
    frmBarsHost() : Form("frmBarsHost") {}

protected:
    void Form_Load() override {
        SetClientSize(320, 260);
        Viewport.Move(10, 10, 300, 200);
        // The bar takes the lowest 21 of the 260 client pixels, from y 239, clear of the viewport,
        // which ends at 210.
        Progress.Move(0, 260 - 21, 202, 21);
        Progress.UserControl_Resize();
    }
};

TEST(WindowsTextFit, ProgressBarAndViewportHosts) {
    frmBarsHost f;
    FormDriver d(f);
    f.Progress.setMax(100);
    f.Progress.setValue(50);
    EXPECT_TRUE(ClippedTexts(f.widget()).empty()) << JoinLines(ClippedTexts(f.widget()));
}

}  // namespace
