// The Inquiry and Alpha menus of the main window, the alpha hold view and
// the preview of the icon over other screen colours.
#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QWidget>

#include <cstdio>

#include "app/basWyGlobals.h"
#include "app/named_file.h"
#include "app/clsWyDialog.h"
#include "bitmap/basWyMain.h"
#include "editor/colour/alpha_blend.h"
#include "editor/colour/alpha_view.h"
#include "editor/colour/inquiry_report.h"
#include "editor/colour/screen_preview.h"
#include "editor/shell/frmPixolune.h"
#include "iconfile/basICOaaa.h"
#include "iconfile/clsWyICO.h"
#include "iconfile/frmWyHeaderDiff.h"
#include "platform/forms/control_style.h"
#include "platform/msgbox.h"
#include "platform/vb.h"

using namespace pix::colour;

namespace {


// Reports presses and releases of a button's mouse buttons to the window
// (the button itself still clicks as usual).
class PressFilter : public QObject {
public:
    // The parent widget owns the filter as its Qt child, so the `new` in InitInquiryAndAlpha needs
    // no matching delete. Whatever `fn` captures must live as long as that widget does.
    PressFilter(QObject* parent, std::function<void(bool pressed, int button)> fn)
        : QObject(parent), fn_(std::move(fn)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // Moves, key presses and paint events pass by unreported; only these two types are surely
        // QMouseEvent, which the cast below relies on.
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease) {
            const auto* me = static_cast<QMouseEvent*>(e);
            // Buttons are numbered left 1, right 2, middle 4, and a button of another kind also
            // counts as 1.
            const int button = me->button() == Qt::RightButton ? 2 : me->button() == Qt::MiddleButton ? 4 : 1;
            fn_(e->type() == QEvent::MouseButtonPress, button);
        }
        // False hands the event on to the button. True would swallow it, and the button would
        // neither sink nor click.
        return false;
    }

private:
    std::function<void(bool, int)> fn_;
};

// Shows side panel n and hides the others.
// Sizes a preview box to w x h pixels (its border around them) and centres
// it on the label that marks its place.
void CentrePreviewBox(pix::forms::PictureBoxControl& box, pix::forms::Label& place, int32_t w, int32_t h) {
    // For a 32 pixel icon and a border of 2 the box is 36 wide; on a label 100 wide at left 10 it
    // starts at 10 + (100 - 36) / 2 = 42. A box larger than the label gives a negative difference
    // and overhangs it on both sides.
    const int border = box.Surface().BorderWidth();
    const int ow = w + 2 * border, oh = h + 2 * border;
    box.MoveBox(place.Left() + (place.Width() - ow) / 2, place.Top() + (place.Height() - oh) / 2, ow, oh);
}

// `ico` may be null, and the picture is then classed by basICOaaa instead. A result below 1 is
// what the reports show as true colour.
int32_t ColourClassOfImage(clsWyICO* ico, pix::PictureBox& image) {
    return ico ? ico->GetColorBitCount_Image(image) : basICOaaa::GetPictureColorClass(image);
}

// Talks to the dialog through globals: gFileSpec and gMultiItemIndex tell it which item to look
// at, and once it has closed gFileSpec is read back as the path of the salvaged file.
void ShowHeaderEntry(frmPixolune& w) {
    const ContainerRecord& c = w.Workspace().CurrentRecord();
    // A record with a ColorCount of 0 ends the command without a message, although the menu item's
    // own test does not look at that field.
    if (c.ColorCount == 0 || !HeaderDiffersFromData(c)) return;
    gFileSpec = c.FileSpec;
    if (!pix::OpensElseSays(gFileSpec, HeaderFileMissingMessage(gFileSpec))) return;
    gMultiItemIndex = c.ItemIndex;
    {
        // The inner block destroys the dialog before the messages below are shown.
        frmWyHeaderDiff dialog;
        dialog.Show(pix::forms::vbModal);
    }
    if (gDialogCancelled) return;
    const std::string path = gFileSpec;
    // The salvaged file the dialog wrote is looked at again before it is
    // offered (nothing is said of one that is gone).
    const pix::Known<pix::NamedFileLook> salvaged = pix::LookAtNamedFile(path);
    // There are three outcomes: a file that does not answer gets a warning, one that answers but
    // does not open ends in silence, and one that opens leads to the question.
    if (!salvaged.IsKnown()) {
        pix::MsgBox(pix::FileDidNotAnswer(path), vbExclamation, pix::kAppTitle);
        return;
    }
    if (!salvaged.Value().opens) return;
    if (pix::MsgBox(LoadSalvagedQuestion(path), vbYesNo | vbQuestion, pix::kAppTitle) == vbYes)
        w.LoadIconFile(path, true, false, 1, true);
}

