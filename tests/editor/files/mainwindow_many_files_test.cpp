// Every command that writes many files, taken from the main window as the
// program builds it, over names that are taken: the first a file that a
// container holds with unsaved work, the second a file of other bytes, the
// rest new. One question names them; Yes replaces the second, No keeps it,
// Cancel writes nothing; the held file is never replaced. The names a
// command announces are the names it writes.
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "app/basWyGlobals.h"
#include "app/frmDirDialog.h"
#include "app/main_window_services.h"
#include "extract/extract_fixture.h"
#include "extract/frmWyLibExt.h"
#include "multiitem/frmWyGenMulti.h"
#include "platform/paths.h"
#include "support/msgbox_script.h"
#include "support/program_with_icons.h"

namespace {

namespace fs = std::filesystem;
using pix::MsgBoxScript;
using pix::test::DialogAnswer;
using pix::test::DialogScript;
using pix::test::FormDriver;

// These three bytes are too short to be an icon or cursor, so the check after each round can tell
// a file that was written anew from one that was left alone.
const pix::Bytes kOld = {'o', 'l', 'd'};

// Picks `folder` in the program's folder picker shown next.
void PickFolderNext(const std::string& folder) {
    // The hook has to be set before the click that opens the picker. The folder is captured by
    // value because the hook runs after this function has returned.
    pix::forms::OnNextModalShow([folder](pix::forms::Form& f) {
        // A cast to a reference throws std::bad_cast when some other form comes up, so a wrong
        // window fails the test instead of being driven as a picker.
        auto& picker = dynamic_cast<frmDirDialog&>(f);
        picker.SetDirPath(folder);
        picker.cmdOK_Click();
    });
}

// Prepares what each road needs: the image plug-in flag switched on, a file held with unsaved
// work, and modal windows that are driven from a callback and then closed.
class MainWindowManyFiles : public roadtest::ProgramWithIcons {
protected:
    MainWindowManyFiles() : ProgramWithIcons("mainwindow_many_files") {}
    void SetUp() override {
        ProgramWithIcons::SetUp();
        if (IsSkipped()) return;
        savedGdip_ = gGdipAvailable;
        gGdipAvailable = true;  // the generator reads its source through the image plug-ins
    }
    void TearDown() override {
        gGdipAvailable = savedGdip_;
        ProgramWithIcons::TearDown();
    }

    // `path` made from `content`, opened in container 5 and drawn on: held
    // with unsaved work. Container 0 is current afterwards.
    void Hold(const std::string& path, const std::string& content) {
        // The held file is a real copy on disk, so its bytes can be compared after the command has
        // run.
        fs::copy_file(content, path, fs::copy_options::overwrite_existing);
        Show(5);
        {
            // An empty script: opening the file is expected to raise no box. The block ends it
            // before the caller sets up its own script.
            MsgBoxScript quiet;
            W().OpenFileByPath(path);
        }
        ASSERT_EQ(W().Workspace().CurrentRecord().FileSpec, path);
        // The pixel is set straight on the picture and not through a drawing command, so the two
        // steps after it are done by hand: the editing area is copied to the container, and its
        // record is marked as changed. All of this must come before container 0 is shown, because
        // CurrentRecord follows the current container.
        W().Workspace().Edit().picImage.PSet(1, 1, win::RGB(1, 2, 3));
        W().CommitEditingAreaToContainer();
        W().Workspace().CurrentRecord().Changed = true;
        Show(0);
        // Checks the ground the test stands on: the program itself must list the path as held. The
        // paths are compared as plain text, so the caller must spell the path just as the program
        // keeps it.
        const std::vector<pix::HeldFile> held = W().FilesHeldWithUnsavedWork();
        ASSERT_TRUE(std::any_of(held.begin(), held.end(), [&](const pix::HeldFile& h) { return h.path == path; }));
    }

