// Printing the Icons List page on view on one portrait sheet: a header
// naming the source and the range of entries, then the icons six across
// and eight down, each under its file's name for a folder's list. Every
// print job takes its coordinates from its own device's resolution, so
// nothing of one job's scale reaches the next.
#include <QImage>
#include <QPainter>
#include <QPrinter>

#include <cmath>
#include <optional>
#include <stdexcept>

#include "app/basWyGlobals.h"
#include "app/clsWyDialog.h"
#include "app/named_file.h"
#include "bitmap/basWyMain.h"
#include "bitmap/basWyMain_picbox.h"
#include "editor/files/print_job.h"
#include "editor/shell/frmPixolune.h"
#include "platform/forms/commondlg.h"
#include "platform/forms/qt_bridge.h"
#include "platform/qt/font_map.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "platform/paths.h"

namespace ed = pix::editor;

namespace {

constexpr int kDmPaperLetter = 1, kDmPaperA4 = 9;

// The print button and the menu item stay disabled while a job runs, and
// come back however it ends.
class PrintCommandsDisabled {
public:
    PrintCommandsDisabled(pix::forms::Form& w, pix::forms::CommandButton& button) : w_(w), button_(button) {
        Set(false);
    }
    ~PrintCommandsDisabled() { Set(true); }

private:
    void Set(bool on) {
        button_.SetEnabled(on);
        if (pix::forms::Menu* m = w_.FindMenu("mnuFileSubPrintSub", 1)) m->SetEnabled(on);
    }
    pix::forms::Form& w_;
    pix::forms::CommandButton& button_;
};

QImage ToQImage(const pix::IconPicture& icon, win::COLORREF back) {
    const std::vector<uint8_t> rows = ed::IconOverColour(icon, back);
    return QImage(rows.data(), icon.width, icon.height, icon.width * 4, QImage::Format_RGB32).copy();
}

}  // namespace

void frmPixolune::cmdPrintIconsList_Click() { PrintIconsList(); }

void frmPixolune::PrintIconsList() {
    if (pix::InstalledPrinters().empty()) {
        pix::MsgBox("No printer found \n", vbOKOnly, "Pixolune");
        return;
    }
    if (!CommonDialog().ShowPrinter(this, 1, true, true, true, 0, 1, -1)) return;
    if (pix::MsgBox("We are to print all icons in current page, on A4 or Letter paper and with Portrait "
                    "setting.\n\nProceed?\n",
                    vbYesNo | vbQuestion, "Pixolune") != vbYes)
        return;
    PrintCommandsDisabled disabled(*this, SidePanels.cmdPrintIconsList);
    PrintIconsListPage();
}