void ShowMultiItemFileItems(frmPixolune& w) {
    const ContainerRecord& c = w.Workspace().CurrentRecord();
    if (!c.InEditingArea || !c.IsMultiItem) return;
    // The icons panel is brought back first, unless the animated-cursor screen is up, which is
    // left as it is.
    if (!w.Workspace().IsPanelShown(0) && !w.AniScreenShown()) w.ShowPanel(0);
    const std::string& path = c.FileSpec;
    if (!pix::OpensElseSays(path, MultiItemFileMissingMessage(path))) return;
    // The manager's Load asks about the icon it replaces.
    w.LoadIconFile(path, true, true, 1, true);
}

}  // namespace

void frmPixolune::InitInquiryAndAlpha() {
    // A text's place in this array is its item's index, so the order must match the InquiryItem
    // values: the preview text stands at 9, which is kInquiryPreview. The "-" entries take up
    // indexes too; removing one would shift the commands after it.
    static const char* const inquiryItems[12] = {
        "&General Properties",
        "-",
        "&Number Of Colors Used",
        "Number Of B&ytes If Saved To File",
        "-",
        "&Original Header Entry  (If Diff To Image Data) ....",
        "-",
        "&Show Icons/Cursors In Current Multi-Item File ....",
        "-",
        "&Preview With Different Screen Colors ....",
        "&View Current Icon/Cursor With Alpha Effects",
        "&Reveal Hotspot Of Original Cursor",
    };
    for (int i = 0; i < 12; ++i) {
        mnuInquirySub.Load(i, "mnuInquirySub", inquiryItems[i]);
        mnuInquiry.Add(mnuInquirySub[i]);
        // `i` is captured by value because the handler runs long after the loop has ended.
        mnuInquirySub[i].Click = [this, i] { mnuInquirySub_Click(i); };
    }
    mnuInquiry.Click = [this] { mnuInquiry_Click(); };
    static const char* const alphaItems[2] = {"&View/Edit/Create Alpha Channel ....",
                                              "&Convert 32 to 24 BPP (&& Retain Alpha Effects) ...."};
    for (int i = 0; i < 2; ++i) {
        mnuAlphaSub.Load(i, "mnuAlphaSub", alphaItems[i]);
        mnuAlpha.Add(mnuAlphaSub[i]);
        mnuAlphaSub[i].Click = [this, i] { mnuAlphaSub_Click(i); };
    }
    // No alpha editor yet: its item stays out of the menu until one is attached.
    mnuAlphaSub[kAlphaEditor].SetVisible(false);
    mnuAlpha.Click = [this] { mnuAlpha_Click(); };

    auto& button = Gap.cmdAlphaHoldView;
    button.SetToolTipText("Show alpha effects if 32-BPP icon (hold down mouse)");
    // Showing the blend only while the mouse is held needs the press and the release apart, which
    // a Click cannot give. `button` refers to a member of the window, so the reference stays good
    // after this method returns.
    button.widget()->installEventFilter(new PressFilter(button.widget(), [this, &button](bool pressed, int b) {
        if (pressed)
            button.fireNamed("MouseDown", [&] { cmdAlphaHoldView_MouseDown(b, 0, 0, 0); });
        else
            button.fireNamed("MouseUp", [&] { cmdAlphaHoldView_MouseUp(b, 0, 0, 0); });
    }));
    Gap.cmdScreenColor.SetToolTipText("Screen Color  RGB(192, 192, 192)  (Click to preview diff)");
    Gap.cmdScreenColor.Click = [this] { cmdScreenColor_Click(); };
    SidePanels.cmdPreviewDiffScreenColors.Click = [this] { cmdPreviewDiffScreenColors_Click(); };
    // The panel's button takes the same way as the menu item, so it gets the same checks and
    // questions.
    SidePanels.cmdEditAlphaChannel.Click = [this] { mnuAlphaSub_Click(kAlphaEditor); };
    pix::forms::SetControlBackColor(SidePanels.cmdPreviewDiffScreenColors, PreviewScreenColor);
    // This swatch starts at 192 for red, green and blue, as its tooltip says, whatever
    // PreviewScreenColor holds.
    Gap.cmdScreenColor.SetBackColor(0xC0C0C0);
    // The preview panel is closed only; it proceeds with nothing.
    SidePanels.cmdProceed[6].SetVisible(false);
}

