// The roads by which a user's file reaches the program as main() builds it,
// each given the file's path and driven from the main window as a user
// would: File > Open, the multi-item manager, the import window, the file
// format converter, the library extractor's two Opens and the frame
// assembler's Add. The window tests of the boxes about bad files take the
// same file down each, in the program that ProgramTest builds.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "animation/frmWyAniAssemble.h"
#include "app/basWyGlobals.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "platform/forms/forms.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include "support/msgbox_script.h"
#include "support/program_folders.h"
#include "support/svc_scratch.h"
#include "support/testtools.h"
#include "tools/frmWyFileConvert.h"
#include "tools/frmWyImportCrop.h"

namespace fileroads {

using pix::test::DialogAnswer;
using pix::test::DialogScript;
using pix::test::FormDriver;

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// Bytes that begin as no format does; `seed` picks which.
inline std::vector<uint8_t> Noise(size_t n, uint32_t seed) {
    std::vector<uint8_t> out(n);
    uint32_t x = seed;
    for (uint8_t& b : out) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        b = static_cast<uint8_t>(0x80 | (x & 0x7F));  // never "BM", "RIFF", an icon header or a metafile key
    }
    return out;
}

// The program as main() builds it, its folders in a scratch folder, and a
// driver of its main window; the window is closed at the end with any
// question answered. SetUp makes a red 32 x 32 and a blue 16 x 16 PNG
// (red_, blue_) to build icons from, and skips without the tools.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testtools::HaveTool("convert") || !testtools::HaveTool("icotool")) GTEST_SKIP() << "no icotool";
        gGdipAvailable = true;
        ASSERT_TRUE(testtools::RunCmd("convert -size 32x32 xc:red " + testtools::Quote(red_) +
                                      " && convert -size 16x16 xc:blue " + testtools::Quote(blue_)));
    }
    void TearDown() override {
        if (program_) {
            pix::MsgBoxScript any;
            program_->Window().Unload();
        }
    }

    svc::Scratch s_;
    svc::ProgramFolders folders_{s_.dir() + "/"};
    pix::ScreenOverride screen_{{1280, 1024, 32, 96, 96}};
    std::unique_ptr<PixoluneProgram> program_ = std::make_unique<PixoluneProgram>();
    std::unique_ptr<FormDriver> d_ = std::make_unique<FormDriver>(program_->Window());
    const std::string red_ = s_.path("red32.png"), blue_ = s_.path("blue16.png");
};

// A way a file reaches the program, given the file's path.
struct Road {
    const char* name;
    std::function<void(const std::string&)> take;
};

// `main` drives the main window; it outlives the roads.
inline Road OpenRoad(FormDriver& main) {
    return {"File > Open", [&main](const std::string& path) {
                DialogScript files{DialogAnswer::FileChosen(path)};
                main.Menu("mnuFileSub", 1).Click();
            }};
}

inline Road ManagerRoad(FormDriver& main) {
    return {"the multi-item manager", [&main](const std::string& path) {
                DialogScript files{DialogAnswer::FileChosen(path)};
                main.Menu("mnuFileMultiSub", 0).Click();
            }};
}

inline Road ImportRoad(FormDriver& main) {
    return {"the import window", [&main](const std::string& path) {
                pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
                    auto& dialog = static_cast<frmWyImportCrop&>(f);
                    DialogScript files{DialogAnswer::FileChosen(path)};
                    dialog.cmdImport[1].PerformClick();
                    if (dialog.IsLoaded()) dialog.cmdImport[3].PerformClick();
                });
                main.Menu("mnuFileSubImportSub", 0).Click();
            }};
}

inline Road ConvertRoad(FormDriver& main) {
    return {"the converter", [&main](const std::string& path) {
                pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
                    auto& converter = static_cast<frmWyFileConvert&>(f);
                    DialogScript files{DialogAnswer::FileChosen(path)};
                    converter.mnuFileOpen.PerformClick();
                    if (converter.IsLoaded()) converter.Unload();
                });
                main.Menu("mnuFileSub", 20).Click();
            }};
}

// The library extractor's Open - Groups ("cmdOpenGroupIcons") or Open -
// Individuals ("cmdOpenIndividualIcons").
inline Road LibraryRoad(FormDriver& main, const char* name, const char* button) {
    return {name, [&main, button](const std::string& path) {
                pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
                    FormDriver d(f, false);
                    DialogScript files{DialogAnswer::FileChosen(path)};
                    d.Click(button);
                    f.Unload();
                });
                main.Menu("mnuExtractSub", 0).Click();
            }};
}

// The assembler's list shows the file's folder with the file highlighted,
// as a folder's first file is; Add takes nothing from a bad file.
inline Road AssembleRoad(FormDriver& main) {
    return {"the assembler's Add", [&main](const std::string& path) {
                pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
                    auto& a = dynamic_cast<frmWyAniAssemble&>(f);
                    FormDriver d(a, false);
                    a.SetFolderPath(std::filesystem::path(path).parent_path().string());
                    const std::string name = std::filesystem::path(path).filename().string();
                    for (int i = 0; i < a.lisFiles.ListCount(); ++i)
                        if (a.lisFiles.List(i) == name) a.lisFiles.SetListIndex(i);
                    d.Click("cmdButton(0)");
                    EXPECT_EQ(a.EntryList().Count(), 0);
                    a.Unload();
                });
                main.Menu("mnuANIcursorSub", 4).Click();
            }};
}

// A press on the file, the one file of its folder, in the assembler's list
// shows why it cannot be taken; Add then says it no more.
inline Road PressThenAddRoad(FormDriver& main) {
    return {"the assembler's press on the file, then Add", [&main](const std::string& path) {
                pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
                    auto& a = dynamic_cast<frmWyAniAssemble&>(f);
                    FormDriver d(a, false);
                    a.SetFolderPath(std::filesystem::path(path).parent_path().string());
                    ASSERT_EQ(a.lisFiles.ListCount(), 1);
                    a.lisFiles.SetListIndex(0);
                    d.ClickAt("lisFiles", 10, 5);
                    d.Click("cmdButton(0)");
                    EXPECT_EQ(a.EntryList().Count(), 0);
                    a.Unload();
                });
                main.Menu("mnuANIcursorSub", 4).Click();
            }};
}

}  // namespace fileroads
