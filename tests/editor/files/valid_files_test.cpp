// Valid files that readers refused, each opened in every window that reads
// it: an icon of 40 flat 256 x 256 PNG items (27 KB, far more pixels than
// bytes) as the library extractor's Save Group writes it, a 256-colour
// palette file with Unix or old Mac line ends, and a 32-bit PNG whose alpha
// is only 0 and 255. The files are made by Pillow, icotool and mingw-w64's
// resource tools; what they hold is checked against icotool and Pillow.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "app/basWyGlobals.h"
#include "editor/files/icon_open.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "extract/extract_fixture.h"
#include "extract/frmWyLibExt.h"
#include "iconfile/clsWyICO.h"
#include "iconfile/ico_reader.h"
#include "multiitem/frmWyGenMulti.h"
#include "multiitem/frmWyIconMulti.h"
#include "multiitem/frmWyIconMulti_file.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/ico_fixtures.h"
#include "support/msgbox_script.h"
#include "support/pil_raster.h"
#include "support/testtools.h"

namespace valid_files {

namespace fs = std::filesystem;
using pix::test::DialogAnswer;
using pix::test::DialogScript;
using pix::test::FormDriver;

// The texts of every box shown while `act` runs, each answered with its
// default button.
std::string BoxesDuring(const std::function<void()>& act) {
    std::string shown;
    const pix::MsgBoxHandler saved = pix::SetMsgBoxHandler([&](const pix::MsgBoxRequest& r) {
        shown += r.prompt + "\n";
        return pix::DefaultAnswer(r.buttons);
    });
    act();
    pix::SetMsgBoxHandler(saved);
    return shown;
}

class ValidFiles : public ::testing::Test {
protected:
    void SetUp() override {
        savedTemp_ = gTempFolder;
        savedGdip_ = gGdipAvailable;
        gTempFolder = dir_.str();
        gGdipAvailable = true;  // as the start finds it: the image codec is at hand
    }
    void TearDown() override {
        gTempFolder = savedTemp_;
        gGdipAvailable = savedGdip_;
        gDialogText = "";
    }
    // The group of `ico` in a resource-only DLL, saved by the library
    // extractor's Save Group as the program makes that window.
    fs::path SavedGroup(const fs::path& ico) {
        {
            std::ofstream rc(dir_ / "lib.rc");
            rc << "1 ICON \"" << ico.filename().string() << "\"\n";
        }
        const fs::path dll = dir_ / "lib.dll";
        if (!extract_fixture::LinkDll(dir_.str(), "lib.rc", "x86_64", dll.string())) return {};
        auto w = frmWyLibExt::Make([](const std::string&, int32_t, const std::string&) { return true; });
        FormDriver d(*w);
        {
            DialogScript dialogs({DialogAnswer::FileChosen(dll.string())});
            d.Click("cmdOpenGroupIcons");
            EXPECT_TRUE(dialogs.done());
        }
        const fs::path saved = dir_ / "saved.ico";
        {
            DialogScript dialogs({DialogAnswer::FileChosen(saved.string())});
            const std::string boxes = BoxesDuring([&] { d.Click("cmdSaveGroup"); });
            EXPECT_TRUE(dialogs.done());
            EXPECT_EQ(boxes.find("Failed"), std::string::npos) << boxes;
        }
        w->Unload();
        return saved;
    }
    testtools::ScratchDir dir_;
    std::string savedTemp_;
    bool savedGdip_ = false;
    pix::ScreenOverride screen_{{1280, 1024, 32, 96, 96}};
};

// Forty flat 256 x 256 PNG items hold some 2.6 million pixels in 27 KB: a
// file the program writes itself, which every reader of icon files opens.
TEST_F(ValidFiles, FortyFlatPngItemsOpenInEveryReader) {
    if (!extract_fixture::HaveTools() || !piltools::Have()) GTEST_SKIP() << "Pillow, icotool or mingw-w64 missing";
    std::string args;
    for (int i = 0; i < 40; ++i) {
        const fs::path png = dir_ / ("p" + std::to_string(i) + ".png");
        ASSERT_TRUE(piltools::Run("Image.new('RGBA', (256, 256), (int(sys.argv[2]) * 6, 90, 200, 255)).save(sys.argv[1])",
                                  {png.string(), std::to_string(i)}));
        args += " -r " + icotest::Q(png);
    }
    const fs::path made = dir_ / "flat40.ico";
    ASSERT_TRUE(fixtures20::IcoCreate(made, args));
    const fs::path saved = SavedGroup(made);
    ASSERT_FALSE(saved.empty());
    ASSERT_TRUE(fs::exists(saved));
    ASSERT_LT(fs::file_size(saved), 40u << 10);
    // The independent tools read all forty.
    ASSERT_EQ(fixtures20::IcoList(saved).size(), 40u);
    const fs::path last = dir_ / "last.png";
    ASSERT_TRUE(fixtures20::IcoExtract(saved, 40, last));
    int pw = 0, ph = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(piltools::RGBA(last.string(), pw, ph, rgba));
    ASSERT_EQ(pw, 256);
    EXPECT_EQ(std::vector<uint8_t>(rgba.begin(), rgba.begin() + 4), (std::vector<uint8_t>{234, 90, 200, 255}));
    ASSERT_TRUE(piltools::Run("im = Image.open(sys.argv[1]); assert len(im.ico.entry) == 40; im.load()", {saved.string()}));

    const std::string path = saved.string();
    const pix::Bytes bytes = testtools::ReadBytes(path);
    struct Reader {
        const char* what;
        std::function<std::string()> read;  // "" when it opens the file
    } readers[] = {
        {"the codec",
         [&] {
             clsWyICO codec;
             if (!codec.OpenICO(path, 1)) return codec.LastOpenError();
             return codec.IconCount() == 40 ? std::string() : "items: " + std::to_string(codec.IconCount());
         }},
        {"the codec's check", [&] {
             clsWyICO codec;
             return codec.ValidIcons(path) == 40 ? std::string() : codec.LastOpenError();
         }},
        {"the last item decoded alone",
         [&] {
             ico::ImageRecord rec;
             const pix::Status decoded = ico::DecodeIconEntry(bytes, 39, {}, rec);
             if (!decoded) return decoded.reason();
             return rec.width == 256 && !rec.Skipped ? std::string() : "not drawn";
         }},
        {"File > Open's plan", [&] {
             const pix::editor::IconOpenPlan plan = pix::editor::PlanIconOpen(path, true, false, 1);
             return plan.valid ? std::string() : pix::editor::IconOpenRefusal(plan);
         }},
        {"the manager's reader", [&] {
             MultiItemFile items;
             return items.ReadMultiItemFile(path) ? std::string() : items.LastError();
         }},
    };
    for (const Reader& r : readers) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(r.read(), "");
    }

    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    // File > Open: no item to edit, so the manager lists all forty.
    int listed = -1;
    pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
        auto& m = static_cast<frmWyIconMulti&>(f);
        listed = m.lisFullList.ListCount();
        m.cmdFullListReturn.PerformClick();
    });
    std::string boxes;
    {
        DialogScript files({DialogAnswer::FileChosen(path)});
        boxes = BoxesDuring([&] { d.Menu("mnuFileSub", 1).Click(); });
        EXPECT_TRUE(files.done());
    }
    EXPECT_EQ(listed, 40) << boxes;
    EXPECT_EQ(boxes.find("more pixels"), std::string::npos) << boxes;
    // Auto Generate reads the file and gives its own rule: one item, and
    // says so of forty, whatever they are stored as.
    pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
        auto& g = static_cast<frmWyGenMulti&>(f);
        FormDriver gd(g);
        DialogScript pick({DialogAnswer::FileChosen(path)});
        pix::MsgBoxScript refused({{"The file holds 40 items; Auto Generate takes an icon file of one item.", vbOK}});
        gd.Click("cmdOpen");
        EXPECT_TRUE(refused.done());
        g.cmdExit.PerformClick();
    });
    d.Menu("mnuFileSub", 3).Click();
    w.Unload();
}