// ------------------------------------------------------------ Inquiry menu

void frmPixolune::mnuInquiry_Click() {
    // The states are worked out afresh at each opening, so code that changes the record need not
    // update the menu.
    const ContainerRecord& rec = CurrentRecord();
    for (int i = 0; i <= 11; ++i)
        if (mnuInquirySub.Exists(i) && mnuInquirySub[i].Caption() != "-")
            mnuInquirySub[i].SetEnabled(InquiryItemEnabled(i, rec));
}

// Also called by cmdScreenColor_Click, which does not pass through the menu's enabled states, so
// the conditions are tested here again.
void frmPixolune::mnuInquirySub_Click(int index) {
    const ContainerRecord& rec = CurrentRecord();
    if (!rec.InEditingArea) return;
    if (Workspace().IsPanelShown(1)) ShowPanel(0);
    // Lets the panel change be painted before a modal message box or a long count holds the
    // window.
    pix::DoEvents();
    switch (index) {
        case kInquiryProperties:
            pix::MsgBox(PropertiesReport(rec, ColourClassOfImage(cICO.get(), Edit.picImage), ReportFileOf(rec.FileSpec)),
                        vbInformation, pix::kAppTitle);
            break;
        case kInquiryColourCount: {
            int16_t n = 0;
            {
                // The block ends the busy pointer before the message box waits for the user.
                pix::forms::HourglassGuard busy;
                n = basICOaaa::CountPictureColors(Edit.picImage);
            }
            pix::MsgBox(ColourCountReport(n), vbInformation, pix::kAppTitle);
            break;
        }
        case kInquiryByteCount:
            pix::MsgBox(ByteCountReport(SingleIconFileBytes(rec, ColourClassOfImage(cICO.get(), Edit.picImage))),
                        vbInformation, pix::kAppTitle);
            break;
        case kInquiryHeaderEntry: ShowHeaderEntry(*this); break;
        case kInquiryMultiItems: ShowMultiItemFileItems(*this); break;
        case kInquiryPreview:
            // The panel is brought up first and then filled. Mode 0 previews on a chosen screen
            // colour, mode 1 shows the alpha effects.
            ShowPanel(6);
            ShowPreviewPanel(0);
            break;
        case kInquiryAlphaEffects:
            if (!HasVisibleAlpha(rec)) break;
            ShowPanel(6);
            ShowPreviewPanel(1);
            break;
        case kInquiryHotspot:
            // The menu leaves this item enabled during a flash; the busy flag tested here keeps a
            // second one from starting on top of it.
            if (HotspotFlashWanted(rec, HotspotFlashBusy)) FlashHotspotPixel(rec.HotspotX, rec.HotspotY);
            break;
        default: break;
    }
}

// ------------------------------------------------------- alpha hold view

