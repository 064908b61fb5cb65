// Long lists on their windows, in one warm process on a shown window: the
// items-by-size dialog showing 100,000 lines of one size, and the library
// extractor opened on a library of 65,535 single icons ("Open -
// Individuals") and on one icon group of 65,535 entries ("Open - Groups",
// then a click on the group). Each row times the command together with
// the list's layout and first paint, all the user waits for.
// Goal: any list the readers admit is shown in under a second.
#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/basWyGlobals.h"
#include "crafted_library.h"
#include "extract/frmWyGroupItemsBySize.h"
#include "extract/frmWyLibExt.h"
#include "extract/icon_groups.h"
#include "platform/fileio.h"
#include "platform/forms/commondlg.h"
#include "window_bench_main.h"

namespace {

namespace fs = std::filesystem;
constexpr uint16_t kIcon = 3, kGroupIcon = 14;

// Runs what Qt left for the event loop: the list's layout and its paint.
void Settle(pix::forms::Control& list) {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    if (auto* view = dynamic_cast<QAbstractItemView*>(list.widget())) view->viewport()->repaint();
}

// A library written once per run: `individuals` single icons, or one group
// of `entries` entries naming one icon. The images are those of the
// icotool gradient icon.
std::string Library(const std::string& name, int individuals, int entries) {
    const fs::path file = BenchFixtureDir() / name;
    if (fs::exists(file)) return file.string();
    pix::Bytes ico;
    const std::string src = GradientIcon128(32);
    if (src.empty() || !pix::ReadWholeFile(src, ico)) return "";
    std::vector<crafted::Type> types;
    std::vector<pix::Bytes> blobs = {crafted::IconImage(ico, 0)};
    crafted::Type icons{crafted::Key::Id(kIcon), {}};
    if (individuals > 0) {
        for (int i = 1; i <= individuals; ++i)
            icons.names.push_back({crafted::Key::Id(static_cast<uint16_t>(i)), 1033, 0});
        types = {icons};
    } else {
        icons.names.push_back({crafted::Key::Id(1), 1033, 0});
        blobs.push_back(crafted::IconGroup(std::vector<uint16_t>(static_cast<size_t>(entries), 1), ico, 0));
        types = {icons, {crafted::Key::Id(kGroupIcon), {{crafted::Key::Id(1), 1033, 1}}}};
    }
    const pix::Bytes bytes = crafted::Build(types, blobs);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return file.string();
}

// The open dialog answers `path`.
void AnswerOpen(const std::string& path) {
    pix::CommonDialogHandlers h;
    h.file = [path](const pix::FileDialogRequest&) { return pix::FileDialogAnswer{true, path, 1}; };
    pix::SetCommonDialogHandlers(h);
}

void BM_ItemsBySize100000Lines(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    pix::extract::GroupListing listing;
    for (int i = 0; i < n; ++i) {
        const int g = i / 20 + 1, k = i % 20;
        listing.lines.push_back("Ref " + pix::extract::ZeroPad(g, 5) + pix::extract::ZeroPad(k, 2) +
                                "\t032 x 032\t32 BPP\tTrue-Color + Alpha\t" + std::to_string(4264 + i % 7));
        listing.items.push_back({g, k + 1, 32, 32});
    }
    listing.sizes = {"032 x 032"};
    listing.sizeValues = {{32, 32}};
    frmWyGroupItemsBySize f;
    f.Load();
    f.cboSize.AddItem(listing.sizes[0]);
    f.cboSize.SetListIndex(0);
    f.lisGroupItems = listing;
    f.Show();
    Settle(f.lisIcons);
    for (auto _ : state) {
        f.FilterListing();
        Settle(f.lisIcons);
    }
    if (f.lisIcons.ListCount() != n) state.SkipWithError("the list did not fill");
    f.Unload();
}
BENCHMARK(BM_ItemsBySize100000Lines)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Opens the library through "Open - Individuals" (state 0) or "Open -
// Groups" and a click on its one group (state 1).
void BM_LibraryList(benchmark::State& state) {
    const bool groups = state.range(0) == 1;
    const int n = static_cast<int>(state.range(1));
    const std::string file = groups ? Library("group.dll", 0, n) : Library("single.dll", n, 0);
    if (file.empty()) {
        state.SkipWithError("icotool or ImageMagick missing");
        return;
    }
    gTempFolder = BenchFixtureDir().string() + "/";
    gGdipAvailable = true;
    AnswerOpen(file);
    auto w = frmWyLibExt::Make([](const std::string&, int32_t, const std::string&) { return true; });
    w->Show();
    Settle(w->lisIcons);
    for (auto _ : state) {
        if (groups) {
            // The library's group panel is not part of the list's time.
            state.PauseTiming();
            w->cmdOpenGroupIcons_Click();
            Settle(w->lisIcons);
            state.ResumeTiming();
            w->picGroup_MouseUp(1, 0, 24, 24);
        } else {
            w->cmdOpenIndividualIcons_Click();
        }
        Settle(w->lisIcons);
    }
    if (w->lisIcons.ListCount() != n) state.SkipWithError("the list did not fill");
    w->Unload();
    pix::SetCommonDialogHandlers({});
}
BENCHMARK(BM_LibraryList)
    ->ArgNames({"groups", "lines"})
    ->Args({0, 65535})
    ->Args({1, 65535})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
