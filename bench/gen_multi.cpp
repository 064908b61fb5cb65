// A command-line tool that runs the generator of sizes and depths as the
// user does, from file to file, so that bench_genmulti.sh can time a whole
// process of ours next to ImageMagick's icon:auto-resize:
//
//   gen_multi [--depths 4,8,32] in.png|in.ico out.ico
//
// The generator's window is built offscreen, the source opened, the boxes
// of the given depths ticked at every size (all three by default: 24
// items) and one multi-item file written; the boxes the run shows are
// answered with their default button. Exit status 0 when the file was
// written.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QApplication>
#include <unistd.h>

#include "app/basWyGlobals.h"
#include "app/services.h"
#include "multiitem/frmWyGenMulti.h"
#include "platform/msgbox.h"
#include "platform/qt/qt_services.h"
#include "platform/screen.h"

int main(int argc, char** argv) {
    std::string depths = "4,8,32", in, out;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--depths" && i + 1 < argc) depths = argv[++i];
        else if (in.empty()) in = a;
        else out = a;
    }
    if (in.empty() || out.empty()) {
        std::fprintf(stderr, "usage: gen_multi [--depths 4,8,32] in.png out.ico\n");
        return 2;
    }
    // The program works on absolute paths.
    in = std::filesystem::absolute(in).string();
    out = std::filesystem::absolute(out).string();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    pix::InstallQtServices();
    pix::InstallProgramServices();
    pix::SetScreenInfo(pix::ScreenInfo{1280, 1024, 32, 96, 96});
    char temp[] = "/tmp/pix-gen-multi-XXXXXX";
    if (!mkdtemp(temp)) return 1;
    gTempFolder = std::string(temp) + "/";
    gGdipAvailable = true;
    std::string last;
    pix::SetMsgBoxHandler([&](const pix::MsgBoxRequest& r) {
        last = r.prompt;
        return vbOK;
    });

    bool written = false;
    {
        frmWyGenMulti f;
        f.Load();
        if (f.OpenSourceImage(in)) {
            for (int c = 0; c < pix::multiitem::kGenColumns; ++c) {
                const bool on = depths.find(std::to_string(pix::multiitem::kGenDepths[static_cast<size_t>(c)])) !=
                                std::string::npos;
                for (int r = 0; r < pix::multiitem::kGenRows; ++r) {
                    pix::forms::CheckBox& b = c == 0 ? f.ckb04BPP[r] : c == 1 ? f.ckb08BPP[r] : f.ckb32BPP[r];
                    b.SetValue(on ? 1 : 0);
                }
            }
            f.CreateMultiIconFile(out);
            written = last.find("items included in the saved file.") != std::string::npos;
        }
        f.Unload();
    }
    std::error_code ignored;
    std::filesystem::remove_all(temp, ignored);
    if (!written) std::fprintf(stderr, "gen_multi: %s\n", last.c_str());
    return written ? 0 : 1;
}