void frmPixolune::cmdAlphaHoldView_MouseDown(int, int, float, float) {
    // Drops what an earlier press left behind. If this press stops at one of the returns below,
    // the release that follows finds nothing held and changes nothing.
    HoldView.Forget();
    const ContainerRecord& rec = CurrentRecord();
    // An empty text means the view may be shown; otherwise it is the reason given to the user.
    const std::string refusal = HoldViewRefusal(Right.picDisp.Surface().Picture() != nullptr, rec);
    if (!refusal.empty()) {
        pix::MsgBox(refusal, vbOKOnly, pix::kAppTitle);
        return;
    }
    ClearTools();
    const int32_t W = Middle.PicIcon.ScaleWidth(), H = Middle.PicIcon.ScaleHeight();
    if (!ContainerAlpha.RestoreAlphaFromWorkingCopy(CurrentContainer(), rec, gAlphaValues)) {
        // A failed restore may have left gAlphaValues partly filled, so they are reset before the
        // message.
        basWyMain::ResetAlphaValues();
        pix::MsgBox(std::string(kAlphaCopyFailed) + "\r\n", vbExclamation, pix::kAppTitle);
        return;
    }
    // The scratch picture must have the icon's size before the blend is drawn into it and copied
    // out below.
    Edit.picTemp.SetInnerSize(W, H);
    // The canvas and the preview show the blend over silver, whatever the screen colour.
    if (!HoldView.Press(*Edit.picImage.Image(), *Middle.picMask.Surface().Image(), gAlphaValues, W, H,
                        *Edit.picTemp.Image()))
        return;
    Edit.picImage.PersistDrawing();
    // The actual-size picture gets the blend by copying, not through ComposePreview, which would
    // build it from image and mask. Magnifying comes last, once both pictures hold the blend.
    win::BitBlt(Middle.PicIcon.hDC(), 0, 0, W, H, Edit.picTemp.hDC(), 0, 0, win::SRCCOPY);
    Middle.PicIcon.Refresh();
    MagnifyIcon();
}

// Undoes the hold in the order the pictures depend on each other: the image gets its own pixels
// back, the composite is rebuilt from it, and the magnified view is drawn last.
void frmPixolune::cmdAlphaHoldView_MouseUp(int, int, float, float) {
    const ContainerRecord& rec = CurrentRecord();
    // A release whose press was refused or failed ends here, so no pixels are put back that were
    // never taken.
    if (!HoldView.Holding() || !rec.InEditingArea || !rec.HasAlpha) return;
    HoldView.Release(*Edit.picImage.Image());
    Edit.picImage.PersistDrawing();
    ComposePreview();
    MagnifyIcon();
    Middle.picContainerMiddle.SetFocus();
}

// -------------------------------------------------------------- Alpha menu

void frmPixolune::mnuAlpha_Click() {
    const ContainerRecord& rec = CurrentRecord();
    // The editor's item is shown only when an alpha editor is attached.
    mnuAlphaSub[kAlphaEditor].SetVisible(static_cast<bool>(RunAlphaEditor));
    // Both conditions count: an attached editor and a record that allows the item.
    mnuAlphaSub[kAlphaEditor].SetEnabled(RunAlphaEditor && AlphaItemEnabled(kAlphaEditor, rec));
    mnuAlphaSub[kAlphaTo24].SetEnabled(AlphaItemEnabled(kAlphaTo24, rec));
}

