// Printing the current icon: the page geometry in a job's own device units
// (a table at 600 and 300 units per inch), the margin lists' number format,
// and the whole command run from the Print panel through the program's real
// printer dialog to a private print scheduler, whose queues keep each job
// as a PDF, measured on the page by pdfinfo and pdftoppm.
#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <QLocale>

#include <cmath>

#include "app/basWyGlobals.h"
#include "editor/files/print_geometry.h"
#include "editor/files/print_job.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "platform/forms/commondlg.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/ico_fixtures.h"
#include "support/msgbox_script.h"
#include "support/print_dialog_driver.h"
#include "support/print_spooler.h"

using namespace fixtures20;
using pix::test::DialogAnswer;
using pix::test::DialogScript;
using pix::test::PrintDialogChoice;
using pix::test::PrivatePrintSpooler;
using pix::test::RealPrintDialog;
namespace ed = pix::editor;

namespace {

ed::PrintPage Page(double dpi, double wInches, double hInches) { return {dpi, dpi, wInches * dpi, hInches * dpi}; }

TEST(PrintGeometry, SizesAndPlacesInTheJobsOwnUnits) {
    ed::CurrentIconPrint base;  // 100 %, 1.00 in margins; a 32 x 32 icon at zoom 12
    base.canvasTwipsW = base.canvasTwipsH = 384 * 15;
    base.iconTwipsW = base.iconTwipsH = 32 * 15;
    struct Case {
        const char* name;
        double dpi, pageW, pageH;  // inches
        ed::PrintSize size;
        int percent;
        ed::PrintPlacement placement;
        double left, top;
        // expected, inches (x, y, w, h) or the refusal
        double x, y, w, h;
        const char* refusal;
    } cases[] = {
        {"as the panel opens", 600, 8, 10.5, ed::PrintSize::Percent, 100, ed::PrintPlacement::Margins, 1, 1, 1, 1, 4, 4, ""},
        {"the same at 300", 300, 8, 10.5, ed::PrintSize::Percent, 100, ed::PrintPlacement::Margins, 1, 1, 1, 1, 4, 4, ""},
        {"half the area", 600, 8, 10.5, ed::PrintSize::Percent, 50, ed::PrintPlacement::Margins, 1, 1, 1, 1, 2.8284, 2.8284, ""},
        {"twice the area", 600, 8, 10.5, ed::PrintSize::Percent, 200, ed::PrintPlacement::Margins, 1, 1, 1, 1, 5.6569, 5.6569, ""},
        {"a quarter", 600, 8, 10.5, ed::PrintSize::Percent, 25, ed::PrintPlacement::Margins, 1, 1, 1, 1, 2, 2, ""},
        {"actual size", 600, 8, 10.5, ed::PrintSize::Original, 100, ed::PrintPlacement::Margins, 1, 1, 1, 1, 1.0 / 3, 1.0 / 3, ""},
        {"fit, portrait", 600, 8, 10.5, ed::PrintSize::FitToPaper, 100, ed::PrintPlacement::Margins, 0.25, 1, 0.25, 1, 7.2, 7.2, ""},
        {"fit, landscape", 600, 10.5, 8, ed::PrintSize::FitToPaper, 100, ed::PrintPlacement::Margins, 0.25, 1, 0, 0, 0, 0,
         "Image position outside paper size"},
        {"fit, centred", 600, 8, 10.5, ed::PrintSize::FitToPaper, 100, ed::PrintPlacement::Centre, 0, 0, 0.4, 1.65, 7.2, 7.2, ""},
        {"centred", 300, 8, 10.5, ed::PrintSize::Percent, 100, ed::PrintPlacement::Centre, 0, 0, 2, 3.25, 4, 4, ""},
        {"margins too wide", 600, 8, 10.5, ed::PrintSize::Percent, 100, ed::PrintPlacement::Margins, 4.05, 1, 0, 0, 0, 0,
         "Image position outside paper size"},
        {"centred too big", 600, 3, 3, ed::PrintSize::Percent, 100, ed::PrintPlacement::Centre, 0, 0, 0, 0, 0, 0,
         "Image size greater than paper size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ed::CurrentIconPrint r = base;
        r.size = c.size;
        r.percent = c.percent;
        r.placement = c.placement;
        r.leftInches = c.left;
        r.topInches = c.top;
        const ed::PrintPage page = Page(c.dpi, c.pageW, c.pageH);
        const ed::CurrentIconLayout l = ed::LayOutCurrentIcon(r, page);
        EXPECT_EQ(l.ok, std::string(c.refusal).empty());
        EXPECT_EQ(l.message, c.refusal);
        if (!l.ok) continue;
        const double tol = c.dpi * 0.001;
        EXPECT_NEAR(l.picture.x, c.x * c.dpi, tol);
        EXPECT_NEAR(l.picture.y, c.y * c.dpi, tol);
        EXPECT_NEAR(l.picture.w, c.w * c.dpi, tol);
        EXPECT_NEAR(l.picture.h, c.h * c.dpi, tol);
        EXPECT_NEAR(l.captionX, 300.0 / 1440 * c.dpi, tol);
        EXPECT_NEAR(l.captionY, 120.0 / 1440 * c.dpi, tol);
    }
}

TEST(PrintGeometry, ThePercentageIsOneOfTheListOrClamped) {
    struct Case {
        const char* text;
        int percent;
    } cases[] = {{"100", 100}, {"50", 50}, {"175", 175}, {"0", 25}, {"-40", 25}, {"10", 25},
                 {"500", 200}, {"62.5", 62}, {"abc", 100}, {"", 100}, {"  75 ", 75}};
    for (const Case& c : cases) EXPECT_EQ(ed::PrintPercentOf(c.text), c.percent) << c.text;
}

TEST(PrintGeometry, MarginsInTheUsersNumberFormat) {
    struct Case {
        double inches;
        const char* separator;
        const char* text;
    } cases[] = {{0, ".", "0.00"}, {0.05, ".", "0.05"}, {1, ".", "1.00"}, {3.95, ".", "3.95"}, {4, ".", "4.00"},
                 {0.25, ",", "0,25"}, {1, ",", "1,00"}, {2.5, "\u066B", "2\u066B50"}};
    for (const Case& c : cases) {
        EXPECT_EQ(ed::MarginText(c.inches, c.separator), c.text);
        EXPECT_DOUBLE_EQ(ed::MarginInchesOf(c.text, c.separator), c.inches) << c.text;
    }
    // A point is read with any separator; text that is no number is 0.
    EXPECT_DOUBLE_EQ(ed::MarginInchesOf("1.25", ","), 1.25);
    EXPECT_DOUBLE_EQ(ed::MarginInchesOf("abc", ","), 0);
}

// The page of a PDF: its size in points and the box of the icon (the
// non-white pixels below the caption), in pixels at `dpi`.
struct PrintedPage {
    double widthPts = 0, heightPts = 0;
    QRect icon;
    QImage image;
};

bool ReadPage(const std::string& pdf, int dpi, PrintedPage& out) {
    std::string info;
    if (icotest::Shell("pdfinfo " + icotest::Q(pdf), &info) != 0) return false;
    const size_t at = info.find("Page size:");
    if (at == std::string::npos || std::sscanf(info.c_str() + at, "Page size: %lf x %lf", &out.widthPts,
                                               &out.heightPts) != 2)
        return false;
    const std::string png = pdf + ".png";
    if (icotest::Shell("pdftoppm -r " + std::to_string(dpi) + " -png -singlefile " + icotest::Q(pdf) + " " +
                       icotest::Q(pdf)) != 0)
        return false;
    // A letter page at 600 dpi is larger than Qt reads by default.
    QImageReader::setAllocationLimit(512);
    out.image = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
    if (out.image.isNull()) return false;
    // The icon starts at least half an inch down; the caption sits above.
    int left = out.image.width(), top = out.image.height(), right = -1, bottom = -1;
    for (int y = dpi / 2; y < out.image.height(); ++y)
        for (int x = 0; x < out.image.width(); ++x) {
            const QRgb p = out.image.pixel(x, y);
            if (qRed(p) > 245 && qGreen(p) > 245 && qBlue(p) > 245) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    if (right < 0) return false;
    out.icon = QRect(QPoint(left, top), QPoint(right, bottom));
    return true;
}

// The icon as the Print panel shows it on paper: its pixels over light
// grey, from the PNG it was made of (the alpha of each source pixel kept
// in the alpha channel).
QImage OverLightGrey(const fs::path& png) {
    const QImage src = QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_ARGB32);
    QImage out(src.size(), QImage::Format_ARGB32);
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            const QRgb c = src.pixel(x, y);
            const int a = qAlpha(c);
            auto mix = [a](int v) { return (v * a + 192 * (255 - a) + 127) / 255; };
            out.setPixel(x, y, qRgba(mix(qRed(c)), mix(qGreen(c)), mix(qBlue(c)), a));
        }
    return out;
}

// How far the printed icon is from the picture: each printed pixel against
// the picture's pixel it stands for (the pixels within three of a block's
// edge are left out). Opaque and transparent pixels are compared apart from the
// blended ones, whose rounding is the program's own. `gray`: how far the
// channels of each printed pixel are apart instead.
struct PixelCheck {
    int worst = 0;         // opaque and transparent pixels: largest difference in any channel
    int worstBlended = 0;  // partly transparent pixels
    int compared = 0;
};
PixelCheck ComparePixels(const QImage& printed, const QRect& box, const QImage& picture, bool gray) {
    PixelCheck c;
    const double bw = double(box.width()) / picture.width(), bh = double(box.height()) / picture.height();
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const double fx = (x - box.left() + 0.5) / bw, fy = (y - box.top() + 0.5) / bh;
            const double ex = fx - std::floor(fx), ey = fy - std::floor(fy);
            // A reader may soften the edges of a block by a pixel or two.
            if (ex * bw < 3 || (1 - ex) * bw < 3 || ey * bh < 3 || (1 - ey) * bh < 3) continue;
            const QRgb want = picture.pixel(std::min(int(fx), picture.width() - 1), std::min(int(fy), picture.height() - 1));
            const QRgb got = printed.pixel(x, y);
            ++c.compared;
            int diff = 0;
            if (gray)
                diff = std::max(std::abs(qRed(got) - qGreen(got)), std::abs(qGreen(got) - qBlue(got)));
            else
                diff = std::max({std::abs(qRed(got) - qRed(want)), std::abs(qGreen(got) - qGreen(want)),
                                 std::abs(qBlue(got) - qBlue(want))});
            int& worst = (qAlpha(want) == 0 || qAlpha(want) == 255 || gray) ? c.worst : c.worstBlended;
            worst = std::max(worst, diff);
        }
    return c;
}

