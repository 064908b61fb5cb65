// The Print panel: its size and margin options, and printing the icon in
// the editing area on one page (the page geometry is print_geometry's, the
// device is a PrintJob).
#include <QLocale>

#include "app/basWyGlobals.h"
#include "app/clsWyDialog.h"
#include "bitmap/basWyMain.h"
#include "editor/files/print_geometry.h"
#include "editor/files/print_job.h"
#include "editor/shell/frmPixolune.h"
#include "editor/files/icon_save.h"
#include "editor/shell/panel_switch.h"
#include "platform/forms/commondlg.h"
#include "platform/msgbox.h"
#include "platform/vb.h"

namespace ed = pix::editor;

namespace {

constexpr win::COLORREF kLightGrey = 0xC0C0C0;
constexpr win::COLORREF kPanelInside = 0xEDEDED;
// Entries of the margin lists: 0.25 and 1.00 inch.
constexpr int kMarginQuarter = 5, kMarginInch = 20;

void ShowMarginEntry(pix::forms::ComboBox& list, int entry) {
    if (list.ListCount() > entry) list.SetText(list.List(entry));
}

}  // namespace

void frmPixolune::InitPrintPanel() {
    auto& sp = SidePanels;
    sp.picPrintSizeContainer.SetBorderStyle(0);
    // The grey the side panels' frames are filled with, so that the group
    // does not show as a box of its own.
    sp.picPrintSizeContainer.SetBackColor(kPanelInside);
    sp.OptPrintSize.ForEach([this](pix::forms::OptionButton& o, int i) { o.Click = [this, i] { OptPrintSize_Click(i); }; });
    sp.OptPrintSize[0].SetValue(true);
    sp.OptPrintMargin[0].SetValue(true);
}

void frmPixolune::OptPrintSize_Click(int /*index*/) {
    auto& sp = SidePanels;
    const bool fit = sp.OptPrintSize[2].Value();
    for (pix::forms::Control* c : std::initializer_list<pix::forms::Control*>{
             &sp.OptPrintMargin[0], &sp.OptPrintMargin[1], &sp.cboLeftMargin, &sp.cboTopMargin})
        c->SetEnabled(!fit);
    ShowMarginEntry(sp.cboLeftMargin, fit ? kMarginQuarter : kMarginInch);
    ShowMarginEntry(sp.cboTopMargin, kMarginInch);
}

void frmPixolune::doPrintCurrentIcon() {
    auto& sp = SidePanels;
    pix::PictureBox& picTemp = Edit.picTemp;
    try {
        if (pix::InstalledPrinters().empty()) {
            pix::MsgBox("No printer found \r\n", vbOKOnly);
            return;
        }
        clsWyDialog& dialogs = CommonDialog();
        if (!dialogs.ShowPrinter(this, 1, true, true, true, 0, 1, -1)) return;
        // Every choice of the dialog: orientation, quality, paper, copies,
        // and colour mode, duplex and the printer's own options.
        ed::PrinterSettings settings = dialogs.PrinterChoices();
        settings.printerName = dialogs.CurrentPrinter();

        // The icon at actual size with light grey in its transparent pixels.
        const ContainerRecord& r = CurrentRecord();
        ed::ComposeOnScreenColor(Edit.picImage, Middle.picMask.Surface(), ContainerAlpha.Working(CurrentContainer()),
                                 r.HasAlpha, kLightGrey, picTemp);
        pix::DoEvents();

        ed::CurrentIconPrint request;
        request.size = sp.OptPrintSize[2].Value()   ? ed::PrintSize::FitToPaper
                       : sp.OptPrintSize[1].Value() ? ed::PrintSize::Original
                                                    : ed::PrintSize::Percent;
        request.percent = ed::PrintPercentOf(sp.cboPrintSize.Text());
        request.canvasTwipsW = static_cast<double>(Right.picDisp.ScaleWidth()) * TwipsPerPixelX;
        request.canvasTwipsH = static_cast<double>(Right.picDisp.ScaleHeight()) * TwipsPerPixelY;
        request.iconTwipsW = static_cast<double>(picTemp.ScaleWidth()) * TwipsPerPixelX;
        request.iconTwipsH = static_cast<double>(picTemp.ScaleHeight()) * TwipsPerPixelY;
        request.placement = sp.OptPrintMargin[1].Value() ? ed::PrintPlacement::Centre : ed::PrintPlacement::Margins;
        const std::string separator = QLocale().decimalPoint().toStdString();
        request.leftInches = ed::MarginInchesOf(sp.cboLeftMargin.Text(), separator);
        request.topInches = ed::MarginInchesOf(sp.cboTopMargin.Text(), separator);

        ed::PrintJob job(settings);
        const ed::CurrentIconLayout layout = ed::LayOutCurrentIcon(request, job.Page());
        if (!layout.ok) {
            picTemp.ClearPicture();
            pix::MsgBox(layout.message, vbOKOnly);
            return;
        }
        bool printed = job.Begin();
        if (printed) {
            job.SetFont("Arial", 9);
            job.Text(layout.captionX, layout.captionY, StatusBar.lblStatusPanel[0].Caption());
            job.Picture(picTemp, layout.picture);
            printed = job.End();
        }
        picTemp.ClearPicture();
        if (!printed) basWyMain::ShowErrMsg("doPrintCurrentIcon", 482, job.Error());
    } catch (const std::exception& e) {
        picTemp.ClearPicture();
        basWyMain::ShowErrMsg("doPrintCurrentIcon", e);
    }
}