void frmPixolune::PrintIconsListPage() {
    const int page = static_cast<int>(std::nearbyint(vb::Val(SidePanels.cboPanelNum.Text())));
    const int first = ed::IconsListFirstOnPage(page);
    IconsListPageCount = ed::IconsListEntriesOnPage(IconsListLastIndex, page);
    std::string source;
    if (IconsListKind == 1) {
        source = IconsListEntries[0].FileSpec;
        const pix::Known<pix::NamedFileLook> look =
            source.empty() ? pix::Known<pix::NamedFileLook>(pix::NamedFileLook{}) : pix::LookAtNamedFile(source);
        if (!look.IsKnown()) {
            pix::MsgBox(pix::FileDidNotAnswer(source), vbExclamation, "Pixolune");
            return;
        }
        if (!look.Value().opens) {
            pix::MsgBox(pix::ShownPath(source) + " missing.", vbOKOnly, "Pixolune");
            return;
        }
    }
    pix::forms::HourglassGuard hourglass;

    // The job's device: the dialog's printer, quality, paper (A4, else
    // Letter), colour mode and options; portrait and one copy whatever the
    // dialog chose.
    ed::PrinterSettings settings = CommonDialog().PrinterChoices();
    settings.printerName = CommonDialog().CurrentPrinter();
    settings.orientation = 1;
    settings.paperSize = CommonDialog().PaperSize() == kDmPaperA4 ? kDmPaperA4 : kDmPaperLetter;
    settings.copies = 1;
    QPrinter printer(QPrinter::HighResolution);
    ed::ConfigurePrinter(printer, settings);
    // Positions count from the printable area's corner, as on every page
    // this program prints.
    printer.setFullPage(false);

    auto& frame = StatusBar.picProgressContainer.Surface();
    auto& bar = StatusBar.picProgress.Surface();
    QPainter painter;
    auto finish = [&] {
        if (painter.isActive()) painter.end();
        basWyMain::ResetPercentBar(frame, bar, false, false);
        StatusBar.picProgressContainer.SetVisible(false);
        StatusBar.picProgress.SetVisible(false);
    };
    try {
        if (!painter.begin(&printer)) throw std::runtime_error("the printer cannot start a document");
        const ed::IconsListPrintLayout layout =
            ed::IconsListPrintLayoutFor(1440.0 / printer.logicalDpiX(), 1440.0 / printer.logicalDpiY(),
                                        TwipsPerPixelX, TwipsPerPixelY);
        // Text is placed by the top of its line, as the printer's current position places it.
        auto print = [&](int x, int y, const std::string& text) {
            painter.drawText(x, y + painter.fontMetrics().ascent(), pix::forms::ToQ(text));
        };
        QFont font(pix::forms::ToQ(pix::qt::SubstituteFor("Arial")));
        font.setPointSize(9);
        painter.setFont(font);
        print(ed::kIconsListPrintHeaderX, ed::kIconsListPrintHeaderY,
              StatusBar.lblForExtendedFrame.Caption() + "  (" + std::to_string(first + 1) + " - " +
                  std::to_string(first + IconsListPageCount) + ")");
        font.setPointSize(7);
        painter.setFont(font);
        const int th = painter.fontMetrics().height();

        basWyMain::ResetPercentBar(frame, bar, true, true);
        StatusBar.picProgressContainer.SetVisible(true);
        StatusBar.picProgress.SetVisible(true);
        const int last = static_cast<int>(IconsListEntries.size()) - 1;
        const std::vector<std::optional<ed::LauncherPicture>> named = ReadPageIcons(first, ed::kIconsListPageSize);
        for (int i = first; i <= last && i - first < ed::kIconsListPageSize; ++i) {
            if (IconsListPageCount > 0)
                basWyMain::DrawPercentBar(
                    frame, bar, static_cast<int32_t>(std::nearbyint((i - first + 1) * 100.0 / IconsListPageCount)),
                    true);
            const ed::IconsListPrintCell cell = layout.Cell(i - first, th);
            const ed::IconsListEntry& entry = IconsListEntries[static_cast<size_t>(i)];
            std::optional<pix::IconPicture> icon;
            if (IconsListKind == 2) print(cell.captionX, cell.captionY, ed::IconsListCaption(entry.FileSpec));
            if (entry.InUse && (IconsListKind == 1 || IconsListKind == 2))
                icon = GetShellIcon(IconsListKind == 1 ? IconsListEntries[0] : entry, IconsListKind == 1 && i != 0, nullptr,
                                    &named[static_cast<size_t>(i - first)]);
            if (icon) {
                const int32_t w = icon->width, h = icon->height;
                const bool fits = IconsListKind == 1 ? w == h && (w == 16 || w == 32) : w == 32 && h == 32;
                if (fits) {
                    const ed::IconsListPrintSize size = layout.PictureSize(w, h);
                    ed::DrawPixelsExactly(painter, QRect(cell.pictureX, cell.pictureY, size.width, size.height),
                                          ToQImage(*icon, SidePanels.picIconsList.Surface().BackColor));
                }
            }
            pix::DoEvents();
        }
    } catch (const std::exception&) {
        // An unexpected failure ends the document without a message.
    }
    finish();
}
