// The text dialog driven offscreen: the first opening's defaults, settings
// that live on into the next opening, the colour rules and refusals, the
// style-dependent controls, Proceed handing the rendered text back and any
// other way out counting as a cancel. Its look in each of the six styles
// (every text fits; with PIX_SCREENSHOT_DIR set kept as frmWyText_<n>.png).
#include <QFont>
#include <QPalette>
#include <QWidget>
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>

#include "app/basWyGlobals.h"
#include "support/formdriver.h"
#include "support/msgbox_script.h"
#include "support/text_fit.h"
#include "tools/frmWyText.h"

using pix::test::DialogAnswer;
using pix::test::DialogScript;
using pix::test::FormDriver;

namespace {

// Each test sets the remembered values in the globals, builds a Dialog and attaches a FormDriver,
// which opens the form; controls are then worked by name and the result is read from the form, the
// globals and the two picture boxes. The form comes last because members are constructed in order
// and it is given the ones before it. Its callback reads current through this object at the time
// of the call, so a Dialog must stay where it was built. The globals outlive a Dialog, which is
// how one opening affects the next.
struct Dialog {
    pix::PictureBox image, mask;
    win::COLORREF current = win::RGB(255, 255, 255);
    frmWyText form{image, mask, [this] { return current; }};
};

// The dialog keeps its settings in globals shared by the whole test program, so they are reset
// before and after each test.
class TextDialog : public ::testing::Test {
protected:
    void SetUp() override {
        basWyMain::SetRunTimeDefaults();
        gTextEntry.clear();
        gTextWriteStyle = 0;
        // The icon size must not be zero, since the dialog closes itself at once when there is no
        // icon.
        gImageWidth = gImageHeight = 32;
        gDpiY = 96;
    }
    void TearDown() override { basWyMain::SetRunTimeDefaults(); }
};

TEST_F(TextDialog, FirstOpeningDefaultsAndSecondOpeningRemembers) {
    // The style is set before the form exists, so the dialog has to open with it: index 3 is
    // Engraved.
    gTextWriteStyle = 3;
    {
        // The inner block destroys the first dialog before the second is built, so whatever the
        // second one shows can only have come through the globals.
        Dialog dlg;
        FormDriver d(dlg.form);
        frmWyText& f = dlg.form;
        EXPECT_EQ(f.Caption(), "Text");
        EXPECT_EQ(f.cboTextWriteStyle.Text(), "Engraved (On-Non-White)");
        EXPECT_EQ(f.TextColor, 0u);
        EXPECT_EQ(f.BorderColor, win::RGB(255, 187, 0));
        EXPECT_EQ(f.cboBorderThickness.Text(), "1");
        EXPECT_EQ(f.SampleBackColor, 0xFFFFFFu);
        EXPECT_EQ(f.cboFontName.Text(), "Arial");
        EXPECT_EQ(f.cboFontSize.Text(), "8");
        EXPECT_EQ(f.cboTextAngle.Text(), "0");
        EXPECT_EQ(f.ckbSuspendClearType.Value(), 1);
        EXPECT_FALSE(f.ckbSuspendClearType.Enabled());
        EXPECT_EQ(f.txbTextEntry.Text(), "");
        // Whole degrees from -360 to 360 make 360 + 1 + 360 = 721 entries.
        EXPECT_EQ(f.cboTextAngle.ListCount(), 721);
        EXPECT_TRUE(gDialogCancelled) << "open: nothing handed back yet";

        d.Type("txbTextEntry", "Hello");
        // Index 10 is 17 points, as the second opening shows below. The size is the index plus 7,
        // which also fits index 29 for 36 points.
        f.cboFontSize.SetListIndex(10);
        // Moving the scroll bar has to carry the angle over to the list.
        f.hsrTextWriteSampleAngle.SetValue(45);
        EXPECT_EQ(f.cboTextAngle.Text(), "45");
        f.cboTextWriteStyle.SetListIndex(5);
        f.cboBorderThickness.SetListIndex(2);
        // The switch to Bordered above has already hidden this toggle, so its handler is called
        // directly instead of being clicked.
        f.imgFontStyle_Click(2);
        EXPECT_FALSE(f.imgFontStyle[2].Visible()) << "no underline toggle for Bordered";
        EXPECT_TRUE(f.CurrentSettings().underline) << "its state still goes into the font";
        // Leaving through Cancel shows that the settings are remembered even when no text is
        // handed back.
        d.Click("cmdCancel");
    }
    EXPECT_TRUE(gDialogCancelled);
    EXPECT_EQ(gTextAngle, 45);
    Dialog again;
    FormDriver d(again.form);
    frmWyText& f = again.form;
    EXPECT_EQ(f.txbTextEntry.Text(), "Hello");
    EXPECT_EQ(f.cboFontSize.Text(), "17");
    EXPECT_EQ(f.cboTextAngle.Text(), "45");
    EXPECT_EQ(f.hsrTextWriteSampleAngle.Value(), 45);
    EXPECT_EQ(f.cboTextWriteStyle.ListIndex(), 5);
    // The thickness list starts at 1, so the index 2 chosen earlier means a width of 3.
    EXPECT_EQ(f.BorderWidth, 3);
    // cmd0 brings all three angle holders back to 0.
    d.Click("cmd0");
    EXPECT_EQ(f.hsrTextWriteSampleAngle.Value(), 0);
    EXPECT_EQ(f.cboTextAngle.Text(), "0");
    EXPECT_EQ(gTextAngle, 0);
    d.Click("cmdCancel");
}

TEST_F(TextDialog, FontSizeListOpensWithTheMouse) {
    Dialog dlg;
    FormDriver d(dlg.form);
    auto* list = qobject_cast<QComboBox*>(d.Find("cboFontSize"));
    // The cast gives null if the control is not a combo box, and the test must stop before using
    // it.
    ASSERT_NE(list, nullptr);
    d.Click("cboFontSize");
    EXPECT_TRUE(list->view()->isVisible()) << "the list drops down";
    // The open list is closed before the form that owns it is unloaded.
    list->hidePopup();
    dlg.form.Unload();
}

TEST_F(TextDialog, ColourRulesAndRefusals) {
    struct Case {
        const char* what;
        int style;
        win::COLORREF picked;
        win::COLORREF stored;  // the text colour afterwards
        const char* message;   // "" none
    } cases[] = {
        {"white is stored off-white", 0, 0xFFFFFF, 0xFFFFFD, ""},
        {"grey for Ordinary", 0, 0x808080, 0x808080, ""},
        {"light copy refused for Embossed", 2, 0xFFEEFF, 0, "Cannot use this color for text of Embossed/Engraved style,"},
        {"grey refused for Engraved", 3, 0x808080, 0, "Cannot use this color for text of Embossed/Engraved style,"},
        {"grey refused for Shadowed", 4, 0x808080, 0, "Cannot use this color for text of Shadowed style,"},
        {"light copy allowed for Shadowed", 4, 0xFFEEFF, 0xFFEEFF, ""},
    };
    // Each case gets a new dialog, so a refusal is judged against the starting colour and not
    // against the pick of the case before.
    for (const Case& c : cases) {
        // With -1 as the remembered colour the dialog starts from black, which is why the refused
        // cases expect 0 in both the form and the global.
        gTextColor = -1;
        gTextWriteStyle = static_cast<int16_t>(c.style);
        Dialog dlg;
        FormDriver d(dlg.form);
        pix::MsgBoxScript boxes;
        // A message box is announced only where the case names one, and done() below confirms that
        // it was shown.
        if (*c.message) boxes.expect({c.message, vbOK});
        // The answer must be in place before the click, because the click opens the colour dialog.
        DialogScript colours{DialogAnswer::ColorChosen(static_cast<int32_t>(c.picked))};
        d.Click("cmdTextColor");
        EXPECT_TRUE(colours.done()) << c.what;
        EXPECT_TRUE(boxes.done()) << c.what;
        EXPECT_EQ(dlg.form.TextColor, c.stored) << c.what;
        EXPECT_EQ(gTextColor, static_cast<int32_t>(c.stored)) << c.what;
        d.Click("cmdCancel");
    }
    // A white border is stored off-white, from the editor's current colour.
    gTextWriteStyle = 5;
    Dialog dlg;
    FormDriver d(dlg.form);
    // The editor's current colour in Dialog is white. Index 1 is the border button and index 0 the
    // text button.
    d.Click("cmdSelectedColor(1)");
    EXPECT_EQ(dlg.form.BorderColor, 0xFFFFFBu);
    d.Click("cmdSelectedColor(0)");
    // White is stored as 0xFFFFFB for the border and 0xFFFFFD for the text. The red byte, the
    // lowest one, differs (251 against 253), so the two do not count as identical when Proceed
    // compares them.
    EXPECT_EQ(dlg.form.TextColor, 0xFFFFFDu);
    d.Type("txbTextEntry", "ok");
    // White text with a white border passes the Bordered check.
    d.Click("cmdProceed");
    EXPECT_FALSE(gDialogCancelled);
}

TEST_F(TextDialog, ProceedRefusesOrHandsBackTheRenderedText) {
    struct Case {
        const char* what;
        int style;
        const char* text;
        bool sameColours;
        const char* message;  // "" for a successful Proceed
    } cases[] = {
        {"blanks only", 0, "   ", false, "No text entered yet"},
        {"identical border", 5, "Ab", true, "Selected border color and text color are identical."},
        {"too large", 0, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", false,
         "Failed to write text, probably the text is too long/size too big"},
        {"rendered", 0, "  Ab  ", false, ""},
    };
    for (const Case& c : cases) {
        gTextWriteStyle = static_cast<int16_t>(c.style);
        gTextFontSizeIndex = 29;  // 36 points
        // The first value equals the default border colour, which triggers the refusal for
        // identical colours. The other cases use black.
        gTextColor = c.sameColours ? win::RGB(255, 187, 0) : 0;
        // The text of the previous case would otherwise still be in the box when the next dialog
        // opens.
        gTextEntry.clear();
        Dialog dlg;
        FormDriver d(dlg.form);
        d.Type("txbTextEntry", c.text);
        pix::MsgBoxScript boxes;
        if (*c.message) boxes.expect({c.message, vbOK});
        d.Click("cmdProceed");
        EXPECT_TRUE(boxes.done()) << c.what;
        if (*c.message) {
            EXPECT_TRUE(dlg.form.IsLoaded()) << c.what << ": the dialog stays open";
            EXPECT_TRUE(dlg.form.cmdProceed.Enabled()) << c.what;
            // After a refusal the caller's picture must be untouched, even when the rendering
            // itself was what failed.
            EXPECT_EQ(dlg.image.Picture(), nullptr) << c.what;
            // The dialog is still open after a refusal, so it has to be left by Cancel, and that
            // must count as cancelled.
            d.Click("cmdCancel");
            EXPECT_TRUE(gDialogCancelled) << c.what;
            continue;
        }
        EXPECT_FALSE(gDialogCancelled);
        ASSERT_NE(dlg.image.Picture(), nullptr);
        ASSERT_NE(dlg.mask.Picture(), nullptr);
        EXPECT_EQ(dlg.image.ScaleWidth(), dlg.mask.ScaleWidth());
        // The corner belongs to the transparent margin: white in the mask and black in the image.
        EXPECT_EQ(dlg.mask.Point(0, 0), 0xFFFFFFu);
        EXPECT_EQ(dlg.image.Point(0, 0), 0u);
    }
}

TEST_F(TextDialog, ClosedWithoutProceedCountsAsCancelled) {
    // No icon: the dialog closes itself at once.
    gImageWidth = 0;
    {
        Dialog dlg;
        // Cleared after the form is built but before the driver opens it, so the true value
        // expected below must have been set during the opening.
        gDialogCancelled = false;
        FormDriver d(dlg.form);
        EXPECT_FALSE(dlg.form.IsLoaded());
        EXPECT_TRUE(gDialogCancelled);
    }
    gImageWidth = 32;
    Dialog dlg;
    FormDriver d(dlg.form);
    // This is the way the window's own close box ends a form. The flag is already true while the
    // dialog is open, and closing it this way must leave it so.
    dlg.form.Unload(pix::forms::vbFormControlMenu);
    EXPECT_TRUE(gDialogCancelled);
}

TEST_F(TextDialog, ListKeysLooksAndEscape) {
    Dialog dlg;
    FormDriver d(dlg.form);
    frmWyText& f = dlg.form;
    // An arrow key on the closed size list steps the size and leaves the
    // focus there for the next key.
    QWidget* sizes = d.Find("cboFontSize");
    // Steps are measured from the opening index, so the check does not depend on which size is the
    // default.
    const int before = f.cboFontSize.ListIndex();
    d.Key("cboFontSize", Qt::Key_Down);
    EXPECT_EQ(f.cboFontSize.ListIndex(), before + 1);
    EXPECT_EQ(gTextFontSizeIndex, before + 1);
    // If the focus moved away after the first key, a user's next arrow key would no longer reach
    // the list. The second key below confirms that the stepping goes on.
    EXPECT_EQ(f.widget()->focusWidget(), sizes);
    d.Key("cboFontSize", Qt::Key_Down);
    EXPECT_EQ(f.cboFontSize.ListIndex(), before + 2);

    EXPECT_EQ(f.cboTextWriteStyle.widget()->palette().color(QPalette::Button), QColor(224, 224, 224));
    EXPECT_EQ(f.ckbSuspendClearType.widget()->layoutDirection(), Qt::RightToLeft) << "caption on the left";
    for (pix::forms::CommandButton* b : {&f.cmdCancel, &f.cmdProceed}) {
        const QFont font = b->widget()->font();
        EXPECT_EQ(font.family(), QStringLiteral("Arial"));
        EXPECT_DOUBLE_EQ(font.pointSizeF(), 8.25);
        EXPECT_TRUE(font.bold());
    }

    // Escape is Cancel.
    d.Key("", Qt::Key_Escape);
    EXPECT_FALSE(f.IsLoaded());
    EXPECT_TRUE(gDialogCancelled);
}

TEST_F(TextDialog, SixStylesLookFinished) {
    for (int style = 0; style <= 5; ++style) {
        SCOPED_TRACE(style);
        gTextWriteStyle = static_cast<int16_t>(style);
        gTextEntry = "Pixolune";
        // Index 17 is 24 points, by the same rule of index plus 7.
        gTextFontSizeIndex = 17;
        gTextColor = style == 5 ? win::RGB(0, 0, 160) : win::RGB(0, 96, 0);
        // The angles run from 0 to 150 degrees in steps of 30, so each style is also looked at in
        // a different turn.
        gTextAngle = static_cast<int16_t>(style * 30);
        Dialog dlg;
        FormDriver d(dlg.form);
        const std::vector<std::string> clipped = pix::test::ClippedTexts(dlg.form.widget());
        EXPECT_TRUE(clipped.empty()) << pix::test::JoinLines(clipped);
        // The sample shows ink, four pixels or more in from the line of its
        // box, at the left and at the top.
        auto& sample = dlg.form.picSample.Surface();
        // Both start one past the last column and row. A blank sample leaves them there, and the
        // check for ink below then fails.
        int left = sample.ScaleWidth(), top = sample.ScaleHeight();
        // Any pixel that is not pure white counts as ink; the smallest x and y found are the left
        // and top edges of the drawing.
        for (int y = 0; y < sample.ScaleHeight(); ++y)
            for (int x = 0; x < sample.ScaleWidth(); ++x)
                if (sample.Point(x, y) != 0xFFFFFF) left = std::min(left, x), top = std::min(top, y);
        ASSERT_LT(left, sample.ScaleWidth()) << "no ink";
        // Both rectangles are in window coordinates, so the position of the ink inside the picture
        // can be added to the picture's own position and compared with the box.
        const QRect box = d.GeometryInWindow("shpTextSample"), pic = d.GeometryInWindow("picSample");
        const int line = dlg.form.shpTextSample.style().borderWidth;
        EXPECT_GE(pic.left() + left - (box.left() + line), 4);
        EXPECT_GE(pic.top() + top - (box.top() + line), 4);
        d.SaveShot("frmWyText_" + std::to_string(style));
        d.Click("cmdCancel");
    }
}

}  // namespace