// The printed width of `cols` picture pixels asked to fill `devicePixels`:
// each pixel the nearest whole number of device pixels.
int InWholeBlocks(double devicePixels, int cols) { return cols * static_cast<int>(std::lround(devicePixels / cols)); }

// Whether every pixel of the picture (cols x rows) printed as a block of the
// same whole number of device pixels across and down, each block one colour
// to its edges: "" when so, else what is wrong.
std::string UnevenBlocks(const QImage& printed, const QRect& box, int cols, int rows) {
    if (box.width() % cols != 0 || box.height() % rows != 0)
        return "the icon is " + std::to_string(box.width()) + " x " + std::to_string(box.height()) +
               " device pixels, not a whole number per pixel";
    const int kx = box.width() / cols, ky = box.height() / rows;
    for (int by = 0; by < rows; ++by)
        for (int bx = 0; bx < cols; ++bx) {
            const int x0 = box.left() + bx * kx, y0 = box.top() + by * ky;
            const QRgb first = printed.pixel(x0, y0);
            for (int y = y0; y < y0 + ky; ++y)
                for (int x = x0; x < x0 + kx; ++x)
                    if (printed.pixel(x, y) != first)
                        return "pixel (" + std::to_string(bx) + ", " + std::to_string(by) + ") is not one block of " +
                               std::to_string(kx) + " x " + std::to_string(ky);
        }
    return "";
}

