// The Text menu and text placement: the text dialog renders the text with
// its AND mask, and the main window lays it on the icon as a floating
// region at the top left (or where the text being edited stood), with the
// Region tool raised and the frame running. A press of another button than
// the left one inside the floating text opens the dialog again.
#include <cmath>

#include "app/basWyGlobals.h"
#include "editor/shell/frmPixolune.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "tools/frmWyText.h"

namespace ed = pix::editor;

namespace {


}  // namespace

void frmPixolune::InitTextPlacement() {
    static const char* const items[6] = {"&Ordinary ....",
                                         "&Hollow ....",
                                         "E&mbossed  (On Non-White) ....",
                                         "E&ngraved  (On Non-White) ....",
                                         "&Shadowed ....",
                                         "&Bordered ...."};
    for (int i = 0; i < 6; ++i) {
        mnuTextSub.Load(i, "mnuTextSub", items[i]);
        mnuText.Add(mnuTextSub[i]);
        mnuTextSub[i].Click = [this, i] { mnuTextSub_Click(i); };
    }
    mnuText.Click = [this] { mnuText_Click(); };
    Links.PlaceText = [this] { PlaceText(false); };
    Links.FloatingTextAt = [this](float x, float y) {
        const ed::RectF& c = Region.RegionCanvasRect;
        return Region.RegionExists && Region.RegionFloating && Region.TextRegionPending && c.X1 <= x && x <= c.X2 &&
               c.Y1 <= y && y <= c.Y2;
    };
    Links.SetTextRegionPending = [this](bool pending) { Region.TextRegionPending = pending; };
}

void frmPixolune::mnuText_Click() {
    const bool enabled = CurrentRecord().InEditingArea;
    mnuTextSub.ForEach([enabled](pix::forms::Menu& m, int) { m.SetEnabled(enabled); });
}

void frmPixolune::mnuTextSub_Click(int index) {
    if (!CurrentRecord().InEditingArea) return;
    if (!Workspace().IsPanelShown(0)) ShowPanel(0);
    if (Region.RegionExists && Region.RegionFloating && Region.TextRegionPending) {
        const int answer = pix::MsgBox(std::string("Current text not fixed yet, commit it?") + "\r\n\r\n" +
                                           "(If you select No, current text will be canceled.)" + "\r\n",
                                       vbYesNoCancel, pix::kAppTitle);
        if (answer == vbCancel) return;
        // Yes: the text is fixed as one undo level when the tools are
        // cleared below. No: back to the icon as it was before the text.
        if (answer == vbNo) mnuEditSub_Click(1);
        Region.TextRegionPending = false;
    }
    gImageWidth = Edit.picImage.ScaleWidth();
    gImageHeight = Edit.picImage.ScaleHeight();
    gTextWriteStyle = static_cast<int16_t>(index);
    PlaceText(true);
}

void frmPixolune::PlaceText(bool newText) {
    if (newText) ClearTools();
    {
        frmWyText dialog(Edit.picImageRegion, Edit.picMaskRegion,
                         [this] { return ColourPanel.picColorToUse.Surface().BackColor; });
        dialog.Show(pix::forms::vbModal);
    }
    pix::DoEvents();
    SetFocus();
    if (gDialogCancelled) return;
    if (Edit.picImageRegion.Picture() == nullptr || Edit.picMaskRegion.Picture() == nullptr) {
        pix::MsgBox("Text writing has been unsuccessful.", vbOKOnly, pix::kAppTitle);
        return;
    }
    ContainerRecord& r = CurrentRecord();
    ed::ToolEnvironment& env = CanvasTools();
    Region.SetView(gZoomFactor, env.IconWidth(), env.IconHeight());
    int32_t x = 0, y = 0;
    if (newText) {
        TakeUndoSnapshot();  // Undo takes the text away again
        RaiseRegionTool();
    } else {
        // The icon beneath the old text comes back; the new text takes its place.
        ed::GridToBitmap(Region.ImageSnap, env.Image());
        ed::GridToBitmap(Region.MaskSnap, env.Mask());
        const int32_t x1 = static_cast<int32_t>(vb::CLng(Region.RegionPixelRect.X1));
        const int32_t y1 = static_cast<int32_t>(vb::CLng(Region.RegionPixelRect.Y1));
        if (x1 >= 0 && y1 >= 0) x = x1, y = y1;
        Region.RegionExists = Region.RegionChanged = false;
    }
    // The region's pictures leave no alpha behind them: the alpha picture
    // is not touched by text.
    ed::RegionPlanes planes{&env.Image(), &env.Mask(), nullptr};
    Region.PlaceFloating(planes, ed::GridFromBitmap(*Edit.picImageRegion.Image()),
                         ed::GridFromBitmap(*Edit.picMaskRegion.Image()), x, y, true);
    Region.TextRegionPending = true;
    r.Changed = true;
    ComposePreview();
    MagnifyIcon();
    SyncRegionTimer();
}
