// The animated-cursor dialogs and the GIF save options, driven offscreen
// through their controls: the extractor on the two animated cursors that
// wx3.2-examples ships (frames, strip, Select, Extract, Extract All read by
// icotool) and on files of 16/32/48 and 64-pixel frames; the assembly from
// cursors icotool made (press, Add, drag, order, jiffies, Create read back
// by gdk-pixbuf); the properties dialog; the GIF save options (picked
// colour, preview, Proceed read by Pillow, the close-box question). Every
// window's texts fit their controls; screenshots for scripts/screenshots.sh.
#include <QListWidget>
#include <QWidget>
#include <gtest/gtest.h>

#include "animation/ani_format.h"
#include "animation/ani_info.h"
#include "animation/clsWyCurANI.h"
#include "animation/frmWyAniAssemble.h"
#include "animation/frmWyAniExtract.h"
#include "platform/paths.h"
#include "support/main_window_services.h"
#include "animation/frmWyAniInfo.h"
#include "animation/frmWySaveGIF.h"
#include "app/basWyGlobals.h"
#include "app/frmDirDialog.h"
#include "bitmap/clsWyDIB.h"
#include "support/anitools.h"
#include "support/formdriver.h"
#include "support/msgbox_script.h"
#include "support/pil_raster.h"
#include "support/pixbuf_ani.h"
#include "support/same_file_table.h"
#include "support/temp_folder.h"
#include "support/text_fit.h"

using namespace anitest;
using pix::test::DialogAnswer;
using pix::test::DialogScript;
using pix::test::FormDriver;

namespace {

// Paths are made by appending a relative name straight to this string, so its trailing slash has
// to stay. The tests that use it check that the file exists and skip when the examples are not
// installed.
const std::string kShipped = "/usr/share/doc/wx3.2-examples/examples/samples/";

// The check is an EXPECT, so a clipped label is reported with its text while the driver goes on
// through the rest of the dialog.
void ExpectNoClippedText(const pix::forms::Form& f) {
    const std::vector<std::string> clipped = pix::test::ClippedTexts(f.widget());
    EXPECT_TRUE(clipped.empty()) << pix::test::JoinLines(clipped);
}

// icotool's listing of a cursor file: "--cursor --index=1 --width=32 ...".
std::string IcoList(const fs::path& p) {
    std::string out;
    // The exit status is not looked at here. When icotool fails, the listing lacks the prefix a
    // caller compares with, and the failure shows there.
    icotest::Shell("icotool -l " + icotest::Q(p), &out);
    return out;
}
// Takes the first occurrence, so for a file of several images it answers for the first one listed.
// For "width" in "--width=32 --height=32" the value starts 5 + 3 characters after the match, past
// "--width=", and ends at the next blank or newline, giving "32". A value at the very end is taken
// whole, since substr clamps the length, and an absent name gives "".
std::string Field(const std::string& listing, const std::string& name) {
    const size_t at = listing.find("--" + name + "=");
    if (at == std::string::npos) return "";
    const size_t start = at + name.size() + 3;
    return listing.substr(start, listing.find_first_of(" \n", start) - start);
}

// Pixels of a cursor as icotool extracts them, over white, against a box.
int DifferFromBox(const fs::path& cur, pix::PictureBox& box, const fs::path& scratch) {
    const fs::path png = scratch / "x.png";
    // A result of -1 keeps "could not compare" apart from a count of differing pixels. Callers
    // expect exactly 0, so both fail the test.
    if (icotest::Shell("icotool -x -o " + icotest::Q(png) + " " + icotest::Q(cur)) != 0) return -1;
    icotest::Rgba want;
    // With another width the coordinates of the two pictures would not correspond, so no count is
    // made.
    if (!icotest::ReadRgba(png, want) || want.width != box.ScaleWidth()) return -1;
    int differ = 0;
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x) {
            const uint8_t* q = want.at(x, y);
            if (q[3] != 0 && q[3] != 255) continue;  // half-transparent: blending rounds differ
            const win::COLORREF got = win::GetPixel(box.hDC(), x, y);
            // A fully transparent pixel must show the white that the box was cleared to. The
            // others go through win::RGB because a COLORREF keeps red in its lowest byte, while
            // icotool's picture is read as bytes in R, G, B, A order.
            const win::COLORREF exp = q[3] == 0 ? 0xFFFFFFu : win::RGB(q[0], q[1], q[2]);
            differ += got != exp;
        }
    return differ;
}

// The cast gives null when the named control is not a list, which PressRow and DragRow assert on
// before they touch a row.
QListWidget* ListOf(FormDriver& d, const std::string& name) { return qobject_cast<QListWidget*>(d.Find(name)); }

// A press (and release) on row `row` of a list, with modifiers.
void PressRow(FormDriver& d, const std::string& name, int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QListWidget* lw = ListOf(d, name);
    // A failed ASSERT returns from this helper only, not from the test that called it. The
    // caller's next expectation about the list then fails as well.
    ASSERT_NE(lw, nullptr);
    // visualItemRect answers in viewport coordinates, but the event is sent to the list by name,
    // so the centre of the row is mapped from the viewport to the list. Without that the point
    // would be off by the list's frame.
    const QPoint p = lw->viewport()->mapTo(lw, lw->visualItemRect(lw->item(row)).center());
    d.MouseAt(name, QEvent::MouseButtonPress, p.x(), p.y(), Qt::LeftButton, Qt::LeftButton, mods);
    // On release the left button is the one that changed and no button is held any more, which is
    // why the two button arguments differ from those of the press. The modifiers stay, as a user
    // keeps Ctrl down until after the click.
    d.MouseAt(name, QEvent::MouseButtonRelease, p.x(), p.y(), Qt::LeftButton, Qt::NoButton, mods);
}

// A press on row `row` of `from`, dragged and released over list `to`.
void DragRow(FormDriver& d, const std::string& from, int row, const std::string& to) {
    QListWidget* src = ListOf(d, from);
    QWidget* dst = d.Find(to);
    ASSERT_TRUE(src && dst);
    const QPoint p = src->viewport()->mapTo(src, src->visualItemRect(src->item(row)).center());
    // The centre of the target list, expressed in the source list's coordinates by way of the
    // screen. It normally lies outside the source's own rectangle, which is how the form can tell
    // a drag to the other list from a click.
    const QPoint over = src->mapFromGlobal(dst->mapToGlobal(dst->rect().center()));
    // Pressed on the source list, which keeps the pointer while it moves.
    d.MouseAt(from, QEvent::MouseButtonPress, p.x(), p.y(), Qt::LeftButton, Qt::LeftButton);
    // A move changes no button, so the first argument is NoButton while the second says that the
    // left one is still held. Without the held button this would be mere hovering, not a drag.
    d.MouseAt(from, QEvent::MouseMove, over.x(), over.y(), Qt::NoButton, Qt::LeftButton);
    d.MouseAt(from, QEvent::MouseButtonRelease, over.x(), over.y(), Qt::LeftButton, Qt::NoButton);
}

}  // namespace

// ------------------------------------------------------------- extraction