// The Print panel's Proceed through the program's real printer dialog to a
// private print scheduler with a 600-dpi and a 300-dpi printer.
class PrintCurrentIcon : public ScratchTest {
protected:
    PrintCurrentIcon() : ScratchTest("printicon") {}
    void SetUp() override {
        ScratchTest::SetUp();
        if (IsSkipped()) return;
        if (!icotest::HaveTool("pdfinfo") || !icotest::HaveTool("pdftoppm")) GTEST_SKIP() << "poppler-utils missing";
        if (!icotest::HaveTool("cupsd") && !fs::exists("/usr/sbin/cupsd")) GTEST_SKIP() << "cups-daemon missing";
        std::string why;
        ASSERT_TRUE(spooler_.Start({{"Laser600", 600}, {"Inkjet300", 300}}, &why)) << why;
        png_ = dir_ / "a32.png";
        ico_ = dir_ / "a32.ico";
        ASSERT_TRUE(MakePng(png_, 32, 32, "alpha"));
        ASSERT_TRUE(IcoCreate(ico_, "-b 32 " + Q(png_)));
    }
    void TearDown() override {
        spooler_.Stop();
        ScratchTest::TearDown();
    }
    // Proceed on the Print panel with the printer dialog answered; the
    // message boxes shown, each answered OK.
    std::vector<std::string> Proceed(pix::test::FormDriver& d, const PrintDialogChoice& choice, int boxes) {
        RealPrintDialog dialog({choice});
        pix::MsgBoxScript msgs;
        for (int i = 0; i < boxes; ++i) msgs.expect({"", vbOK});
        d.Click("cmdProceed(3)");
        EXPECT_TRUE(dialog.done());
        EXPECT_EQ(dialog.error(), "");
        EXPECT_TRUE(dialog.pageChoicesOffered().empty()) << dialog.pageChoicesOffered().front();
        EXPECT_TRUE(msgs.done());
        std::vector<std::string> shown;
        for (const auto& b : msgs.shown()) shown.push_back(b.prompt);
        return shown;
    }
    // The icon loaded in the window and the Print panel shown by File >
    // Print > Current icon; false (the test failed) where the icon did not
    // load or the menu items are disabled.
    bool OpenOnPrintPanel(frmPixolune& w, pix::test::FormDriver& d) {
        {
            pix::MsgBoxScript none;
            if (!w.LoadIconFile(ico_.string(), false, false, 1, false)) {
                ADD_FAILURE() << "the icon did not load";
                return false;
            }
        }
        d.Menu("mnuFile").Click();
        if (!d.Menu("mnuFileSub", 24).Enabled() || !d.Menu("mnuFileSubPrintSub", 0).Enabled()) {
            ADD_FAILURE() << "File > Print > Current icon is disabled";
            return false;
        }
        d.Menu("mnuFileSubPrintSub", 0).PerformClick();
        return true;
    }
    // Back to the editing panel and closed without the question about
    // unsaved changes.
    static void CloseUnsaved(frmPixolune& w) {
        w.ShowPanel(0);
        for (ContainerRecord& r : w.Workspace().Records()) r.Changed = false;
        w.Unload();
    }
    // The next job the scheduler finishes.
    PrivatePrintSpooler::Job NextJob() {
        const auto jobs = spooler_.WaitForJobs(++jobs_);
        if (jobs.size() < jobs_) {
            ADD_FAILURE() << "no job came out of the queue\n" << spooler_.Log();
            return {};
        }
        return jobs.back();
    }
    PrivatePrintSpooler spooler_;
    size_t jobs_ = 0;
    fs::path png_, ico_;
    pix::ScreenOverride screen_{{1280, 1024, 32, 96, 96}};
};

