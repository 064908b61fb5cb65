// The generator of sizes and depths on one 256 x 256 source with partial
// alpha (made by ImageMagick): the generator's standard set of 24 items (256 to
// 16 pixels at 4, 8 and 32 bpp) and the 32-bpp column alone (8 items), each
// a whole run into one multi-item file (items made, written, read back and
// the file written atomically), the window built once, in one warm
// process. bench_genmulti.sh times the whole command as fresh processes
// next to ImageMagick.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/basWyGlobals.h"
#include "multiitem/frmWyGenMulti.h"
#include "platform/msgbox.h"
#include "window_bench_main.h"

namespace {

namespace fs = std::filesystem;

// The source; "" when ImageMagick is missing.
std::string Source() {
    static std::string path;
    if (!path.empty()) return path;
    const fs::path dir = BenchFixtureDir();
    fs::create_directories(dir / "tmp");
    const std::string png = (dir / "source.png").string();
    const std::string cmd = "convert -size 256x256 gradient:red-blue \\( -size 256x256 radial-gradient:white-black \\) "
                            "-alpha off -compose copy_opacity -composite " + png + " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return "";
    path = png;
    return path;
}

void Run(benchmark::State& state, bool all) {
    if (Source().empty()) {
        state.SkipWithError("ImageMagick missing");
        return;
    }
    gTempFolder = (BenchFixtureDir() / "tmp").string() + "/";
    gGdipAvailable = true;
    std::string last;
    pix::SetMsgBoxHandler([&](const pix::MsgBoxRequest& r) {
        last = r.prompt;
        return vbOK;
    });
    frmWyGenMulti f;
    f.Load();
    if (!f.OpenSourceImage(Source())) {
        state.SkipWithError("source refused");
        return;
    }
    for (int r = 0; r < pix::multiitem::kGenRows; ++r) {
        f.ckb04BPP[r].SetValue(all ? 1 : 0);
        f.ckb08BPP[r].SetValue(all ? 1 : 0);
        f.ckb32BPP[r].SetValue(1);
    }
    const std::string out = (BenchFixtureDir() / "set.ico").string();
    for (auto _ : state) {
        f.CreateMultiIconFile(out);
        if (last.find("items included") == std::string::npos) state.SkipWithError(last.c_str());
    }
    state.counters["items"] = all ? 24 : 8;
    state.counters["bytes"] = static_cast<double>(fs::file_size(out));
    f.Unload();
    pix::SetMsgBoxHandler({});
}

void BM_GenerateStandardSet(benchmark::State& state) { Run(state, true); }
void BM_Generate32BppColumn(benchmark::State& state) { Run(state, false); }

}  // namespace

BENCHMARK(BM_GenerateStandardSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Generate32BppColumn)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