TEST(AniExtractWindow, ShippedFilesShowTheirFramesAndExtractForIcotool) {
    if (!icotest::HaveTool("icotool") || !icotest::HaveTool("convert")) GTEST_SKIP() << "icotool or ImageMagick missing";
    struct Shipped {
        const char* path;
        const char* base;
        int frames;
    };
    // The two lengths cover both cases of the film strip: 20 cells are more than the seven that
    // fit the window and must scroll, 4 cells fit without scrolling.
    const Shipped files[] = {{"animate/hourglass.ani", "hourglass", 20}, {"image/horse3.ani", "horse3", 4}};
    const fs::path dir = icotest::ScratchDir("aniextract-win");
    // The checks below look in dir for leftover scratch files and for the file Select hands back,
    // so the program's temporary folder has to be dir for as long as the dialog lives.
    testsupport::TempFolderGuard temp(dir);
    int found = 0;
    for (const Shipped& s : files) {
        const std::string path = kShipped + s.path;
        // A file that is not installed is passed over. The test counts as skipped only when
        // neither was found.
        if (!fs::exists(path)) continue;
        ++found;
        SCOPED_TRACE(s.path);
        // Declared before the form, so it is destroyed after it and the services are there during
        // the whole life of the dialog.
        testsupport::MainWindowServicesForDialogs services;
        frmWyAniExtract f;
        FormDriver d(f);
        {
            // The answer has to be in place before the click, because the file dialog opens and
            // closes within it. Inside this block the name files means the script and hides the
            // array the loop runs over.
            DialogScript files({DialogAnswer::FileChosen(path)});
            d.Click("cmdOpenANI");
            EXPECT_TRUE(files.done());
        }
        // The first frame as icotool reads it, cut out by Extract (into a
        // name with a blank at its end, which the box shows).
        const fs::path first = dir / (std::string(s.base) + "-first.cur ");
        {
            f.cboFrame.SetListIndex(0);
            DialogScript save({DialogAnswer::FileChosen(first.string())});
            pix::MsgBoxScript saved({{"File saved", vbOK}});
            d.Click("cmdExtractSingle");
            EXPECT_TRUE(saved.done());
            // The box shows the path through ShownPath and not as it stands, so that the blank at
            // the end of the name can be seen. The file itself is written under the plain name,
            // which icotool then reads.
            EXPECT_EQ(saved.shown().at(0).prompt, pix::ShownPath(first.string()) + kCrLf + kCrLf + "File saved");
        }
        // icotool's reading of the extracted file serves as the independent reference: bit depth
        // and hot spot in the labels are compared with its fields instead of fixed numbers. The
        // rfind with position 0 tests that the listing starts with the given text.
        const std::string listing = IcoList(first);
        EXPECT_EQ(listing.rfind("--cursor --index=1 --width=32 --height=32", 0), 0u) << listing;
        EXPECT_EQ(f.txbFileSpec.Text(), path);
        EXPECT_EQ(f.lblFrameCount.Caption(), "Total frames:  " + std::to_string(s.frames));
        EXPECT_EQ(f.lblSize.Caption(), "32 x 32 pixels");
        EXPECT_EQ(f.lblBPP.Caption(), "BPP " + Field(listing, "bit-depth"));
        EXPECT_EQ(f.lblHotspot.Caption(),
                  "Hotspot:  [" + Field(listing, "hotspot-x") + ", " + Field(listing, "hotspot-y") + "]");
        EXPECT_EQ(f.lblCursorInfo.Caption(), "Remarks:  No. of cursor groups in the file:  1");
        // With a single group there is nothing to choose, so the group list is filled but
        // disabled, and Extract Group with it.
        ASSERT_EQ(f.cboGroup.ListCount(), 1);
        EXPECT_FALSE(f.cboGroup.Enabled());
        EXPECT_FALSE(f.cmdExtractGroup.Enabled());
        EXPECT_EQ(f.cboFrame.ListCount(), s.frames);
        // The drawn preview is compared with the file Extract wrote, so this covers the drawing
        // and the extraction of the first frame together.
        EXPECT_EQ(DifferFromBox(first, f.picFrame.Surface(), dir), 0);
        // The first frame's scratch file is gone once drawn.
        for (const auto& e : fs::directory_iterator(dir))
            EXPECT_NE(e.path().filename().string().rfind("ANI_Tmp_", 0), 0u) << e.path();

        // The strip: a cell per frame; the last frame scrolls into view and
        // its cell shows what the preview shows.
        EXPECT_EQ(f.picFilm.Surface().ScaleHeight(), 50 * s.frames + 2);
        f.cboFrame.SetListIndex(s.frames - 1);
        // Top of the last cell in the strip, at 50 pixels a cell: 950 for 20 frames, 150 for 4.
        const int top = 50 * (s.frames - 1);
        EXPECT_EQ(f.SelectedFrameCell(), s.frames);
        // Selecting the last of 20 frames scrolls to 50 * 20 - 352 + 2 = 650, which puts the
        // bottom of the cell at the bottom of the 350-pixel window. Four frames fit, so the value
        // stays 0.
        EXPECT_EQ(f.vsbFilm.Value(), s.frames > 7 ? 50 * s.frames - 352 + 2 : 0);
        // The strip moves in whole cells: the part of the bar's value beyond a multiple of 50 is
        // dropped before it becomes the negative top. At 650 nothing is dropped and the top is
        // -650.
        EXPECT_EQ(f.picFilm.Top(), -(f.vsbFilm.Value() - f.vsbFilm.Value() % 50));
        int cellDiffer = 0;
        // The picture in a cell starts 13 pixels from the left and 8 below the cell's top. For
        // frame 20 the rows 958 to 989 of the strip are therefore compared with rows 0 to 31 of
        // the preview.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                cellDiffer += win::GetPixel(f.picFilm.Surface().hDC(), 13 + x, top + 8 + y) !=
                              win::GetPixel(f.picFrame.Surface().hDC(), x, y);
        EXPECT_EQ(cellDiffer, 0);
        // At the last frame button 0 has nowhere to go and is disabled, while button 1 steps back
        // by one, here from index 19 to 18 for the longer file.
        EXPECT_FALSE(f.cmdUpDown[0].Enabled());
        d.Click("cmdUpDown(1)");
        EXPECT_EQ(f.cboFrame.ListIndex(), s.frames - 2);
        // Back at the top, a click on cell 3 chooses frame 3 and does not scroll.
        f.cboFrame.SetListIndex(0);
        EXPECT_EQ(f.vsbFilm.Value(), 0);
        // Row 125 of the strip lies in cell 125 / 50 = 2 counted from zero. This relies on the
        // strip being at the top, which the check before it makes sure of.
        d.ClickAt("picFilm", 30, 125);
        EXPECT_EQ(f.cboFrame.ListIndex(), 2);
        EXPECT_EQ(f.vsbFilm.Value(), 0);

        // Only the first file found gives the picture, so a second one does not overwrite it.
        if (found == 1) {
            ExpectNoClippedText(f);
            d.SaveShot("frmWyAniExtract");
        }

        // Extract All into a folder picked in the folder dialog.
        const fs::path out = dir / s.base;
        fs::create_directories(out);
        {
            // The handler is registered before the click because the folder dialog is modal and
            // runs inside it. The cast to a reference throws if some other form is shown, so a
            // wrong dialog cannot pass unnoticed.
            pix::forms::OnNextModalShow([&](pix::forms::Form& picker) {
                auto& p = dynamic_cast<frmDirDialog&>(picker);
                p.SetDirPath(out.string());
                p.cmdOK_Click();
            });
            // The two boxes are answered in this order: the question comes before any file is
            // written, the count after the last one.
            pix::MsgBoxScript ask({{"Proceed to extract all frames", vbYes},
                                   {"Completed. " + std::to_string(s.frames) + " cursor files saved.", vbOK}});
            d.Click("cmdExtractAll");
            EXPECT_TRUE(ask.done());
        }
        for (int k = 1; k <= s.frames; ++k) {
            // File numbers start at 1 and have at least two digits, as in hourglass_01.cur to
            // hourglass_20.cur.
            const fs::path cur = out / (std::string(s.base) + "_" + (k < 10 ? "0" : "") + std::to_string(k) + ".cur");
            ASSERT_TRUE(fs::exists(cur)) << cur;
            EXPECT_EQ(IcoList(cur).rfind("--cursor --index=1 --width=32 --height=32", 0), 0u) << cur;
        }

        // Without a scratch file Select says why and the dialog stays.
        f.cboFrame.SetListIndex(2);
        {
            const std::string kept = gTempFolder;
            // The expected message below is put together while gTempFolder names the missing
            // folder, because the dialog quotes that path. The real folder comes back right after
            // the click, since the successful Select further down needs it.
            gTempFolder = (dir / "gone/").string();
            pix::MsgBoxScript box({{"Failed to save frame to temp file\r\nNo scratch file could be made in " +
                                        gTempFolder + ".",
                                    vbOK}});
            d.Click("cmdSelect");
            gTempFolder = kept;
            EXPECT_TRUE(box.done());
            EXPECT_TRUE(f.IsLoaded());
            EXPECT_EQ(gDialogText, "");
        }
        // Select hands frame 3 back as a temporary cursor file and closes.
        d.Click("cmdSelect");
        EXPECT_FALSE(f.IsLoaded());
        // A scratch file of its own name in the temporary folder.
        EXPECT_EQ(gDialogText.rfind(dir.string() + "/tmpExtractAni-", 0), 0u) << gDialogText;
        // Index 2 in the frame list and file number 03 of Extract All are the same frame, so both
        // ways of extracting must give the same bytes.
        EXPECT_EQ(ReadAll(gDialogText), ReadAll(out / (std::string(s.base) + "_03.cur")));
        fs::remove(gDialogText);
        // gDialogText is shared by the whole program. The next file's failed Select is expected to
        // leave it empty, which can only be checked if this name does not linger.
        gDialogText.clear();
    }
    if (found == 0) GTEST_SKIP() << "wx3.2-examples not installed";
    fs::remove_all(dir);
}