TEST_F(PrintCurrentIcon, EveryDialogChoiceReachesTheJobAndThePixelsPrintExactly) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    ASSERT_TRUE(OpenOnPrintPanel(w, d));
    ASSERT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 3).Visible());
    const double canvasInches = d.Control<pix::forms::PictureBoxControl>("picDisp").ScaleWidth() * 15 / 1440.0;
    ASSERT_GT(canvasInches, 1.0);
    const QImage picture = OverLightGrey(png_);

    // A cancelled dialog prints nothing.
    EXPECT_TRUE(Proceed(d, {.accept = false}, 0).empty());
    EXPECT_TRUE(spooler_.WaitForJobs(1, 1).empty());

    // On the 600-dpi printer, two copies; then on the 300-dpi one, one
    // copy, the Even Pages of the Page Set chosen where the dialog offers it
    // (it offers no Page Set: the job keeps its one page). Each page:
    // letter, the icon 1.00 in from the printable area (a quarter inch in),
    // as large as the canvas, each of its pixels a sharp block of exactly
    // its colour, stored in the document without loss.
    struct Case {
        const char* printer;
        int dpi, copies;
        const char* pageSet;
    } cases[] = {{"Laser600", 600, 2, ""}, {"Inkjet300", 300, 1, "Even Pages"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printer);
        EXPECT_TRUE(Proceed(d, {.printer = c.printer, .copies = c.copies, .pageSet = c.pageSet}, 0).empty());
        const PrivatePrintSpooler::Job job = NextJob();
        ASSERT_FALSE(job.pdf.empty());
        EXPECT_EQ(job.copies, c.copies);
        const std::string pageSet = pix::test::JobOption(job.options, "page-set");
        EXPECT_TRUE(pageSet.empty() || pageSet == "all") << job.options;
        PrintedPage page;
        ASSERT_TRUE(ReadPage(job.pdf, c.dpi, page));
        EXPECT_NEAR(page.widthPts, 612, 1);
        EXPECT_NEAR(page.heightPts, 792, 1);
        EXPECT_NEAR(page.icon.left(), 1.25 * c.dpi, 2);
        EXPECT_NEAR(page.icon.top(), 1.25 * c.dpi, 2);
        EXPECT_NEAR(page.icon.width(), InWholeBlocks(canvasInches * c.dpi, 32), 2);
        EXPECT_NEAR(page.icon.height(), InWholeBlocks(canvasInches * c.dpi, 32), 2);
        EXPECT_EQ(UnevenBlocks(page.image, page.icon, 32, 32), "");
        const PixelCheck check = ComparePixels(page.image, page.icon, picture, false);
        EXPECT_GT(check.compared, page.icon.width() * page.icon.height() / 2);
        EXPECT_EQ(check.worst, 0) << "the printed pixels are not the icon's";
        EXPECT_LE(check.worstBlended, 3) << "the printed pixels are not the icon's";
        std::string images;
        ASSERT_EQ(icotest::Shell("pdfimages -list " + icotest::Q(job.pdf), &images), 0);
        EXPECT_EQ(images.find("jpeg"), std::string::npos) << images;
    }

    // Grey chosen in the dialog (with CUPS, Qt's dialog offers it among the
    // printer's properties; answered here through the dialog seam, the job
    // still built from the answer): the page and the job are grey.
    {
        pix::PrinterDialogAnswer grey;
        grey.printerName = "Inkjet300";
        grey.quality = 300;
        grey.colorMode = 1;
        grey.copies = 3;
        DialogScript script({DialogAnswer::PrinterChosen(grey)});
        d.Click("cmdProceed(3)");
        EXPECT_TRUE(script.done());
        const PrivatePrintSpooler::Job job = NextJob();
        ASSERT_FALSE(job.pdf.empty());
        EXPECT_EQ(job.copies, 3);
        EXPECT_EQ(pix::test::JobOption(job.options, "print-color-mode"), "monochrome") << job.options;
        PrintedPage page;
        ASSERT_TRUE(ReadPage(job.pdf, 300, page));
        EXPECT_NEAR(page.icon.left(), 1.25 * 300, 2);
        const PixelCheck check = ComparePixels(page.image, page.icon, picture, true);
        EXPECT_LE(check.worst, 1) << "the page is not grey";
    }

    // Half the area; then fit to paper, refused on a landscape page.
    d.Control<pix::forms::ComboBox>("cboPrintSize").SetListIndex(1);  // "50"
    EXPECT_TRUE(Proceed(d, {.printer = "Laser600"}, 0).empty());
    {
        const PrivatePrintSpooler::Job job = NextJob();
        PrintedPage page;
        ASSERT_TRUE(ReadPage(job.pdf, 600, page));
        EXPECT_NEAR(page.icon.width(), InWholeBlocks(canvasInches * 0.7071 * 600, 32), 2);
        EXPECT_EQ(UnevenBlocks(page.image, page.icon, 32, 32), "");
        EXPECT_EQ(job.copies, 1);
    }
    d.Click("OptPrintSize(2)");
    EXPECT_EQ(d.Control<pix::forms::ComboBox>("cboLeftMargin").Text(), "0.25");
    EXPECT_FALSE(d.Control<pix::forms::ComboBox>("cboLeftMargin").Enabled());
    CloseUnsaved(w);
}