    // A modal window opened by `open`, in which `inside` is done before it is closed.
    template <class Window>
    void InWindow(const std::function<void()>& open, const std::function<void(Window&, FormDriver&)>& inside) {
        // The callback runs inside open(), which returns once the modal window has closed, so
        // capturing the locals by reference works. The flag catches a command that opened no
        // window at all, since the callback would then simply not run.
        bool shown = false;
        pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
            shown = true;
            auto& w = dynamic_cast<Window&>(f);
            FormDriver d(w, false);
            inside(w, d);
            // A command may have closed its window already. Otherwise it is unloaded here, which
            // ends the modal loop and lets open() return.
            if (w.IsLoaded()) w.Unload();
        });
        open();
        EXPECT_TRUE(shown);
    }

    bool savedGdip_ = false;
};

// One command under test. The order of the names matters: the first becomes the held file, the
// second the file of old bytes, and the question is expected to list them in that order.
struct Road {
    const char* name;
    // The names the command writes into `folder`, as the command is set up.
    std::function<std::vector<std::string>(const std::string& folder)> names;
    // What the held file is made of.
    std::function<std::string()> held;
    // Takes the road into `folder`: `before` answers the boxes before the
    // question, `after` the one after it (none when the user stops).
    std::function<void(const std::string& folder)> take;
    // The texts here and in `after` are parts of the prompts, not whole ones.
    std::vector<pix::MsgBoxAnswer> before;
    std::string after;
};