namespace {

// An animated cursor of `frames` frames made of the cursor files given per
// frame (each file a whole frame), written by our writer.
bool MakeAni(const fs::path& ani, const std::vector<fs::path>& frameFiles) {
    std::vector<std::string> paths;
    for (const auto& p : frameFiles) paths.push_back(p.string());
    // Each frame gets the same time of 5 jiffies, one entry per path, and title and artist are
    // left empty. The group test below relies on the 5 when it checks the delay.
    return ani::WriteANIFile(ani.string(), paths, std::vector<int16_t>(paths.size(), 5), "", "").ok();
}

}  // namespace

// Extract and Extract Group refuse the open file under each of its names
// (a linked folder, a hard link, a relative path, ".."); a name that
// differs only in case is another file: written.
TEST(AniExtractWindow, ExtractsKeepOffTheOpenFileUnderEveryName) {
    if (!icotest::HaveTool("icotool") || !icotest::HaveTool("convert")) GTEST_SKIP() << "icotool or ImageMagick missing";
    const fs::path dir = icotest::ScratchDir("aniextract-same");
    testsupport::TempFolderGuard temp(dir);
    std::vector<fs::path> frames;
    for (int k = 0; k < 2; ++k) {
        std::string pngs;
        // Two sizes per frame give the animation two groups. With one group Extract Group would be
        // disabled and half of this test could not run.
        for (int side : {32, 48}) {
            const fs::path png = dir / ("p" + std::to_string(k) + "_" + std::to_string(side) + ".png");
            ASSERT_TRUE(MakePicture(png, side, k + side));
            pngs += " " + icotest::Q(png);
        }
        frames.push_back(dir / ("f" + std::to_string(k) + ".cur"));
        ASSERT_TRUE(IcoTool(frames.back(), "--cursor -b 32" + pngs));
    }
    fs::create_directories(dir / "real");
    const fs::path ani = dir / "real" / "spin.ani";
    ASSERT_TRUE(MakeAni(ani, frames));
    // Kept to compare with after each attempt, whether it was refused or wrote to a different
    // file: the open animation must not change in either case.
    const Bytes before = ReadAll(ani);

    testsupport::MainWindowServicesForDialogs services;
    frmWyAniExtract f;
    FormDriver d(f);
    {
        DialogScript open({DialogAnswer::FileChosen(ani.string())});
        d.Click("cmdOpenANI");
        EXPECT_TRUE(open.done());
    }
    ASSERT_TRUE(f.cmdExtractGroup.Enabled());
    // The same dialog stays open for all the names, so each attempt is measured against the one
    // open file. Both buttons are tried on every name, because each has its own path to a target.
    for (const samefile::Name& n : samefile::NamesOf(ani)) {
        SCOPED_TRACE(n.what);
        for (const char* button : {"cmdExtractSingle", "cmdExtractGroup"}) {
            SCOPED_TRACE(button);
            DialogScript save({DialogAnswer::FileChosen(n.path)});
            pix::MsgBoxScript boxes;
            const bool group = std::string(button) == "cmdExtractGroup";
            // A name that reaches the open file must bring the refusal, whichever button was used.
            // For any other name the success message depends on the button; the group is 1 because
            // the first group is still selected.
            boxes.expect({n.same ? "Cannot extract to the original source file spec."
                          : group ? "ANI group 1 saved successfully."
                                  : "File saved",
                          vbOK});
            d.Click(button);
            EXPECT_TRUE(save.done());
            EXPECT_TRUE(boxes.done());
            EXPECT_EQ(ReadAll(ani), before);
        }
    }
}