TEST_F(PrintCurrentIcon, TheMarginOptionsAreOnePairAndTheSizeOptionsAnother) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    ASSERT_TRUE(OpenOnPrintPanel(w, d));
    auto on = [&](const char* name, int i) { return d.Control<pix::forms::OptionButton>(name, i).Value(); };
    ASSERT_TRUE(on("OptPrintSize", 0));
    ASSERT_TRUE(on("OptPrintMargin", 0));
    d.Click("OptPrintMargin(1)");
    EXPECT_FALSE(on("OptPrintMargin", 0));
    EXPECT_TRUE(on("OptPrintMargin", 1));
    EXPECT_TRUE(on("OptPrintSize", 0)) << "a margin option took the size option's mark";
    d.Click("OptPrintSize(1)");
    EXPECT_TRUE(on("OptPrintSize", 1));
    EXPECT_FALSE(on("OptPrintSize", 0));
    EXPECT_TRUE(on("OptPrintMargin", 1)) << "a size option took the margin option's mark";
    d.Click("OptPrintMargin(0)");
    EXPECT_TRUE(on("OptPrintMargin", 0));
    EXPECT_FALSE(on("OptPrintMargin", 1));
    EXPECT_TRUE(on("OptPrintSize", 1));

    // Centred prints the icon in the middle of the printable area.
    d.Click("OptPrintMargin(1)");
    EXPECT_TRUE(Proceed(d, {.printer = "Laser600"}, 0).empty());
    const PrivatePrintSpooler::Job job = NextJob();
    PrintedPage page;
    ASSERT_TRUE(ReadPage(job.pdf, 100, page));
    EXPECT_NEAR(page.icon.center().x(), 306 * 100 / 72.0, 3);
    CloseUnsaved(w);
}

