// Opening a 60-frame animated cursor and extracting every frame: each frame
// holds a 32 x 32 and a 48 x 48 image at 32 bpp; the 48 x 48 group is cut
// out frame by frame, as the animated-cursor screen does when it opens a
// file, and the rates are read. A second benchmark assembles the same file
// from its cursor files; a third runs the assembly dialog's Create on 70
// single-image 48 x 48 32-bpp cursors (every entry probed and validated,
// then the file written and renamed over the target). Run with ./bench.sh bench_ani (no peer tool here:
// none of the installed tools takes an animated cursor apart).
//
// The input is left in $TMPDIR/pix-bench-ani/.
#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "animation/ani_assemble.h"
#include "animation/ani_format.h"
#include "animation/clsWyCurANI.h"
#include "platform/bytes.h"
#include "platform/fileio.h"
#include "platform/qt/qt_services.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 60;

fs::path Folder() {
    static const fs::path p = [] {
        fs::path d = fs::temp_directory_path() / "pix-bench-ani";
        fs::create_directories(d);
        return d;
    }();
    return p;
}

// A 32-bpp image block of side s: header, colour rows (a moving gradient
// with soft alpha), AND rows.
void PutImage(pix::ByteWriter& w, int s, int frame) {
    for (uint32_t v : {40u, static_cast<uint32_t>(s), static_cast<uint32_t>(2 * s)}) w.u32(v);
    w.u16(1), w.u16(32);
    for (int i = 0; i < 6; ++i) w.u32(0);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            w.u8(static_cast<uint8_t>(x * 255 / s)), w.u8(static_cast<uint8_t>(y * 255 / s));
            w.u8(static_cast<uint8_t>((x + y + frame * 4) & 255));
            w.u8(static_cast<uint8_t>(((x - s / 2) * (x - s / 2) + (y - s / 2) * (y - s / 2)) < s * s / 5 ? 255 : 64));
        }
    for (int i = 0; i < s * ((s + 31) / 32) * 4; ++i) w.u8(0);
}

pix::Bytes Cursor(int frame) {
    pix::Bytes b;
    pix::ByteWriter w(b);
    w.u16(0), w.u16(2), w.u16(2);
    const uint32_t n32 = 40 + 32 * 32 * 4 + 32 * 4, n48 = 40 + 48 * 48 * 4 + 48 * 8;
    w.u8(32), w.u8(32), w.u8(0), w.u8(0), w.u16(3), w.u16(4), w.u32(n32), w.u32(6 + 32);
    w.u8(48), w.u8(48), w.u8(0), w.u8(0), w.u16(5), w.u16(6), w.u32(n48), w.u32(6 + 32 + n32);
    PutImage(w, 32, frame);
    PutImage(w, 48, frame);
    return b;
}

// A cursor of one 48 x 48 32-bpp image.
pix::Bytes Cursor48(int frame) {
    pix::Bytes b;
    pix::ByteWriter w(b);
    w.u16(0), w.u16(2), w.u16(1);
    const uint32_t n48 = 40 + 48 * 48 * 4 + 48 * 8;
    w.u8(48), w.u8(48), w.u8(0), w.u8(0), w.u16(5), w.u16(6), w.u32(n48), w.u32(6 + 16);
    PutImage(w, 48, frame);
    return b;
}

struct Inputs {
    std::string aniPath;
    std::vector<std::string> curPaths;
};

const Inputs& Make() {
    static const Inputs in = [] {
        Inputs r;
        std::vector<pix::Bytes> cursors;
        for (int i = 0; i < kFrames; ++i) {
            cursors.push_back(Cursor(i));
            r.curPaths.push_back((Folder() / ("f" + std::to_string(i) + ".cur")).string());
            (void)pix::WriteFileAtomic(r.curPaths.back(), cursors.back());
        }
        r.aniPath = (Folder() / "spin60.ani").string();
        (void)pix::WriteFileAtomic(r.aniPath,
                                   ani::BuildAniFile(cursors, std::vector<int16_t>(kFrames, 6), "Spin", "Bench"));
        return r;
    }();
    return in;
}

void BM_OpenAndExtractEveryFrame(benchmark::State& state) {
    const Inputs& in = Make();
    const std::string tmp = (Folder() / "frame.cur").string();
    for (auto _ : state) {
        clsWyCurANI a;
        if (a.GetGroupCount(in.aniPath, 0, false) != 2 || a.OpenANI(in.aniPath) != 0 || a.FrameCount() != kFrames) {
            state.SkipWithError("open failed");
            break;
        }
        std::vector<uint8_t> jiffies;
        a.GetJiffies(in.aniPath, jiffies);
        for (int32_t i = 0; i < a.FrameCount(); ++i) {
            int32_t g = 1;
            if (!a.ExtractFrame(tmp, in.aniPath, i, g)) state.SkipWithError("extract failed");
        }
    }
}
BENCHMARK(BM_OpenAndExtractEveryFrame)->Unit(benchmark::kMillisecond);

void BM_AssembleFromCursorFiles(benchmark::State& state) {
    const Inputs& in = Make();
    const std::string out = (Folder() / "assembled.ani").string();
    for (auto _ : state)
        if (!ani::WriteANIFile(out, in.curPaths, std::vector<int16_t>(kFrames, 6), "Spin", "Bench"))
            state.SkipWithError("write failed");
}
BENCHMARK(BM_AssembleFromCursorFiles)->Unit(benchmark::kMillisecond);

void BM_CreateSeventy48(benchmark::State& state) {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (int i = 0; i < pix::anim::kMaxAniEntries; ++i) {
            n.push_back("s" + std::to_string(i) + ".cur");
            (void)pix::WriteFileAtomic((Folder() / n.back()).string(), Cursor48(i));
        }
        return n;
    }();
    pix::anim::AniEntryList list;
    list.Add(Folder().string(), names, static_cast<int32_t>(names.size()), true);
    const std::string out = (Folder() / "created70.ani").string();
    for (auto _ : state)
        if (pix::anim::CreateAniFile(out, list, "Spin", "Bench").outcome != pix::anim::CreateOutcome::Created)
            state.SkipWithError("create failed");
}
BENCHMARK(BM_CreateSeventy48)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qargc = 1;
    QGuiApplication app(qargc, argv);
    pix::InstallQtServices();
    Make();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