TEST(AniExtractWindow, GroupsFollowTheirImagesAndOddSizesAreOfferedNone) {
    if (!icotest::HaveTool("icotool") || !icotest::HaveTool("convert")) GTEST_SKIP() << "icotool or ImageMagick missing";
    const fs::path dir = icotest::ScratchDir("aniextract-groups");
    testsupport::TempFolderGuard temp(dir);
    // Frames of three images, 16, 32 and 48 pixels; and frames of one 64-pixel image.
    std::vector<fs::path> three, big;
    for (int k = 0; k < 3; ++k) {
        std::string pngs;
        for (int side : {16, 32, 48}) {
            const fs::path png = dir / ("p" + std::to_string(k) + "_" + std::to_string(side) + ".png");
            ASSERT_TRUE(MakePicture(png, side, k + side, side == 48));
            // Each name is added with a leading blank, so the finished string can be appended
            // directly to the icotool options, and icotool packs all three sizes into one cursor
            // file.
            pngs += " " + icotest::Q(png);
        }
        three.push_back(dir / ("three" + std::to_string(k) + ".cur"));
        // The hot spot is given explicitly so that it can be recognised again in the label and in
        // the file Select writes for the 48-pixel group.
        ASSERT_TRUE(IcoTool(three.back(), "--cursor --hotspot-x=2 --hotspot-y=9 -b 32" + pngs));
        const fs::path png64 = dir / ("big" + std::to_string(k) + ".png");
        ASSERT_TRUE(MakePicture(png64, 64, k));
        big.push_back(dir / ("big" + std::to_string(k) + ".cur"));
        ASSERT_TRUE(IcoTool(big.back(), "--cursor -b 32 " + icotest::Q(png64)));
    }
    const fs::path threeAni = dir / "three.ani", bigAni = dir / "big.ani";
    ASSERT_TRUE(MakeAni(threeAni, three));
    ASSERT_TRUE(MakeAni(bigAni, big));

    {
        testsupport::MainWindowServicesForDialogs services;
        frmWyAniExtract f;
        FormDriver d(f);
        DialogScript open({DialogAnswer::FileChosen(threeAni.string())});
        d.Click("cmdOpenANI");
        // Group 1 is the 32-pixel image, group 2 the 48-pixel one.
        ASSERT_EQ(f.cboGroup.ListCount(), 2);
        // The entries are numbered from 1, so list index 1 reads "2". Each frame holds three
        // images but only two groups are offered: the 16-pixel one has no entry.
        EXPECT_EQ(f.cboGroup.List(1), "2");
        EXPECT_TRUE(f.cmdExtractGroup.Enabled());
        EXPECT_EQ(f.lblSize.Caption(), "32 x 32 pixels");
        // Changing the group must refresh size, depth, hot spot and preview from the other image
        // of the same frame.
        f.cboGroup.SetListIndex(1);
        EXPECT_EQ(f.lblSize.Caption(), "48 x 48 pixels");
        EXPECT_EQ(f.lblBPP.Caption(), "BPP 32");
        EXPECT_EQ(f.lblHotspot.Caption(), "Hotspot:  [2, 9]");
        EXPECT_EQ(f.picFrame.Surface().ScaleWidth(), 48);

        const fs::path group = dir / "group2.ani";
        {
            DialogScript save({DialogAnswer::FileChosen(group.string())});
            pix::MsgBoxScript saved({{"ANI group 2 saved successfully.", vbOK}});
            d.Click("cmdExtractGroup");
            EXPECT_TRUE(saved.done());
            ASSERT_EQ(save.fileRequests.size(), 1u);
            // Named after the animation. Its folder is the program's
            // temporary folder here, which no dialog proposes: home instead.
            EXPECT_EQ(save.fileRequests[0].fileName, "three_2.ani");
            EXPECT_EQ(save.fileRequests[0].initialDir, pix::HomeFolder());
        }
        if (pixbuftest::Have()) {
            // The saved group as it is: three 48-pixel frames of 5 jiffies.
            std::vector<pixbuftest::Frame> frames;
            ASSERT_TRUE(pixbuftest::ReadFrames(group.string(), 3, frames));
            for (const auto& fr : frames) EXPECT_EQ(fr.width, 48);
            // A jiffy is 1/60 second, so 5 of them are 5 * 1000 / 60 = 83 ms in whole numbers. The
            // margin of 2 leaves room for the loader's own rounding.
            for (const auto& fr : frames) EXPECT_NEAR(fr.delayMs, 5 * 1000 / 60, 2);
        }
        f.cboFrame.SetListIndex(1);
        // Select follows both lists: the second frame and, from before, group 2. The file handed
        // back is expected to hold that one 48-pixel image.
        d.Click("cmdSelect");
        const std::string listing = IcoList(gDialogText);
        EXPECT_EQ(listing.rfind("--cursor --index=1 --width=48 --height=48 --bit-depth=32 --palette-size=0 "
                                "--hotspot-x=2 --hotspot-y=9",
                                0),
                  0u)
            << listing;
        // A second index would mean that the other sizes of the frame had been copied along.
        EXPECT_EQ(listing.find("--index=2"), std::string::npos);
    }
    {
        testsupport::MainWindowServicesForDialogs services;
        frmWyAniExtract f;
        FormDriver d(f);
        DialogScript open({DialogAnswer::FileChosen(bigAni.string())});
        d.Click("cmdOpenANI");
        // Frames of 64 pixels belong to no group on offer, so the list stays empty. The size label
        // still tells the true size, although the preview is drawn smaller.
        EXPECT_EQ(f.cboGroup.ListCount(), 0);
        EXPECT_EQ(f.lblSize.Caption(), "64 x 64 pixels");
        EXPECT_EQ(f.picFrame.Surface().ScaleWidth(), 32);  // drawn at 32 x 32
        d.Click("cmdExtractGroup");                         // nothing, no question
        d.Click("cmdSelect");
        // The reduced preview has no effect on what is handed over: the extracted cursor keeps its
        // 64 pixels.
        EXPECT_EQ(IcoList(gDialogText).rfind("--cursor --index=1 --width=64 --height=64", 0), 0u);
    }
    // Opening a file that is not an animated cursor leaves the view empty.
    {
        testsupport::MainWindowServicesForDialogs services;
        frmWyAniExtract f;
        FormDriver d(f);
        // A single cursor file stands in for a wrong choice by the user: a valid file of a related
        // format, but not an animation.
        DialogScript open({DialogAnswer::FileChosen(three[0].string())});
        pix::MsgBoxScript failed({{"Failed to open file", vbOK}});
        d.Click("cmdOpenANI");
        EXPECT_TRUE(failed.done());
        EXPECT_EQ(f.cboFrame.ListCount(), 0);
        EXPECT_FALSE(f.cmdSelect.Enabled());
        pix::MsgBoxScript none({{"No animated cursor file loaded yet", vbOK}});
        // The button is disabled at this point, so a click would not reach the handler. It is
        // called directly to check its own guard against an empty view.
        f.cmdSelect_Click();
        EXPECT_TRUE(none.done());
        d.Click("cmdExit");
        EXPECT_FALSE(f.IsLoaded());
        // The block before this one left the path of its scratch file in gDialogText. It must be
        // gone once this dialog is closed without a selection, or a caller would take the old file
        // for a new choice.
        EXPECT_EQ(gDialogText, "");
    }
    gDialogText.clear();
    fs::remove_all(dir);
}