// Both alpha commands run through here. The current alpha is loaded into gAlphaValues, then the
// attached editor or the built-in conversion gives an answer: "1" drops the alpha, "2" and "3"
// store gAlphaValues as the icon's alpha, and an empty or other answer stores nothing.
void frmPixolune::mnuAlphaSub_Click(int index) {
    ContainerRecord& rec = CurrentRecord();
    if (!rec.InEditingArea) return;
    // The editor item has no built-in substitute, unlike the conversion to 24 bits, so it stops
    // before a question is asked.
    if (index == kAlphaEditor && !RunAlphaEditor) return;
    const std::string question = AlphaProceedQuestion(rec);
    // No is the default button, so pressing Enter by habit does not go ahead.
    if (!question.empty() && pix::MsgBox(question, vbYesNo | vbQuestion | vbDefaultButton2, pix::kAppTitle) == vbNo) return;
    // "To 24" closes the animated-cursor screen; an animation with unsaved
    // frames goes only on a Yes.
    if (index == kAlphaTo24 && !CloseAnimation(AniClose::Hide)) return;
    // gAlphaValues is shared with the hold view and the preview panel. Without this reset an icon
    // with no alpha would start from the values of whichever icon used it last.
    basWyMain::ResetAlphaValues();
    if (rec.HasAlpha) {
        // Missing alpha and a failed copy are told apart, each with its own message; both leave
        // the icon as it was.
        if (!ContainerAlpha.WorkingAlphaAvailable(CurrentContainer(), rec)) {
            pix::MsgBox(std::string(kAlphaMissing) + "\r\n", vbExclamation, pix::kAppTitle);
            return;
        }
        if (!ContainerAlpha.RestoreAlphaFromWorkingCopy(CurrentContainer(), rec, gAlphaValues)) {
            basWyMain::ResetAlphaValues();
            pix::MsgBox(std::string(kAlphaCopyFailed) + "\r\n", vbExclamation, pix::kAppTitle);
            return;
        }
    }
    ClearTools();
    if (!Workspace().IsPanelShown(0)) ShowPanel(0);
    const int32_t W = Middle.PicIcon.ScaleWidth(), H = Middle.PicIcon.ScaleHeight();
    std::string answer;
    if (RunAlphaEditor) {
        // The editor takes its input from these globals. The texts are emptied so that nothing
        // from an earlier dialog is taken for its own.
        gDialogText = "";
        gFileSpec = "";
        gDialogMode = static_cast<int16_t>(index);
        gImageWidth = W;
        gImageHeight = H;
        answer = RunAlphaEditor(index);
    } else if (index == kAlphaTo24) {
        // Without the editor the conversion runs here, after the editor's own question.
        if (pix::MsgBox(ConvertTo24Question(), vbYesNo | vbDefaultButton2 | vbQuestion, pix::kAppTitle) == vbYes &&
            ConvertKeepingAlphaLook(*Edit.picImage.Image(), *Middle.picMask.Surface().Image(), gAlphaValues, W, H)) {
            // The conversion was handed both the image and the mask to work on, so both drawings
            // are persisted.
            Edit.picImage.PersistDrawing();
            Middle.picMask.Surface().PersistDrawing();
            answer = "1";
        }
    }
    // An empty answer is a cancelled editor, a No, or a conversion that failed; the record and the
    // container's alpha are still untouched.
    if (answer.empty()) return;
    // Measured after the conversion, since that may have changed the number of colours. It matters
    // only for "1"; the answers that keep alpha pass -1.
    const int32_t colourClass = answer == "1" ? ColourClassOfImage(cICO.get(), Edit.picImage) : -1;
    if (answer == "1") {
        // The container's alpha goes before the composite is rebuilt and committed, so that the
        // icon is stored without it.
        basWyMain::ResetAlphaValues();
        ContainerAlpha.Empty(CurrentContainer());
        ApplyAlphaEditorAnswer(rec, answer, colourClass);
        ComposePreview();
        CommitEditingAreaToContainer();
        MarkCurrentAndRefresh();
    } else if (answer == "2" || answer == "3") {
        ApplyAlphaEditorAnswer(rec, answer, colourClass);
        // The answer is applied to the record first because both calls read the record. Room for
        // the alpha is made before the values are copied into it.
        ContainerAlpha.AllocContainerAlpha(CurrentContainer(), rec, gAlphaValues, SuppressEvents);
        ContainerAlpha.SaveAlphaToContainer(CurrentContainer(), rec, gAlphaValues);
        // The editor may have made pixels of no alpha transparent in the
        // image and the mask: the composite, and with it the canvas and the
        // previews, is rebuilt from them.
        ComposePreview();
        MarkCurrentAndRefresh();
    } else {
        return;
    }
    CommitEditingAreaToContainer();
    // Done only after the values have been stored in the container; earlier it would save blank
    // alpha.
    basWyMain::ResetAlphaValues();
    ChooseColorPanelPage();
}

// ------------------------------------------------- preview on screen colours