// A palette file of 256 colours is read with each line end: the cells
// hold the same colours as with the CR LF the program writes.
TEST_F(ValidFiles, PaletteFilesWithEveryLineEndLoad) {
    std::string crlf = "JASC-PAL\r\n0100\r\n256\r\n";
    for (int i = 0; i < 256; ++i)
        crlf += std::to_string(i) + " " + std::to_string(255 - i) + " " + std::to_string(i / 2) + "\r\n";
    auto ends = [&](const std::string& by) {
        std::string s;
        for (size_t i = 0; i < crlf.size(); ++i) {
            if (crlf[i] == '\r') continue;
            s += crlf[i] == '\n' ? by : std::string(1, crlf[i]);
        }
        return s;
    };
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    d.Menu("mnuPaletteSub", 2).PerformClick();
    const struct {
        const char* what;
        std::string text;
    } cases[] = {{"CR LF", crlf}, {"LF (Unix)", ends("\n")}, {"CR alone", ends("\r")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        d.Click("imgPalette_PAL(2)");  // the greys first
        const std::string path = dir_ / "p.pal";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
        DialogScript dialogs({DialogAnswer::FileChosen(path)});
        pix::MsgBoxScript none;
        d.Click("imgPalette_PAL(0)");
        EXPECT_TRUE(dialogs.done());
        EXPECT_TRUE(none.shown().empty());
        EXPECT_EQ(w.GetCustomPalette().Colour(0), 0x00FF00u);          // 0 255 0
        EXPECT_EQ(w.GetCustomPalette().Colour(200), 0x6437C8u);  // 200 55 100
    }
    w.Unload();
}

// A 32-bit PNG whose alpha is only 0 and 255 (hard edges) is a source for
// Auto Generate, as one with soft edges is; a picture without transparency
// is refused with that reason.
TEST_F(ValidFiles, HardEdgedRgbaPngIsTakenByAutoGenerate) {
    if (!piltools::Have()) GTEST_SKIP() << "Pillow missing";
    const fs::path hard = dir_ / "hard.png", soft = dir_ / "soft.png", opaque = dir_ / "opaque.png";
    ASSERT_TRUE(piltools::Run(R"(
im = Image.new('RGBA', (48, 48), (0, 0, 0, 0)); im.paste((200, 30, 30, 255), (8, 8, 40, 40)); im.save(sys.argv[1])
im = Image.new('RGBA', (48, 48), (0, 0, 0, 0)); im.paste((200, 30, 30, 128), (8, 8, 40, 40)); im.save(sys.argv[2])
Image.new('RGBA', (48, 48), (200, 30, 30, 255)).save(sys.argv[3])
)",
                              {hard.string(), soft.string(), opaque.string()}));
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    FormDriver d(w);
    const struct {
        const char* what;
        fs::path file;
        bool taken;
    } cases[] = {{"alpha 0 and 255", hard, true}, {"alpha 0 and 128", soft, true}, {"alpha 255 only", opaque, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool enabled = false;
        std::string boxes;
        pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
            auto& g = static_cast<frmWyGenMulti&>(f);
            FormDriver gd(g);
            DialogScript pick({DialogAnswer::FileChosen(c.file.string())});
            boxes = BoxesDuring([&] { gd.Click("cmdOpen"); });
            enabled = g.cmdGenerate.Enabled();
            pix::MsgBoxScript leave;
            if (g.picDisp.Visible()) leave.expect({"Exit current work session?", vbYes});
            g.cmdExit.PerformClick();
            EXPECT_TRUE(leave.done());
        });
        d.Menu("mnuFileSub", 3).Click();
        EXPECT_EQ(enabled, c.taken) << boxes;
        if (c.taken) EXPECT_EQ(boxes, "");
        else EXPECT_NE(boxes.find("no transparent part"), std::string::npos) << boxes;
    }
    w.Unload();
}

}  // namespace valid_files