TEST(AniExtractWindow, AFailedOpenLeavesNothingOfTheFileBefore) {
    const std::string shipped = kShipped + "animate/hourglass.ani";
    if (!fs::exists(shipped)) GTEST_SKIP() << shipped << " is not installed";
    const fs::path dir = icotest::ScratchDir("aniextract-failed");
    testsupport::TempFolderGuard temp(dir);
    const fs::path notAni = dir / "notani.ani";
    // Eight bytes in the layout of a RIFF header, but with the tag of the big-endian variant. The
    // reader refuses it by its first four bytes and quotes them in the message.
    WriteAll(notAni, Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0});
    {
        testsupport::MainWindowServicesForDialogs services;
        frmWyAniExtract f;
        FormDriver d(f);
        EXPECT_EQ(f.lblNote.Caption(), "ANI file specification");
        {
            DialogScript open({DialogAnswer::FileChosen(shipped)});
            d.Click("cmdOpenANI");
        }
        ASSERT_EQ(f.cboFrame.ListCount(), 20);
        ASSERT_TRUE(f.picFilm.Visible());
        // Scrolled to the end first, so that the failed open has a bar position and a tall strip
        // to clear away. From a fresh dialog the checks below could pass without any reset.
        f.vsbFilm.SetValue(f.vsbFilm.Max());
        {
            DialogScript open({DialogAnswer::FileChosen(notAni.string())});
            pix::MsgBoxScript failed({{"Failed to open file", vbOK}});
            d.Click("cmdOpenANI");
            EXPECT_TRUE(failed.done());
            ASSERT_EQ(failed.shown().size(), 1u);
            // The script's entry is only a part of the text to expect, so the whole prompt is
            // compared here: the path, the headline and then the reader's reason.
            EXPECT_EQ(failed.shown()[0].prompt,
                      notAni.string() +
                          "\r\n\r\nFailed to open file.\r\nThe file does not begin as an animated cursor file does (it "
                          "begins with \"RIFX\").");
        }
        // The box names the file that was just tried, not the one shown before, in keeping with
        // the message.
        EXPECT_EQ(f.txbFileSpec.Text(), notAni.string());
        EXPECT_EQ(f.cboFrame.ListCount(), 0);
        EXPECT_FALSE(f.picFilm.Visible());
        // 50 pixels is the height of a strip without frames; with the 20 frames shown before it
        // was 50 * 20 + 2 = 1002.
        EXPECT_EQ(f.picFilm.Surface().ScaleHeight(), 50);
        EXPECT_EQ(f.vsbFilm.Max(), 0);
        EXPECT_EQ(f.lblFrameCount.Caption(), "");
        d.Click("cmdExit");
    }
    gDialogText.clear();
    fs::remove_all(dir);
}

// The reader's reason stands on the line after "Failed to open file" (a
// step sequence naming a frame the file lacks), and a frame that cannot be
// written says why under "Failed to save frame to file".
TEST(AniExtractWindow, FailuresSayWhy) {
    const std::string shipped = kShipped + "animate/hourglass.ani";
    if (!fs::exists(shipped)) GTEST_SKIP() << shipped << " is not installed";
    const fs::path dir = icotest::ScratchDir("aniextract-why");
    testsupport::TempFolderGuard temp(dir);
    // The shipped file's first frame three times, steps 1, 6, 2.
    clsWyCurANI reader;
    ASSERT_EQ(reader.OpenANI(shipped), 0);
    const fs::path frame = dir / "frame.cur";
    int32_t group = 0;
    ASSERT_TRUE(reader.ExtractFrame(frame.string(), shipped, 0, group));
    // A real frame from the shipped file is used three times, so that the frames themselves are
    // readable and the step sequence is the only reason for the refusal.
    const Bytes cur = ReadAll(frame);
    const fs::path badSeq = dir / "seq.ani";
    // The sequence counts from zero: with three frames the values 0 to 2 are possible, and 5 is
    // not. The message counts from one and therefore speaks of frame 6.
    WriteAll(badSeq, Riff({Anih(3, 3, 6, 3), Chunk("seq ", Values({0, 5, 1})),
                           List("fram", {Chunk("icon", cur), Chunk("icon", cur), Chunk("icon", cur)})}));
    {
        testsupport::MainWindowServicesForDialogs services;
        frmWyAniExtract f;
        FormDriver d(f);
        {
            DialogScript open({DialogAnswer::FileChosen(badSeq.string())});
            pix::MsgBoxScript failed({{"Failed to open file", vbOK}});
            d.Click("cmdOpenANI");
            EXPECT_TRUE(failed.done());
            ASSERT_EQ(failed.shown().size(), 1u);
            EXPECT_EQ(failed.shown()[0].prompt,
                      badSeq.string() + "\r\n\r\nFailed to open file.\r\n"
                                        "The step sequence names frame 6, but the file holds 3 frames.");
        }
        EXPECT_EQ(f.cboFrame.ListCount(), 0);
        {
            // The same dialog then opens a good file, which shows that a failed open does not
            // leave it unusable.
            DialogScript open({DialogAnswer::FileChosen(shipped)});
            d.Click("cmdOpenANI");
        }
        ASSERT_EQ(f.cboFrame.ListCount(), 20);
        // Into a folder that does not exist: the writer's reason.
        const fs::path nowhere = dir / "missing" / "one.cur";
        {
            DialogScript save({DialogAnswer::FileChosen(nowhere.string())});
            pix::MsgBoxScript failed({{"Failed to save frame to file", vbOK}});
            d.Click("cmdExtractSingle");
            EXPECT_TRUE(failed.done());
            ASSERT_EQ(failed.shown().size(), 1u);
            const std::string& prompt = failed.shown()[0].prompt;
            // The start of the prompt is fixed, path and headline, while the reason after it is
            // only searched for the system's text for a missing folder. The wording around that
            // text is left open.
            EXPECT_EQ(prompt.rfind(nowhere.string() + "\r\n\r\nFailed to save frame to file\r\n", 0), 0u) << prompt;
            EXPECT_NE(prompt.find("No such file or directory"), std::string::npos) << prompt;
        }
        EXPECT_FALSE(fs::exists(nowhere));
        d.Click("cmdExit");
    }
    gDialogText.clear();
    fs::remove_all(dir);
}

// --------------------------------------------------------------- assembly

