// Printing the current icon: the page geometry in a job's own device units
// (a table at 600 and 300 units per inch), and the whole command run from
// the Print panel into a PDF through the same job code a printer gets,
// measured on the page by pdfinfo and pdftoppm.
#include <gtest/gtest.h>

#include <QImage>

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

using namespace fixtures20;
using pix::test::DialogAnswer;
using pix::test::DialogScript;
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

class PrintCurrentIcon : public ScratchTest {
protected:
    PrintCurrentIcon() : ScratchTest("printicon") {}
    void SetUp() override {
        ScratchTest::SetUp();
        if (IsSkipped()) return;
        if (!icotest::HaveTool("pdfinfo") || !icotest::HaveTool("pdftoppm")) GTEST_SKIP() << "poppler-utils missing";
        ico_ = dir_ / "a32.ico";
        ASSERT_TRUE(MakePng(dir_ / "a32.png", 32, 32, "alpha"));
        ASSERT_TRUE(IcoCreate(ico_, "-b 32 " + Q(dir_ / "a32.png")));
        pix::SetInstalledPrintersOverride(&printers_);
    }
    void TearDown() override {
        pix::SetInstalledPrintersOverride(nullptr);
        ed::SetPrintToPdfFile(nullptr);
        ScratchTest::TearDown();
    }
    // Proceed on the Print panel with the printer dialog answered; the page
    // goes to `pdf`.
    std::vector<std::string> Print(frmPixolune& w, const std::string& pdf, int orientation, int boxes) {
        auto ui = pix::test::FormDriver::Over(w);
        ed::SetPrintToPdfFile(&pdf);
        pix::PrinterDialogAnswer a;
        a.printerName = printers_[0];
        a.orientation = orientation;
        DialogScript script({DialogAnswer::PrinterChosen(a)});
        pix::MsgBoxScript msgs;
        for (int i = 0; i < boxes; ++i) msgs.expect({"", vbOK});
        ui.Control<pix::forms::CommandButton>("cmdProceed", 3).PerformClick();
        EXPECT_TRUE(script.done());
        EXPECT_TRUE(msgs.done());
        std::vector<std::string> shown;
        for (const auto& b : msgs.shown()) shown.push_back(b.prompt);
        return shown;
    }
    std::vector<std::string> printers_{"Office laser"};
    fs::path ico_;
    pix::ScreenOverride screen_{{1280, 1024, 32, 96, 96}};
};

TEST_F(PrintCurrentIcon, ThePageHoldsTheIconAtTheComputedSizeEveryTime) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    pix::test::FormDriver d(w);
    {
        pix::MsgBoxScript none;
        ASSERT_TRUE(w.LoadIconFile(ico_.string(), false, false, 1, false));
    }
    d.Menu("mnuFile").Click();
    ASSERT_TRUE(d.Menu("mnuFileSub", 24).Enabled());
    ASSERT_TRUE(d.Menu("mnuFileSubPrintSub", 0).Enabled());
    d.Menu("mnuFileSubPrintSub", 0).PerformClick();
    ASSERT_TRUE(d.Control<pix::forms::Frame>("fraPanel", 3).Visible());
    const double canvasInches = d.Control<pix::forms::PictureBoxControl>("picDisp").ScaleWidth() * 15 / 1440.0;
    ASSERT_GT(canvasInches, 1.0);
    constexpr int dpi = 100;

    const std::string first = dir_ / "first.pdf";
    EXPECT_TRUE(Print(w, first, 1, 0).empty());
    PrintedPage page;
    ASSERT_TRUE(ReadPage(first, dpi, page));
    EXPECT_NEAR(page.widthPts, 612, 1);  // letter, portrait
    EXPECT_NEAR(page.heightPts, 792, 1);
    // A quarter-inch unprintable margin, then 1.00 in from the printable area.
    EXPECT_NEAR(page.icon.left(), 1.25 * dpi, 2);
    EXPECT_NEAR(page.icon.top(), 1.25 * dpi, 2);
    EXPECT_NEAR(page.icon.width(), canvasInches * dpi, 2);
    EXPECT_NEAR(page.icon.height(), canvasInches * dpi, 2);
    // The transparent corner prints light grey.
    const QRgb corner = page.image.pixel(page.icon.left() + 3, page.icon.top() + 3);
    EXPECT_NEAR(qRed(corner), 192, 6);
    EXPECT_NEAR(qGreen(corner), 192, 6);
    EXPECT_NEAR(qBlue(corner), 192, 6);

    // A job that measures in its device's pixels (as a list page does) in
    // between leaves the next print of the icon as it was.
    {
        const std::string other = dir_ / "other.pdf";
        ed::SetPrintToPdfFile(&other);
        ed::PrintJob job({printers_[0]});
        ASSERT_TRUE(job.Begin());
        job.Text(10, 10, "list page");
        ASSERT_TRUE(job.End());
    }
    const std::string second = dir_ / "second.pdf";
    EXPECT_TRUE(Print(w, second, 1, 0).empty());
    PrintedPage again;
    ASSERT_TRUE(ReadPage(second, dpi, again));
    EXPECT_EQ(again.icon, page.icon);

    // Half the area; then fit to paper, refused on a landscape page.
    d.Control<pix::forms::ComboBox>("cboPrintSize").SetListIndex(1);  // "50"
    const std::string half = dir_ / "half.pdf";
    EXPECT_TRUE(Print(w, half, 1, 0).empty());
    ASSERT_TRUE(ReadPage(half, dpi, again));
    EXPECT_NEAR(again.icon.width(), canvasInches * 0.7071 * dpi, 2);
    d.Control<pix::forms::OptionButton>("OptPrintSize", 2).SetValue(true);
    EXPECT_EQ(d.Control<pix::forms::ComboBox>("cboLeftMargin").Text(), "0.25");
    EXPECT_FALSE(d.Control<pix::forms::ComboBox>("cboLeftMargin").Enabled());
    const std::string landscape = dir_ / "landscape.pdf";
    const auto shown = Print(w, landscape, 2, 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Image position outside paper size");
    EXPECT_FALSE(fs::exists(landscape));
    d.Control<pix::forms::OptionButton>("OptPrintSize", 1).SetValue(true);
    EXPECT_EQ(d.Control<pix::forms::ComboBox>("cboLeftMargin").Text(), "1.00");
    EXPECT_TRUE(d.Control<pix::forms::ComboBox>("cboLeftMargin").Enabled());

    // Without printers: the box, and nothing else.
    std::vector<std::string> none;
    pix::SetInstalledPrintersOverride(&none);
    {
        pix::MsgBoxScript msgs;
        msgs.expect({"No printer found \r\n", vbOK});
        d.Control<pix::forms::CommandButton>("cmdProceed", 3).PerformClick();
        EXPECT_TRUE(msgs.done());
    }
    w.ShowPanel(0);
    for (ContainerRecord& r : w.Workspace().Records()) r.Changed = false;
    w.Unload();
}

}  // namespace
