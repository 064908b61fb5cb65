// The Icons List's printed page, through the program's real printer
// dialog to a private print scheduler whose queue keeps the job as a PDF,
// read back by pdfinfo and pdftoppm; and the boxes of a print without a
// printer or without its source.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "editor/files/iconslist_window.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "platform/forms/commondlg.h"
#include "platform/screen.h"
#include "platform/paths.h"
#include "support/formdriver.h"
#include "support/icotools.h"
#include "support/msgbox_script.h"
#include "support/print_dialog_driver.h"
#include "support/print_spooler.h"
#include "support/program_folders.h"
#include "support/testtools.h"

namespace {

using namespace iconslist_window;

namespace fs = std::filesystem;
namespace ed = pix::editor;
using pix::test::DialogAnswer;
using pix::test::DialogScript;

// ------------------------------------------------------------- printing

// The printer dialog's answer for a test that prints nothing: the test
// printer, landscape and three copies.
DialogAnswer TestPrinterChosen() {
    pix::PrinterDialogAnswer a;
    a.orientation = 2;
    a.copies = 3;
    a.printerName = "Test Printer";
    return DialogAnswer::PrinterChosen(a);
}

// The page of a PDF rendered at `dpi` by pdftoppm.
bool RenderPdf(const std::string& pdf, int dpi, const std::string& pngBase, icotest::Rgba& out) {
    if (!testtools::RunCmd("pdftoppm -r " + std::to_string(dpi) + " -png -singlefile " + testtools::Quote(pdf) + " " +
                           testtools::Quote(pngBase)))
        return false;
    return icotest::ReadRgba(pngBase + ".png", out);
}

// The width of the run of `rgb` through (x, y) along the row.
int RunWidthAt(const icotest::Rgba& img, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    auto is = [&](int px) {
        if (px < 0 || px >= img.width) return false;
        const uint8_t* p = img.at(px, y);
        return std::abs(p[0] - r) < 40 && std::abs(p[1] - g) < 40 && std::abs(p[2] - b) < 40;
    };
    if (!is(x)) return 0;
    int left = x, right = x;
    while (is(left - 1)) --left;
    while (is(right + 1)) ++right;
    return right - left + 1;
}

TEST_F(MainWindowIconsList, PrintedPageHasTheGridAndIconsOfTheirScreenSize) {
    if (!icotest::HaveTool("pdftoppm") || !icotest::HaveTool("pdfinfo")) GTEST_SKIP() << "poppler-utils missing";
    if (!icotest::HaveTool("cupsd") && !fs::exists("/usr/sbin/cupsd")) GTEST_SKIP() << "cups-daemon missing";
    pix::test::PrivatePrintSpooler spooler;
    std::string why;
    ASSERT_TRUE(spooler.Start({{"Laser600", 600}, {"Inkjet300", 300}}, &why)) << why;
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    const fs::path desk = MakeDesktop(root_, 11);  // 13 entries with icons, then records.zzqq
    DesktopListWindow list(root_, desk);
    frmPixolune& w = list.w;
    pix::test::FormDriver& d = list.d;
    ASSERT_EQ(w.GetIconsListLastIndex(), 13);

    // A cancelled printer dialog, then a No: nothing is printed.
    {
        pix::test::RealPrintDialog cancel({{.accept = false}, {.printer = "Laser600"}});
        d.Click("cmdPrintIconsList");
        pix::MsgBoxScript no({{"We are to print all icons in current page", vbNo}});
        d.Click("cmdPrintIconsList");
        EXPECT_TRUE(no.done());
        EXPECT_TRUE(cancel.done());
        EXPECT_EQ(cancel.error(), "");
        EXPECT_TRUE(spooler.WaitForJobs(1, 1).empty());
    }

    // On the 600-dpi printer, then on the 300-dpi one, three copies asked
    // each time: one portrait sheet, one copy, laid out in the printer's
    // own pixels (the header at (340, 200)), the icons on their grid as
    // large as on the screen, each pixel a sharp block of its colour.
    size_t jobs = 0;
    for (const auto& [printer, dpi] : {std::pair{"Laser600", 600}, std::pair{"Inkjet300", 300}}) {
        SCOPED_TRACE(printer);
        pix::test::RealPrintDialog dialog({{.printer = printer, .copies = 3}});
        pix::MsgBoxScript yes({{"We are to print all icons in current page", vbYes}});
        d.Click("cmdPrintIconsList");
        EXPECT_TRUE(dialog.done());
        EXPECT_EQ(dialog.error(), "");
        EXPECT_TRUE(yes.done());
        EXPECT_EQ(yes.shown().at(0).prompt,
                  "We are to print all icons in current page, on A4 or Letter paper and with Portrait "
                  "setting.\n\nProceed?\n");
        EXPECT_TRUE(d.Control<pix::forms::CommandButton>("cmdPrintIconsList").Enabled());
        const auto done = spooler.WaitForJobs(++jobs);
        ASSERT_EQ(done.size(), jobs) << spooler.Log();
        const pix::test::PrivatePrintSpooler::Job& job = done.back();
        EXPECT_EQ(job.copies, 1);
        std::string info;
        ASSERT_EQ(testtools::RunStatus("pdfinfo " + testtools::Quote(job.pdf), &info), 0);
        EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +1\n"))) << info;
        EXPECT_NE(info.find("612 x 792 pts"), std::string::npos) << info;

        icotest::Rgba page;
        ASSERT_TRUE(RenderPdf(job.pdf, dpi, (root_ / ("page" + std::to_string(dpi))).string(), page));
        ASSERT_EQ(page.width, dpi * 17 / 2);
        // The page is laid out from the corner of the printable area, which
        // the queue's printers start a quarter inch in from the paper's.
        const int inset = dpi / 4;
        // The header's first ink: at x 340, a little below y 200.
        int headerX = page.width, headerY = page.height;
        for (int y = 0; y < dpi; ++y)
            for (int x = 0; x < page.width / 2; ++x) {
                const uint8_t* p = page.at(x, y);
                if (p[0] + p[1] + p[2] > 3 * 128) continue;
                headerX = std::min(headerX, x);
                headerY = std::min(headerY, y);
            }
        EXPECT_NEAR(headerX, inset + ed::kIconsListPrintHeaderX, dpi / 50);
        EXPECT_GE(headerY, inset + ed::kIconsListPrintHeaderY);
        EXPECT_LE(headerY, inset + ed::kIconsListPrintHeaderY + dpi / 10);

        const ed::IconsListPrintLayout l = ed::IconsListPrintLayoutFor(1440.0 / dpi, 1440.0 / dpi, 15, 15);
        EXPECT_EQ(l.PictureSize(32, 32).width, dpi / 3);
        // Printed with every icon pixel the same whole number of device pixels.
        const int side = 32 * static_cast<int>(std::lround(dpi / 3 / 32.0));
        int firstTop = -1;
        for (int k = 0; k < 15; ++k) {
            SCOPED_TRACE(k);
            ed::IconsListPrintCell cell = l.Cell(k, 0);
            cell.pictureX += inset, cell.pictureY += inset, cell.captionX += inset, cell.captionY += inset;
            // The picture's top: the first ink below the caption's line
            // (7 points, the picture two lines down), in the middle of the
            // picture's column.
            const int cx = cell.pictureX + side / 2 + side / 8;
            int top = -1;
            for (int y = cell.captionY + dpi * 15 / 100; y < cell.captionY + dpi && y < page.height; ++y) {
                const uint8_t* p = page.at(cx, y);
                if (p[0] + p[1] + p[2] < 3 * 250) {
                    top = y;
                    break;
                }
            }
            if (k >= 13) {
                // records.zzqq has no icon; beyond it the page is empty.
                EXPECT_EQ(top, -1);
                continue;
            }
            ASSERT_GE(top, 0);
            if (firstTop < 0) firstTop = top - cell.captionY;
            EXPECT_NEAR(top - cell.captionY, firstTop, 1) << "every row at the same place in its cell";
            const int y = top + side / 2;
            const uint8_t want[3][3] = {{0, 255, 0}, {255, 255, 0}, {255, 0, 0}};
            const uint8_t* rgb = want[k == 0 ? 0 : k == 1 ? 1 : 2];
            EXPECT_NEAR(RunWidthAt(page, cell.pictureX + side / 2, y, rgb[0], rgb[1], rgb[2]), side, 1);
            // Its left edge on the cell's place, and every pixel of the
            // run exactly the icon's colour.
            int left = cell.pictureX + side / 2;
            while (left > 0 && page.at(left - 1, y)[0] == rgb[0] && page.at(left - 1, y)[1] == rgb[1] &&
                   page.at(left - 1, y)[2] == rgb[2])
                --left;
            EXPECT_NEAR(left, cell.pictureX, 1);
            if (k >= 2) {
                // The red icon's opaque white pixel at (20, 20) and the
                // transparent one beside it: white blocks, red around them.
                const double b = side / 32.0;
                auto at = [&](double px, double py) {
                    const uint8_t* p = page.at(cell.pictureX + int((px + 0.5) * b), top + int((py + 0.5) * b));
                    return std::array<int, 3>{p[0], p[1], p[2]};
                };
                EXPECT_EQ(at(20, 20), (std::array<int, 3>{255, 255, 255}));
                EXPECT_EQ(at(21, 20), (std::array<int, 3>{255, 255, 255}));
                EXPECT_EQ(at(19, 20), (std::array<int, 3>{255, 0, 0}));
                EXPECT_EQ(at(22, 20), (std::array<int, 3>{255, 0, 0}));
                EXPECT_EQ(at(20, 21), (std::array<int, 3>{255, 0, 0}));
                // The whole block of the white pixel, but for the pixel at
                // each edge that a reader may soften.
                int worst = 0;
                for (int yy = int(20 * b) + 2; yy < int(21 * b) - 1; ++yy)
                    for (int xx = int(20 * b) + 2; xx < int(21 * b) - 1; ++xx) {
                        const uint8_t* p = page.at(cell.pictureX + xx, top + yy);
                        worst = std::max({worst, 255 - p[0], 255 - p[1], 255 - p[2]});
                    }
                EXPECT_EQ(worst, 0);
            }
        }
    }
}

TEST_F(MainWindowIconsList, PrintingWithoutPrinterOrSource) {
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    svc::ProgramFolders folders(root_.string() + "/");
    const std::string doc = (root_ / "gone-soon.txt").string();
    Write(doc, "text");
    const std::vector<std::string> none, printers{"Test Printer"};
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    {
        DialogScript files{DialogAnswer::FileChosen(doc)};
        d.Menu("mnuExtractSub", 5).PerformClick();
    }
    pix::SetInstalledPrintersOverride(&none);
    {
        pix::MsgBoxScript noPrinter({{"No printer found", vbOK}});
        d.Click("cmdPrintIconsList");
        EXPECT_TRUE(noPrinter.done());
        EXPECT_EQ(noPrinter.shown().at(0).prompt, "No printer found \n");
    }
    pix::SetInstalledPrintersOverride(&printers);
    fs::remove(doc);
    {
        DialogScript chosen{TestPrinterChosen()};
        pix::MsgBoxScript boxes({{"We are to print", vbYes}, {" missing", vbOK}});
        d.Click("cmdPrintIconsList");
        EXPECT_TRUE(boxes.done());
        EXPECT_EQ(boxes.shown().at(1).prompt, doc + " missing.");
    }
    pix::SetInstalledPrintersOverride(nullptr);
}

}  // namespace