TEST(AniAssembleWindow, PressAddDragOrderTimeAndCreate) {
    if (!icotest::HaveTool("icotool") || !icotest::HaveTool("convert")) GTEST_SKIP() << "icotool or ImageMagick missing";
    const fs::path dir = icotest::ScratchDir("aniassemble-win");
    const fs::path p0 = dir / "p0.png", p1 = dir / "p1.png", p2 = dir / "p2.png", p3 = dir / "p3.png";
    ASSERT_TRUE(MakePicture(p0, 32, 0) && MakePicture(p1, 32, 1, true) && MakePicture(p2, 32, 2) &&
                MakePicture(p3, 48, 3));
    // Each cursor has its own hot spot and bit depth, so the labels tell which file is being
    // shown: [3, 5] at 1 bit is a.cur, [10, 2] at 32 bits is b.cur, [31, 0] at 8 bits is c.cur.
    ASSERT_TRUE(IcoTool(dir / "a.cur", "--cursor --hotspot-x=3 --hotspot-y=5 -b 1 " + icotest::Q(p0)));
    ASSERT_TRUE(IcoTool(dir / "b.cur", "--cursor --hotspot-x=10 --hotspot-y=2 -b 32 " + icotest::Q(p1)));
    ASSERT_TRUE(IcoTool(dir / "c.cur", "--cursor --hotspot-x=31 --hotspot-y=0 -b 8 " + icotest::Q(p2)));
    // This one is only there to be listed. It is not added to the animation, whose frames must all
    // have the size of the first.
    ASSERT_TRUE(IcoTool(dir / "d48.cur", "--cursor -b 8 " + icotest::Q(p3)));
    // The finished animation goes into a folder of its own, away from the cursors the dialog
    // lists.
    fs::create_directories(dir / "out");

    // Set by the handler and checked at the end. If the dialog never appeared, none of the
    // expectations inside would run and the test would otherwise pass.
    bool shown = false;
    auto drive = [&](pix::forms::Form& form) {
        shown = true;
        auto& f = dynamic_cast<frmWyAniAssemble&>(form);
        FormDriver d(f, false);
        EXPECT_EQ(f.FolderPath(), dir.string());
        // The folder also holds the four PNG pictures, so a count of four means that only the
        // cursor files are listed.
        ASSERT_EQ(f.lisFiles.ListCount(), 4);
        EXPECT_EQ(f.lisFiles.List(3), "d48.cur");
        EXPECT_EQ(f.txbINAM.Text(), "Created/edited with Pixolune");
        EXPECT_EQ(f.lblFileCount.Caption(), "Frame Count:  0");
        EXPECT_FALSE(f.cmdButton[2].Enabled());
        // Add takes the file the list highlights, pressed or not.
        {
            pix::MsgBoxScript none;
            ASSERT_TRUE(f.lisFiles.Selected(0));
            d.Click("cmdButton(0)");
            ASSERT_EQ(f.EntryList().Count(), 1);
            EXPECT_EQ(f.lisEntries.List(0), (dir / "a.cur").string());
            d.Click("cmdButton(1)");  // Remove it again
            ASSERT_EQ(f.EntryList().Count(), 0);
        }

        // Press a, then b and c with Ctrl: three highlighted, the last drawn.
        PressRow(d, "lisFiles", 0);
        EXPECT_EQ(f.lblFrameSize[0].Caption(), "32 x 32    BPP:  1");
        EXPECT_EQ(f.lblHotspot[0].Caption(), "Hotspot:  [3, 5]");
        PressRow(d, "lisFiles", 1, Qt::ControlModifier);
        PressRow(d, "lisFiles", 2, Qt::ControlModifier);
        // Index 0 of the label pairs belongs to the file list and index 1 to the entry list. With
        // several files highlighted, the labels follow the one pressed last, here c.cur.
        EXPECT_EQ(f.lblHotspot[0].Caption(), "Hotspot:  [31, 0]");
        d.Click("cmdButton(0)");
        ASSERT_EQ(f.EntryList().Count(), 3);
        EXPECT_EQ(f.lisEntries.List(0), (dir / "a.cur").string());
        // After adding, the first of the new entries is selected. That is index 0 here, as the
        // list was empty, and index 3 for the single file dragged in as the fourth entry below.
        EXPECT_EQ(f.lisEntries.ListIndex(), 0);
        EXPECT_EQ(f.lblFrameSize[1].Caption(), "32 x 32    BPP:  1");
        EXPECT_EQ(f.lblFileCount.Caption(), "Frame Count:  3");
        EXPECT_TRUE(f.cmdButton[2].Enabled());
        EXPECT_FALSE(f.picThumbnail[0].Surface().Picture());  // the file list was refreshed

        // A drag of b: refused as a duplicate, then taken once duplicates are allowed.
        DragRow(d, "lisFiles", 1, "lisEntries");
        EXPECT_EQ(f.EntryList().Count(), 3);
        // The same drag is done twice with only this setting changed, so the setting alone decides
        // whether the second b.cur is taken.
        f.ckbDisallowDuplicateFiles.SetValue(0);
        DragRow(d, "lisFiles", 1, "lisEntries");
        ASSERT_EQ(f.EntryList().Count(), 4);
        EXPECT_EQ(f.lisEntries.ListIndex(), 3);
        EXPECT_EQ(f.lblHotspot[1].Caption(), "Hotspot:  [10, 2]");
        d.Click("cmdButton(1)");  // Remove the dragged one
        ASSERT_EQ(f.EntryList().Count(), 3);
        // Removing the entry at index 3 selects the one before it, so that Remove can be pressed
        // again and the preview does not go blank.
        EXPECT_EQ(f.lisEntries.ListIndex(), 2);

        // Times: 6 for all, then 30 for entry 2 only; moving entry 2 up keeps
        // the times at their places.
        f.cboDelay.SetListIndex(5);
        // The delay list starts at 1, so index 5 stands for 6 jiffies and index 29 below for 30.
        // With ckbSetSingly off, the time goes to all the entries.
        d.Click("cmdSet");
        PressRow(d, "lisEntries", 1);
        // From here on Set changes the selected entry only, which is why row 1 was pressed first:
        // {6, 6, 6} becomes {6, 30, 6}.
        f.ckbSetSingly.SetValue(1);
        f.cboDelay.SetListIndex(29);
        d.Click("cmdSet");
        EXPECT_EQ(f.EntryList().EntryJiffies(), (std::vector<int16_t>{6, 30, 6}));
        // Moves b.cur above a.cur while the times keep their places. The 30 therefore passes from
        // b.cur to a.cur, which the next navigation step confirms by showing a.cur's hot spot
        // together with "30".
        d.Click("cmdShift(0)");
        EXPECT_EQ(f.lisEntries.List(0), (dir / "b.cur").string());
        EXPECT_EQ(f.lisEntries.ListIndex(), 0);
        EXPECT_EQ(f.EntryList().EntryJiffies(), (std::vector<int16_t>{6, 30, 6}));
        EXPECT_FALSE(f.cmdShift[0].Enabled());
        d.Click("cmdNavigate(1)");
        EXPECT_EQ(f.lisEntries.ListIndex(), 1);
        EXPECT_EQ(f.cboDelay.Text(), "30");
        EXPECT_EQ(f.lblHotspot[1].Caption(), "Hotspot:  [3, 5]");

        ExpectNoClippedText(f);
        d.SaveShot("frmWyAniAssemble");

        const fs::path target = dir / "out" / "made.ani";
        // The blanks around the title are there to be trimmed; the file must hold "Spinner" alone.
        f.txbINAM.SetText("  Spinner ");
        {
            DialogScript save({DialogAnswer::FileChosen(target.string())});
            pix::MsgBoxScript done({{"ANI successfully created.", vbOK}});
            d.Click("cmdButton(2)");
            EXPECT_TRUE(done.done());
        }
        EXPECT_TRUE(f.IsLoaded());  // the dialog stays open
        if (pixbuftest::Have()) {
            // The file as Create wrote it, its INFO list included.
            std::vector<pixbuftest::Frame> frames;
            ASSERT_TRUE(pixbuftest::ReadFrames(target.string(), 3, frames));
            const char* order[] = {"b.cur", "a.cur", "c.cur"};
            // Times of 6, 30 and 6 jiffies at 1/60 second each are 100, 500 and 100 ms, in the
            // order the entries have after the move.
            const int delays[] = {100, 500, 100};
            for (int k = 0; k < 3; ++k) {
                std::vector<pixbuftest::Frame> alone;
                ASSERT_TRUE(pixbuftest::ReadFrames((dir / order[k]).string(), 1, alone));
                // Each frame is compared with its cursor file loaded alone, so any change to the
                // picture on its way into the animation would show, as would a wrong order.
                EXPECT_EQ(frames[k].rgba, alone[0].rgba) << k;
                EXPECT_EQ(frames[k].delayMs, delays[k]) << k;
            }
        }
        clsWyCurANI reader;
        ASSERT_EQ(reader.OpenANI(target.string()), 0);
        EXPECT_EQ(reader.AniTitle(), "Spinner");  // trimmed

        // A file that went away is taken off the list when clicked.
        fs::remove(dir / "c.cur");
        {
            pix::MsgBoxScript gone({{"File not found", vbOK}});
            // Row 2 still names c.cur, which has just been deleted. The press finds it missing,
            // says so and drops the entry, leaving two.
            PressRow(d, "lisEntries", 2);
            EXPECT_TRUE(gone.done());
        }
        EXPECT_EQ(f.EntryList().Count(), 2);
        EXPECT_EQ(f.lblFileCount.Caption(), "Frame Count:  2");
        d.Click("cmdButton(3)");
        EXPECT_FALSE(f.IsLoaded());
    };
    // A failed assertion ends the drive early: the dialog is closed all the same.
    pix::forms::OnNextModalShow([&](pix::forms::Form& form) {
        drive(form);
        if (form.IsLoaded()) form.Unload();
    });
    // Returns only after the dialog has closed, so the handler that drives it has to be registered
    // first.
    frmWyAniAssemble::AssembleAni(dir.string());
    EXPECT_TRUE(shown);
    fs::remove_all(dir);
}

