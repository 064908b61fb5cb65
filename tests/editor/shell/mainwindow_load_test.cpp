// Loading the main window: the layout chosen from the screen, the place
// from the settings file's "Screen Pos" texts, the lists and their
// defaults, the six empty containers.
#include <gtest/gtest.h>

#include "support/program_folders.h"
#include "support/svc_scratch.h"

#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "platform/screen.h"
#include "support/formdriver.h"

namespace {

// The cases sit on both sides of the 13100 twips of width that the large layout needs. A twip is
// 1/1440 inch, so at 96 dpi a pixel is 15 twips: 874 pixels make 13110 and are enough, 873 make
// 13095 and are not. At 120 dpi a pixel is 12 twips: 1092 make 13104, 1091 only 13092. The heights
// 647 and 809 are likewise the first to reach 9700 twips (9705 and 9708).
TEST(MainWindowLoad, LayoutFromTheScreen) {
    struct Case {
        const char* name;
        pix::ScreenInfo screen;
        bool large;
        int32_t defaultWidth;
    } cases[] = {
        {"1024 x 768 at 96 dpi", {1024, 768, 32, 96, 96}, true, 13100},
        {"800 x 600 at 96 dpi", {800, 600, 32, 96, 96}, false, 12015},
        {"874 x 647 is just enough", {874, 647, 32, 96, 96}, true, 13100},
        {"873 wide is not", {873, 768, 32, 96, 96}, false, 12015},
        {"1092 x 809 at 120 dpi", {1092, 809, 32, 120, 120}, true, 13100},
        {"1091 wide at 120 dpi", {1091, 809, 32, 120, 120}, false, 12015},
    };
    for (const Case& c : cases) {
        // Locals are destroyed in reverse order, so the screen, the scratch folder and the folder
        // setting outlive the program built on them, and no case sees what another left.
        pix::ScreenOverride screen(c.screen);
        svc::Scratch s;
        svc::ProgramFolders folders(s.dir() + "/");  // no settings file
        PixoluneProgram program;
        frmPixolune& w = program.Window();
        w.Load();
        EXPECT_EQ(w.GetLargeLayout(), c.large) << c.name;
        // The default width is exact in twips, but the window's own may be off by up to one pixel:
        // 13100 / 15 is 873.33, no whole number of pixels.
        EXPECT_EQ(w.GetDefaultWidth(), c.defaultWidth) << c.name;
        // the loaded size, in whole pixels
        EXPECT_NEAR(w.GetMinWindowWidth(), c.defaultWidth, w.GetTwipsPerPixelX()) << c.name;
        // After Load events are no longer held back, while the first-activation flag is still set:
        // loading alone does not use it up.
        EXPECT_FALSE(w.GetSuppressEvents()) << c.name;
        EXPECT_TRUE(w.GetFirstActivation()) << c.name;
        w.Unload();
    }
}

// Place and size count as a set: with the height missing, the place falls back to 0, 0 and the
// size to the default, yet the stored maximised state is still taken. A size below the default is
// raised to it, one beyond the screen is cut to it (38640 becomes 2560 * 15 = 38400), and a
// negative Left or Top becomes 0.
TEST(MainWindowLoad, PlaceAndStoredSizeFromTheSettingsFile) {
    struct Case {
        const char* name;
        pix::ScreenInfo screen;
        // An entry left empty gets no line in the settings file, which is how a missing key is
        // made.
        std::array<std::string, 5> pos;  // Left, Top, Width, Height, WinState
        int32_t storedWidth, storedHeight;
        // Expected true for a WinState of -1 only; 0, 1 and a missing key give false.
        bool maximised;
        int left, top;  // pixels
    } cases[] = {
        {"nothing stored", {1280, 1024, 32, 96, 96}, {}, 13100, 9700, false, 0, 0},
        {"stored place and size", {1280, 1024, 32, 96, 96}, {"1500", "750", "15000", "12000", "0"}, 15000, 12000,
         false, 100, 50},
        {"height missing", {1280, 1024, 32, 96, 96}, {"1500", "750", "15000", "", "-1"}, 13100, 9700, true, 0, 0},
        {"negative top", {1280, 1024, 32, 96, 96}, {"1500", "-15", "15000", "12000", "1"}, 15000, 12000, false, 100, 0},
        // Maximised on a screen 2,560 pixels wide: the twips values pass
        // 32,767 and are kept, clamped to the screen only.
        {"maximised on a 2560-pixel screen", {2560, 1440, 32, 96, 96}, {"-120", "-120", "38640", "21840", "-1"},
         38400, 21600, true, 0, 0},
        {"smaller than the default", {1280, 1024, 32, 96, 96}, {"0", "0", "3000", "2000", "0"}, 13100, 9700, false,
         0, 0},
    };
    for (const Case& c : cases) {
        pix::ScreenOverride screen(c.screen);
        // The settings file as a former run left it; a floppy drive as the last folder.
        svc::Scratch s;
        svc::ProgramFolders folders(s.dir() + "/");
        std::string ini = "[Screen Pos]\n";
        static const char* const keys[5] = {"Left", "Top", "Width", "Height", "WinState"};
        for (int i = 0; i < 5; ++i)
            if (!c.pos[i].empty()) ini += std::string(keys[i]) + "=" + c.pos[i] + "\n";
        ini += "[Last Folder]\nLastFolder=A:/floppy\n";
        // The file has to be in place before the program is built and the window loaded.
        svc::WriteText(s.path("Pixolune.ini"), ini);
        PixoluneProgram program;
        frmPixolune& w = program.Window();
        w.Load();
        EXPECT_EQ(w.GetStoredWidth(), c.storedWidth) << c.name;
        EXPECT_EQ(w.GetStoredHeight(), c.storedHeight) << c.name;
        EXPECT_EQ(w.GetLastSessionMaximised(), c.maximised) << c.name;
        // Stored in twips, read back in pixels: at 96 dpi 1500 / 15 = 100 and 750 / 15 = 50.
        EXPECT_EQ(w.Left(), c.left) << c.name;
        EXPECT_EQ(w.Top(), c.top) << c.name;
        // This rules out the stored floppy path but leaves open which folder replaces it.
        EXPECT_NE(w.GetLastFolderPath(), "A:/floppy") << c.name;
        w.Unload();
    }
}

TEST(MainWindowLoad, ListsDefaultsAndEmptyContainers) {
    pix::ScreenOverride screen({1280, 1024, 32, 96, 96});
    svc::Scratch s;
    svc::ProgramFolders folders(s.dir() + "/");  // no settings file
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    auto ui = pix::test::FormDriver::Over(w);
    w.Load();
    // Indexes count from 0. Lists that run both ways from zero start on their middle entry: 360 of
    // 721 for the angle, 18 of 37 for the brightness.
    struct ListCase {
        pix::forms::ComboBox* box;
        int count;
        int index;
        const char* text;
    } lists[] = {
        {&ui.Control<pix::forms::ComboBox>("cboIntervalColor"), 26, 12, "17"},
        {&ui.Control<pix::forms::ComboBox>("cboBrushSize"), 6, 0, "1"},
        {&ui.Control<pix::forms::ComboBox>("cboPrintSize"), 8, 3, "100"},
        {&ui.Control<pix::forms::ComboBox>("cboRotateImageAngle"), 721, 360, "0"},
        {&ui.Control<pix::forms::ComboBox>("cboButtonizePattern"), 3, 0, "1"},
        {&ui.Control<pix::forms::ComboBox>("cboSphere"), 3, 0, "Normal Size"},
        {&ui.Control<pix::forms::ComboBox>("cboCast", 2), 256, 127, "127"},
        {&ui.Control<pix::forms::ComboBox>("cboConfineColors"), 4, 0, "Stucki"},
        {&ui.Control<pix::forms::ComboBox>("cboBrightnessOverall"), 37, 18, "0"},
        {&ui.Control<pix::forms::ComboBox>("cboBrightness", 1), 37, 18, "0"},
        {&ui.Control<pix::forms::ComboBox>("cboSharpenSoften"), 5, 2, "Original"},
        {&ui.Control<pix::forms::ComboBox>("cboGradientAngle", 1), 361, 0, "0"},
        {&ui.Control<pix::forms::ComboBox>("cboDisabledBtnCutoff"), 121, 60, "195"},
        {&ui.Control<pix::forms::ComboBox>("cboANI", 0), 90, 29, "30"},
        {&ui.Control<pix::forms::ComboBox>("cboANI", 2), 32, 0, "0"},
    };
    for (const ListCase& l : lists) {
        EXPECT_EQ(l.box->ListCount(), l.count) << l.box->Name();
        EXPECT_EQ(l.box->ListIndex(), l.index) << l.box->Name();
        EXPECT_EQ(l.box->Text(), l.text) << l.box->Name();
    }
    // 81 entries from 0.00 to 4.00 fit a step of 0.05 (4.00 / 80); the texts keep two decimals.
    for (pix::forms::ComboBox* margin : {&ui.Control<pix::forms::ComboBox>("cboLeftMargin"), &ui.Control<pix::forms::ComboBox>("cboTopMargin")}) {
        EXPECT_EQ(margin->ListCount(), 81);
        EXPECT_EQ(margin->List(0), "0.00");
        EXPECT_EQ(margin->List(80), "4.00");
        EXPECT_EQ(margin->Text(), "1.00");
    }
    // The scroll bars must agree with their lists: 127 is also the text of cboCast(2), and -360
    // matches the 360 entries before "0" in the angle list.
    EXPECT_EQ(ui.Control<pix::forms::ScrollBar>("hsrCast").Value(), 127);
    EXPECT_EQ(ui.Control<pix::forms::ScrollBar>("hsrRotateImageAngle").Min(), -360);
    EXPECT_EQ(ui.Control<pix::forms::Label>("lblRGB", 0).Caption(), "255 / FF");
    EXPECT_EQ(ui.Control<pix::forms::Label>("lblGeneral", 0).Caption(), "0 to FFFFFF");
    // The low byte is 255, the same value lblRGB(0) shows in decimal and hex.
    EXPECT_EQ(w.Workspace().CurrentColor(), 0x0000FFu);
    // An empty container already has a width of 32, so HasIcon, not the size, tells whether it
    // holds an icon.
    for (int16_t i = 0; i < 6; ++i) {
        EXPECT_EQ(w.Workspace().Record(i).Index, i);
        EXPECT_FALSE(w.Workspace().Record(i).HasIcon);
        EXPECT_EQ(w.Workspace().Record(i).Width, 32);
        EXPECT_EQ(w.Workspace().Record(i).FileSpec, "");
    }
    EXPECT_EQ(w.Workspace().CurrentContainer(), 0);
    // The colours panel with its 16-colour page is the side panel shown.
    for (int i = 0; i <= 18; ++i) EXPECT_EQ(ui.Control<pix::forms::Frame>("fraPanel", i).Visible(), i == 0) << i;
    for (int i = 0; i <= 3; ++i) EXPECT_EQ(ui.Control<pix::forms::Frame>("fraOfColorPanel", i).Visible(), i == 0) << i;
    // The ticked palette item has the same index as the colour page shown, so the two must change
    // together.
    EXPECT_TRUE(ui.Menu("mnuPaletteSub", 0).Checked());
    EXPECT_FALSE(ui.Control<pix::forms::PictureBoxControl>("picANIContainer", 0).Visible());
    EXPECT_FALSE(ui.Timer("Timer1").Enabled());
    EXPECT_EQ(ui.Timer("Timer2").Interval(), 300);
    // No container holds unsaved work, so the window closes without a question and no message box
    // needs an answer here.
    w.Unload();
}

}  // namespace