void frmPixolune::ShowPreviewPanel(int mode) {
    auto& sp = SidePanels;
    Middle.fraPanel[6].SetCaption(mode == 0 ? kPreviewCaption : kAlphaEffectsCaption);
    sp.cmdPreviewDiffScreenColors.SetVisible(mode == 0);
    sp.lblTestScreenColor[0].SetVisible(mode == 0);
    sp.lblTestScreenColor[1].SetVisible(mode == 0);
    // The alpha editor's button works once there is an editor.
    if (mode == 1) sp.cmdEditAlphaChannel.SetEnabled(static_cast<bool>(RunAlphaEditor));
    sp.picAlphaRepresentation.SetVisible(mode == 1);
    sp.lblAlphaRepresentation[0].SetVisible(mode == 1);
    sp.lblAlphaRepresentation[1].SetVisible(mode == 1);
    const win::COLORREF c = PreviewScreenColour(mode, PreviewScreenColor);

    const int32_t W = Middle.PicIcon.ScaleWidth(), H = Middle.PicIcon.ScaleHeight();
    auto& preview = sp.picPreviewDiffScreenColors;
    // The box is sized, cleared and painted in the screen colour before any icon pixels are drawn,
    // so an early return leaves a plain box and not the previous icon.
    CentrePreviewBox(preview, sp.lblPreviewDiffScreenColors, W, H);
    preview.Surface().ClearPicture();
    preview.SetBackColor(c);
    pix::DoEvents();

    const ContainerRecord& rec = CurrentRecord();
    const pix::ByteGrid& working = ContainerAlpha.Working(CurrentContainer());
    if (rec.HasAlpha) {
        // An alpha grid of another width does not belong to this picture, for instance one 16 wide
        // under an icon of 32. The icon is then not drawn.
        if (working.width() != W) {
            preview.Refresh();
            return;
        }
        DrawScreenPreview(*Edit.picImage.Image(), *Middle.picMask.Surface().Image(), W, H, &working, c,
                          *preview.Surface().Image());
        preview.Surface().PersistDrawing();
        preview.Refresh();
        if (mode == 1) {
            CentrePreviewBox(sp.picAlphaRepresentation, sp.lblAlphaRepresentation[0], W, H);
            // If the alpha cannot be restored only the plot is left out; the preview above is
            // already finished.
            if (!ContainerAlpha.RestoreAlphaFromWorkingCopy(CurrentContainer(), rec, gAlphaValues)) return;
            DrawAlphaPlot(gAlphaValues, *sp.picAlphaRepresentation.Surface().Image());
            sp.picAlphaRepresentation.Surface().PersistDrawing();
            sp.picAlphaRepresentation.Refresh();
        }
        return;
    }
    // Without alpha no grid is passed, and the image and the mask alone are drawn over the colour.
    DrawScreenPreview(*Edit.picImage.Image(), *Middle.picMask.Surface().Image(), W, H, nullptr, c,
                      *preview.Surface().Image());
    preview.Surface().PersistDrawing();
    preview.Refresh();
}

void frmPixolune::cmdPreviewDiffScreenColors_Click() {
    const int32_t c = AskColour();
    // A negative value means no colour was chosen, and the old one stays.
    if (c < 0) return;
    PreviewScreenColor = static_cast<win::COLORREF>(c);
    pix::forms::SetControlBackColor(SidePanels.cmdPreviewDiffScreenColors, PreviewScreenColor);
    // Mode 0 is right here, because the button is visible in that mode only.
    ShowPreviewPanel(0);
}

void frmPixolune::cmdScreenColor_Click() {
    // Takes the focus off the button even when the click leads to nothing.
    Middle.picContainerMiddle.SetFocus();
    if (!mnuInquiry.Enabled()) return;
    if (!CurrentRecord().InEditingArea) {
        pix::MsgBox(kNoIconInEditingAreaYet, vbOKOnly, pix::kAppTitle);
        return;
    }
    ClearTools();
    // Going through the menu command also closes panel 1 if it is open, as a choice from the menu
    // does.
    mnuInquirySub_Click(kInquiryPreview);
}