// ------------------------------------------------------------- properties

TEST(AniInfoWindow, ShowsTheChosenFrameAndHandsTheTextsBack) {
    const std::string path = kShipped + "animate/hourglass.ani";
    if (!fs::exists(path)) GTEST_SKIP() << "wx3.2-examples not installed";
    clsWyCurANI reader;
    ASSERT_EQ(reader.OpenANI(path), 0);
    std::vector<uint8_t> jiffies;
    reader.GetJiffies(path, jiffies);
    int32_t hx = 0, hy = 0, bpp = 0;
    // Only frame 0's hot spot is read and then used for all the lines. That is enough, because
    // only the first line's text is compared.
    reader.getFrameHotspot(path, hx, hy, 0);
    reader.getFrameBPP(path, bpp, 0);

    frmWyAniInfo::Request r;
    for (int i = 0; i < reader.FrameCount(); ++i)
        r.lines.push_back(pix::anim::AniInfoFrameLine(i + 1, reader.FrameCount(), jiffies[i], hx, hy));
    // Counted from zero, like the list's index. The drawing callback counts from one, so the
    // dialog is expected to ask it for position 5.
    r.currentFrame = 4;
    r.fileSpec = path;
    r.groupCount = reader.GroupCount();
    r.frameWidth = 32;
    std::vector<int32_t> drawn;
    // Records each position asked for, so the test can tell which frame was drawn and whether any
    // was. FrameDraw counts from zero, hence pos - 1.
    r.getStdPic = [&](int32_t pos, pix::PictureBox& box) {
        drawn.push_back(pos);
        box.ClearPicture();
        box.SetInnerSize(32, 32);
        int32_t w = 32, h = 32;
        reader.FrameDraw(box.hDC(), pos - 1, kDrawNormal, w, h, 0xC0C0C0);
        box.PersistDrawing();
    };
    r.getFrameBPP = [&](int32_t) { return bpp; };

    struct Case {
        const char* name;
        bool saved;
        int frameWidth;
        bool closeBox;
    };
    // The two cases also differ in how the dialog is closed, and both must hand the texts back:
    // the close box does not discard them here.
    const Case cases[] = {{"a saved file, closed with OK", true, 32, false},
                          {"not saved yet, closed with the close box", false, 48, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.fileSpec = c.saved ? path : "";
        r.frameWidth = c.frameWidth;
        // Emptied for each case, so a drawing from the saved file is not mistaken for one in the
        // unsaved case.
        drawn.clear();
        // The two globals carry the texts both ways: the dialog shows them when it opens and
        // stores the edited ones when it closes.
        gAniName = "Hourglass";
        gAniArtist = "Someone";
        bool shown = false;
        pix::forms::OnNextModalShow([&](pix::forms::Form& form) {
            shown = true;
            auto& f = dynamic_cast<frmWyAniInfo&>(form);
            FormDriver d(f, false);
            EXPECT_EQ(f.Caption(), "ANI properties");
            EXPECT_EQ(f.cmdOK.Caption(), "OK");
            EXPECT_EQ(f.lisJiffies.ListCount(), 20);
            // The request's line has a run of blanks before "Hotspot:". The list shows a tab in
            // their place, so that the column lines up whatever the number of digits in the time.
            EXPECT_EQ(f.lisJiffies.List(0), "01       Jiffies:  24\tHotspot:   [" + std::to_string(hx) + ", " +
                                                 std::to_string(hy) + "]");
            EXPECT_EQ(f.lisJiffies.ListIndex(), 4);
            EXPECT_EQ(f.PicIcon.ScaleWidth(), c.frameWidth);
            EXPECT_EQ(f.lblInfo[0].Caption(), std::to_string(c.frameWidth) + " x " + std::to_string(c.frameWidth));
            // Depth and colour count need a saved file to read from. Without one both labels are
            // hidden, the remark changes and no frame is drawn.
            EXPECT_EQ(f.lblInfo[1].Visible(), c.saved);
            EXPECT_EQ(f.lblInfo[2].Visible(), c.saved);
            EXPECT_EQ(f.lblCursorCount.Caption(),
                      c.saved ? "Remarks: No. of animated cursor groups:   1" : "(ANI creation in process)");
            EXPECT_EQ(f.txbINAM.Text(), "Hourglass");
            if (c.saved) {
                EXPECT_EQ(drawn, std::vector<int32_t>{5});
                EXPECT_EQ(f.lblInfo[1].Caption(), "BPP:  " + std::to_string(bpp));
                EXPECT_EQ(f.lblInfo[2].Caption().rfind("Color count:  ", 0), 0u);
                // Row 9 of the list is the tenth frame, so the callback must be asked for position
                // 10.
                PressRow(d, "lisJiffies", 9);
                EXPECT_EQ(drawn.back(), 10);
                ExpectNoClippedText(f);
                d.SaveShot("frmWyAniInfo");
            } else {
                EXPECT_TRUE(drawn.empty());
            }
            f.txbINAM.SetText("  Turning glass  ");
            f.txbIART.SetText("");
            if (c.closeBox) f.Unload(pix::forms::vbFormControlMenu);
            else d.Click("cmdOK");
        });
        frmWyAniInfo::ShowProperties(r);
        EXPECT_TRUE(shown);
        EXPECT_EQ(gAniName, "Turning glass");
        // An emptied text has to replace the old one; the former artist must not survive.
        EXPECT_EQ(gAniArtist, "");
    }
    gFileSpec.clear();
    gDialogText.clear();
}

// ------------------------------------------------------- GIF save options

TEST(SaveGifWindow, PickPreviewAndProceed) {
    if (!piltools::Have()) GTEST_SKIP() << "Pillow missing";
    const fs::path dir = icotest::ScratchDir("savegif-win");
    testsupport::TempFolderGuard temp(dir);
    // 300 x 200: grey above a red band at rows 120..159, blue below.
    clsWyDIB picture;
    ASSERT_TRUE(picture.CreateBlankDIB(300, 200, 24, 0xC0C0C0, false));
    // A COLORREF has blue in the high byte and red in the low one, so 0x0000FF is red and 0xFF0000
    // is blue.
    win::HBRUSH red = win::CreateSolidBrush(0x0000FF), blue = win::CreateSolidBrush(0xFF0000);
    // The right and bottom edges of a RECT are not filled, so 120 to 160 covers rows 120 to 159
    // and the blue area starts at 160 without overlap.
    win::FillRect(picture.DIBhDC(), win::RECT{0, 120, 300, 160}, red);
    win::FillRect(picture.DIBhDC(), win::RECT{0, 160, 300, 200}, blue);
    win::DeleteObject(red);
    win::DeleteObject(blue);
    const fs::path gif = dir / "picture.gif";

    bool shown = false;
    pix::forms::OnNextModalShow([&](pix::forms::Form& form) {
        shown = true;
        auto& f = dynamic_cast<frmWySaveGIF&>(form);
        FormDriver d(f, false);
        EXPECT_EQ(f.Caption(), "GIF file save options");
        EXPECT_EQ(f.lblWarning[1].Caption(),
                  "NB:  If original  > 8-bit, program will automatically optimize colors on saving to 8-bit");
        EXPECT_EQ(f.picGIFtranspColor.ToolTipText(), "RGB(192 ,192 ,192)");
        // Fitted into the 150-pixel preview, centred.
        EXPECT_EQ(f.picPreview.ScaleWidth(), 150);
        EXPECT_EQ(f.picPreview.ScaleHeight(), 100);
        // The picture is wider than high, so the width decides: 300 becomes 150, 200 becomes 100,
        // and the 50 rows left over are split into 25 above and 25 below.
        EXPECT_EQ(f.picPreview.Top(), 25);
        // A right click on the red band picks red.
        const auto& shown = f.ViewPort.LastPaint();
        // Picture pixel (40, 130) is turned into a position in the control by subtracting the
        // source origin and adding the destination origin of the last paint. The click thus finds
        // the same pixel when the picture is scrolled or centred. Inside this handler shown is
        // that paint record and hides the outer flag.
        d.ClickAt("picDisp", shown.dx + 40 - shown.sx, shown.dy + 130 - shown.sy, 2);
        EXPECT_EQ(f.SwatchColour(), 0x0000FFu);
        EXPECT_EQ(f.picGIFtranspColor.ToolTipText(), "RGB(255, 0, 0)");
        EXPECT_EQ(f.TransparentX(), 40);
        EXPECT_EQ(f.TransparentY(), 130);
        // Transparency alone keeps the preview opaque; with the chessboard
        // the chequer shows through the red band only.
        f.ckbGIFsetTransparency.SetValue(1);
        // The preview is at half size, so its pixel (10, 70) is (20, 140) in the picture, inside
        // the red band. Pixel (10, 30), used below, is (20, 60) and lies in the grey.
        EXPECT_EQ(win::GetPixel(f.picPreview.hDC(), 10, 70), 0x0000FFu);
        f.ckbShowChessboard.SetValue(1);
        const win::COLORREF chequer = win::GetPixel(f.picPreview.hDC(), 10, 70);
        // Either colour of the board is accepted, so the check does not depend on where its
        // squares begin.
        EXPECT_TRUE(chequer == 0xFFFFFFu || chequer == win::RGB(240, 226, 226));
        EXPECT_EQ(win::GetPixel(f.picPreview.hDC(), 10, 30), 0xC0C0C0u);
        ExpectNoClippedText(f);
        d.SaveShot("frmWySaveGIF");
        // The close box asks; No keeps the dialog.
        {
            pix::MsgBoxScript ask({{"Abort without save?", vbNo}});
            // Unload returns false when the question is answered with No, and the dialog must stay
            // usable for the save that follows.
            EXPECT_FALSE(f.Unload(pix::forms::vbFormControlMenu));
            EXPECT_TRUE(ask.done());
        }
        f.ckbGIFinterlaced.SetValue(1);
        DialogScript save({DialogAnswer::FileChosen(gif.string())});
        pix::MsgBoxScript saved({{"File saved successfully.", vbOK}});
        d.Click("cmdFileSave(0)");
        EXPECT_TRUE(saved.done());
        ASSERT_EQ(save.fileRequests.size(), 1u);
        // The proposed name is the source picture's with the extension changed. The script chooses
        // another one, so the file is looked for under the chosen name afterwards.
        EXPECT_EQ(save.fileRequests[0].fileName, "source.gif");
        EXPECT_EQ(save.fileRequests[0].title, "File specification");
        EXPECT_FALSE(f.IsLoaded());
    });
    frmWySaveGIF::SaveAsGif(picture, "/pictures/source.bmp");
    // An ASSERT here, since everything below reads the file that the handler saved.
    ASSERT_TRUE(shown);
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(piltools::RGBA(gif.string(), w, h, rgba));
    ASSERT_EQ(w, 300);
    ASSERT_EQ(h, 200);
    auto at = [&](int x, int y) { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; };
    // The colour was picked at (40, 130), and a different pixel of the band is tested:
    // transparency belongs to the palette colour and so takes in the whole band.
    EXPECT_EQ(at(10, 130)[3], 0);    // red: transparent
    EXPECT_EQ(at(10, 50)[3], 255);   // grey stays
    EXPECT_EQ(at(10, 50)[0], 192);
    EXPECT_EQ(at(10, 180)[2], 255);  // blue stays
    // The save works through a scratch file whose name begins with tmpSave in the temporary
    // folder, which is dir here. It must be removed once the GIF is written.
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_NE(e.path().filename().string().rfind("tmpSave", 0), 0u) << e.path() << " was left behind";

    // Abort closes without a question.
    bool aborted = false;
    pix::forms::OnNextModalShow([&](pix::forms::Form& form) {
        FormDriver d(form, false);
        d.Click("cmdFileSave(1)");
        // Noted inside the handler, directly after the click, so it shows that the Abort button
        // itself closed the dialog.
        aborted = !form.IsLoaded();
    });
    frmWySaveGIF::SaveAsGif(picture, "/pictures/source.bmp");
    EXPECT_TRUE(aborted);
    fs::remove_all(dir);
}