// A user whose numbers take a decimal comma sees and sets the margins so.
TEST_F(PrintCurrentIcon, MarginsInTheUsersNumberFormat) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Restore {
        ~Restore() { QLocale::setDefault(QLocale::system()); }
    } restore;
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    ASSERT_TRUE(OpenOnPrintPanel(w, d));
    auto& left = d.Control<pix::forms::ComboBox>("cboLeftMargin");
    ASSERT_EQ(left.ListCount(), 81);
    EXPECT_EQ(left.List(0), "0,00");
    EXPECT_EQ(left.List(5), "0,25");
    EXPECT_EQ(left.List(80), "4,00");
    EXPECT_EQ(left.Text(), "1,00");
    left.SetListIndex(40);  // 2,00
    EXPECT_TRUE(Proceed(d, {.printer = "Inkjet300"}, 0).empty());
    const PrivatePrintSpooler::Job job = NextJob();
    PrintedPage page;
    ASSERT_TRUE(ReadPage(job.pdf, 300, page));
    EXPECT_NEAR(page.icon.left(), 2.25 * 300, 2);
    EXPECT_NEAR(page.icon.top(), 1.25 * 300, 2);
    CloseUnsaved(w);
}

TEST_F(PrintCurrentIcon, WithoutPrintersOnlyTheBox) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    ASSERT_TRUE(OpenOnPrintPanel(w, d));
    std::vector<std::string> none;
    pix::SetInstalledPrintersOverride(&none);
    {
        pix::MsgBoxScript msgs;
        msgs.expect({"No printer found \r\n", vbOK});
        d.Click("cmdProceed(3)");
        EXPECT_TRUE(msgs.done());
    }
    pix::SetInstalledPrintersOverride(nullptr);
    EXPECT_TRUE(spooler_.WaitForJobs(1, 1).empty());
    CloseUnsaved(w);
}

}  // namespace