// Takes every road three times, once for each answer to the question, each time into an emptied
// folder, and then compares the folder with what that answer allows.
TEST_F(MainWindowManyFiles, EachCommandAsksOnceAboutNamesTakenAndNeverReplacesHeldWork) {
    // A cursor for the held file of the frames' names.
    const std::string cursor = (dir_ / "held.cur").string();
    // The names of the ANI road end in .cur, so its held file is made as a cursor and not as an
    // icon.
    ASSERT_TRUE(fixtures20::IcoCreate(cursor, "--cursor -X 1 -Y 2 " + icotest::Q(Png(32, 32, "pal"))));
    // A file holding three icon images among other bytes.
    const fs::path scanned3 = dir_ / "scanned3";
    fs::create_directories(scanned3);
    {
        // Skipping 22 bytes drops the 6-byte icon header and the single 16-byte directory entry,
        // which leaves the bare image. With filler before, between and after the images, the scan
        // has to find them by itself. The first and third images are the same, and both count: 3
        // are expected.
        pix::Bytes bytes(100, 0x55);
        for (const std::string& f : {mask4_, pal8_, mask4_}) {
            const pix::Bytes icon = testtools::ReadBytes(f);
            bytes.insert(bytes.end(), icon.begin() + 22, icon.end());
            bytes.insert(bytes.end(), 50, 0x55);
        }
        testtools::WriteBytes((scanned3 / "multi.exe").string(), bytes);
    }
    // A three-item icon file for the manager.
    const std::string three = (dir_ / "three.ico").string();
    // The sizes and depths given here return in the names that Split writes: the second item, 32 x
    // 32 at 8 bits, becomes 01_three_32x32_8bpp.ico.
    ASSERT_TRUE(fixtures20::IcoCreate(three, "-b 4 " + icotest::Q(Png(16, 16, "mask")) + " -b 8 " +
                                                 icotest::Q(Png(32, 32, "pal")) + " -b 8 " +
                                                 icotest::Q(Png(48, 48, "pal"))));
    const std::string source = Png(32, 32, "alpha").string();
    const auto& fx = extract_fixture::Get();

    // These names depend on what the library holds, so the extractor is opened once beforehand
    // just to read its filtered list. Nothing is saved in this pass.
    const auto listedNames = [&](const std::string& folder) {
        std::vector<std::string> out;
        InWindow<frmWyLibExt>([&] { D().Menu("mnuExtractSub", 0).Click(); },
                              [&](frmWyLibExt& w, FormDriver& d) {
                                  DialogScript open({DialogAnswer::FileChosen(fx.dll32)});
                                  d.Click("cmdOpenIndividualIcons");
                                  // The road itself must set this same filter, or the names worked
                                  // out here would not be the ones it writes. The 48x48 in each
                                  // name rests on it too.
                                  for (int i = 0; i < w.cboFilter.ListCount(); ++i)
                                      if (w.cboFilter.List(i) == "048 x 048") w.cboFilter.SetListIndex(i);
                                  // Characters 4 to 7 of a row go into the name after "Ref".
                                  for (int i = 0; i < w.lisIconsFiltered.ListCount(); ++i)
                                      out.push_back(folder + "/Ref" + w.lisIconsFiltered.List(i).substr(4, 4) +
                                                    "_48x48_32.ico");
                              });
        return out;
    };

    // The lambdas hold references to the locals above, such as `three`, `source` and `fx`, so the
    // table must not outlive this test body.
    const Road roads[] = {
        {"Extract Cursors From ANI File > Extract All",
         [](const std::string& folder) {
             return std::vector<std::string>{folder + "/colours_01.cur", folder + "/colours_02.cur",
                                             folder + "/colours_03.cur"};
         },
         [&] { return cursor; },
         [&](const std::string& folder) {
             InWindow<frmWyAniExtract>([&] { D().Menu("mnuExtractSub", 3).Click(); },
                                       [&](frmWyAniExtract&, FormDriver& d) {
                                           DialogScript open({DialogAnswer::FileChosen(ani_)});
                                           d.Click("cmdOpenANI");
                                           // Set only now, with the extractor already showing: the
                                           // hook is for the next modal window, and set earlier it
                                           // would have met the extractor instead of the picker.
                                           PickFolderNext(folder);
                                           d.Click("cmdExtractAll");
                                       });
         },
         {{"Proceed to extract all frames", vbYes}},
         "cursor files saved."},
        {"Extract Individual Icons In Any File > A",
         [](const std::string& folder) {
             return std::vector<std::string>{folder + "/multi_1.ico", folder + "/multi_2.ico", folder + "/multi_3.ico"};
         },
         [&] { return pal8_; },
         [&](const std::string& folder) {
             InWindow<frmWyExtract>([&] { D().Menu("mnuExtractSub", 1).Click(); },
                                    [&](frmWyExtract& x, FormDriver& d) {
                                        x.SetFolderPath(scanned3.string());
                                        // Row 0 is enough because multi.exe is the only file in
                                        // this folder.
                                        x.FilList.SetListIndex(0);
                                        ASSERT_EQ(x.Scan.FoundCount, 3);
                                        DialogScript pick({DialogAnswer::FolderChosen(folder)});
                                        d.Click("cmdSaveAll");
                                    });
         },
         {},
         "saved successfully"},
        {"Auto Generate > Save to individual icon files",
         [](const std::string& folder) {
             // In the order they are made: by depth, then from the largest.
             return std::vector<std::string>{folder + "/alpha32x32_32x32_4BPP.ico", folder + "/alpha32x32_16x16_4BPP.ico",
                                             folder + "/alpha32x32_16x16_8BPP.ico"};
         },
         [&] { return pal8_; },
         [&](const std::string& folder) {
             InWindow<frmWyGenMulti>([&] { D().Menu("mnuFileSub", 3).Click(); },
                                     [&](frmWyGenMulti& g, FormDriver& d) {
                                         {
                                             DialogScript open({DialogAnswer::FileChosen(source)});
                                             d.Click("cmdOpen");
                                         }
                                         // This button comes first so that just the three boxes
                                         // ticked after it count; the box expected below speaks of
                                         // 3 items.
                                         d.Click("cmdTickUntick(0)");
                                         // The ticks are set from the smaller size up, while the
                                         // names above start with 32 x 32: the order of writing
                                         // does not follow the order of ticking.
                                         g.ckb04BPP[7].SetValue(1);  // 16 x 16
                                         g.ckb04BPP[5].SetValue(1);  // 32 x 32
                                         g.ckb08BPP[7].SetValue(1);
                                         g.optSaveMode[1].SetValue(true);
                                         DialogScript pick({DialogAnswer::FolderChosen(folder)});
                                         d.Click("cmdGenerate");
                                     });
         },
         {{"Proceed to generate 3 items", vbYes}},
         "individual files saved."},
        {"the multi-item manager's Split",
         [](const std::string& folder) {
             return std::vector<std::string>{folder + "/00_three_16x16_4bpp.ico", folder + "/01_three_32x32_8bpp.ico",
                                             folder + "/02_three_48x48_8bpp.ico"};
         },
         [&] { return mask4_; },
         [&](const std::string& folder) {
             InWindow<frmWyIconMulti>([&] { Open(three); },
                                      [&](frmWyIconMulti& m, FormDriver& d) {
                                          m.lisIcons[0].SetListIndex(0);
                                          PickFolderNext(folder);
                                          d.Click("cmdSplitSave");
                                      });
         },
         // The names announced are the names written.
         {{"Individual files will be saved as 00_three_16x16_4bpp.ico, 01_three_32x32_8bpp.ico, ...\r\nTotally 3 "
           "items on list.",
           vbYes}},
         "file(s) saved."},
        {"the library extractor's Save Items",
         [](const std::string& folder) {
             // Four names, so the question must read "2 of the 4 files". The 256 x 256 item is
             // saved as a PNG, and its name carries no depth.
             return std::vector<std::string>{folder + "/G_016x016_4_0.ico", folder + "/G_032x032_8_1.ico",
                                             folder + "/G_048x048_32_2.ico", folder + "/G_256x256_3.png"};
         },
         [&] { return mask4_; },
         [&](const std::string& folder) {
             InWindow<frmWyLibExt>([&] { D().Menu("mnuExtractSub", 0).Click(); },
                                   [&](frmWyLibExt&, FormDriver& d) {
                                       {
                                           DialogScript open({DialogAnswer::FileChosen(fx.dll32)});
                                           d.Click("cmdOpenGroupIcons");
                                       }
                                       // The chosen name only gives the folder and the stem "G".
                                       // G.ico itself is not among the names, so the last check of
                                       // the round would report it if it were written.
                                       DialogScript name({DialogAnswer::FileChosen(folder + "/G.ico")});
                                       d.Click("cmdSaveSeparate");
                                   });
         },
         {{"as G_016x016_4_0.ico, G_032x032_8_1.ico, ...", vbYes}},
         "file(s) saved."},
        {"the library extractor's save of every listed item", listedNames, [&] { return pal8_; },
         [&](const std::string& folder) {
             InWindow<frmWyLibExt>([&] { D().Menu("mnuExtractSub", 0).Click(); },
                                   [&](frmWyLibExt& w, FormDriver& d) {
                                       {
                                           DialogScript open({DialogAnswer::FileChosen(fx.dll32)});
                                           d.Click("cmdOpenIndividualIcons");
                                       }
                                       for (int i = 0; i < w.cboFilter.ListCount(); ++i)
                                           if (w.cboFilter.List(i) == "048 x 048") w.cboFilter.SetListIndex(i);
                                       PickFolderNext(folder);
                                       d.Click("cmdSaveDLLIndividualListed");
                                   });
         },
         {{"Individual files will be saved as Ref", vbYes}},
         "saved under folder"},
    };
    const struct {
        const char* what;
        int button;
    } answers[] = {{"Yes replaces", vbYes}, {"No keeps", vbNo}, {"Cancel stops", vbCancel}};

    for (const Road& road : roads) {
        // Only the two rows with "library" in their names need the built DLL. Without it they fail
        // here, and the other roads still run.
        if (std::string(road.name).find("library") != std::string::npos && !fx.ok) {
            ADD_FAILURE() << "the library fixture could not be made (mingw-w64 and wrestool)";
            continue;
        }
        for (const auto& answer : answers) {
            SCOPED_TRACE(std::string(road.name) + ", " + answer.what);
            const std::string folder = (dir_ / "out").string();
            // Files left from the round before would count as taken names and change the "2 of the
            // ..." in the question.
            fs::remove_all(folder);
            fs::create_directories(folder);
            // Asked before anything is put in the folder, as the first two names decide where the
            // held and the old file go.
            const std::vector<std::string> names = road.names(folder);
            // Two names are taken, so a third is needed to show what happens to a new one.
            ASSERT_GE(names.size(), 3u);
            Hold(names[0], road.held());
            // These are the bytes on disk, without the pixel drawn in the container, so saving the
            // container over the file would show up as well.
            const pix::Bytes heldBytes = testtools::ReadBytes(names[0]);
            testtools::WriteBytes(names[1], kOld);
            {
                MsgBoxScript boxes;
                for (const pix::MsgBoxAnswer& a : road.before) boxes.expect(a);
                boxes.expect({"there already", answer.button});
                // After Cancel no closing message is expected, so one that came up would not be in
                // the script.
                if (answer.button != vbCancel) boxes.expect({road.after, vbOK});
                road.take(folder);
                EXPECT_TRUE(boxes.done());
                // One question, naming how many, the first names and the held one.
                const pix::ShownBox* q = nullptr;
                // `q` points into the script's own list of boxes, so it is used only while `boxes`
                // is alive.
                for (const pix::ShownBox& b : boxes.shown())
                    if (b.prompt.find("there already") != std::string::npos) {
                        EXPECT_EQ(q, nullptr) << "asked twice";
                        q = &b;
                    }
                ASSERT_NE(q, nullptr);
                // rfind from position 0 tests how the prompt begins and leaves its ending open.
                // For three names it starts "2 of the 3 files to be written are there already",
                // then lists both taken names and repeats the first as the one with unsaved work.
                EXPECT_EQ(q->prompt.rfind("2 of the " + std::to_string(names.size()) +
                                              " files to be written are there already, in " + folder + ":\r\n    " +
                                              pix::NameOf(names[0]) + "\r\n    " + pix::NameOf(names[1]) + "\r\n\r\n" +
                                              "This one holds unsaved work in Pixolune and is kept in any case:\r\n    " +
                                              pix::NameOf(names[0]),
                                          0),
                          0u)
                    << q->prompt;
            }
            // Holds for all three answers, Yes included.
            EXPECT_EQ(testtools::ReadBytes(names[0]), heldBytes) << "the held file is never replaced";
            const pix::Bytes second = testtools::ReadBytes(names[1]);
            if (answer.button == vbYes) {
                EXPECT_NE(second, kOld);
                // More than 22 bytes means more than an icon header with one directory entry, so
                // an image must follow.
                EXPECT_GT(second.size(), 22u);
            } else {
                EXPECT_EQ(second, kOld);
            }
            // No spares only the taken names: the new files are still written, and only Cancel
            // leaves them out.
            for (size_t i = 2; i < names.size(); ++i)
                EXPECT_EQ(fs::exists(names[i]), answer.button != vbCancel) << names[i];
            // Nothing else is written there.
            const std::set<std::string> allowed(names.begin(), names.end());
            // After Cancel just the two files put there beforehand may remain. A stray file, such
            // as a temporary one, fails in every case.
            for (const auto& e : fs::directory_iterator(folder))
                EXPECT_TRUE(allowed.count(e.path().string())) << e.path() << " was written";
            // The next round opens its held file in container 5 again, under a script that expects
            // no box, so the unsaved work of this round must be gone by then.
            LetGo();
        }
    }
}

}  // namespace
