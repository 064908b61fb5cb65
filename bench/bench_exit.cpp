// The program's end with a small settings file and with a 5 MB one: the
// keys the main window writes as it closes (one read and one rewrite of the
// file), and the time a process that has read and written its settings
// takes to end once its work is done (this program started again in a child
// mode that reads the settings as the window does, writes them as its
// unload does, notes the time and returns from main).
// Goal: the process is gone within 300 ms of its window closing.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "editor/shell/settings_file.h"
#include "spawn_self.h"

namespace {

int64_t NowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

std::string Folder() {
    static const std::string folder = [] {
        char tmpl[] = "/tmp/pix-bench-exit-XXXXXX";
        const char* made = ::mkdtemp(tmpl);
        return std::string(made ? made : "/tmp") + "/";
    }();
    return folder;
}

// A settings file as a session leaves it; `large`: with 5 MB of other keys
// (200,000 lines) after the program's own sections.
void WriteSettings(bool large) {
    std::ofstream out(Folder() + pix::editor::kSettingsFileName, std::ios::binary | std::ios::trunc);
    out << "[Screen Pos]\nLeft=1500\nTop=1200\nWidth=13100\nHeight=9700\nWinState=0\n\n"
           "[Options]\nGridLines=0\nOptedStartScreen=0\nDisplayPixelRGB=0\nTooltip256ColorChart=0\n"
           "RemindIfBMP=-1\nFlagMsgIfAlpha=-1\nAlertIfBadHeader=-1\n\n"
           "[File History]\n1.=/home/user/icons/a.ico\n2.=/home/user/icons/b.ico\n\n"
           "[Last Folder]\nLastFolder=/home/user/icons/\n";
    if (large) {
        out << "\n[Other]\n";
        for (int i = 0; i < 200000; ++i) out << "Key" << i << "=some value text here\n";
    }
}

// What the window reads at its load and writes at its unload (another
// placement, so the keys change).
void ReadAsTheWindowDoes(const pix::editor::SettingsFile& ini) {
    benchmark::DoNotOptimize(ini.ReadOptions());
    benchmark::DoNotOptimize(ini.ReadScreenPos());
    benchmark::DoNotOptimize(ini.ReadFileHistory());
    benchmark::DoNotOptimize(ini.ReadAniFileHistory());
    benchmark::DoNotOptimize(ini.ReadLastFolder());
}
bool WriteAsTheUnloadDoes(const pix::editor::SettingsFile& ini, int round) {
    return ini.WriteAtExit(pix::editor::ScreenPlacement{1500.0 + round, 1200, 13100, 9700, false},
                           pix::editor::OptionChecks{}, "/home/user/icons/")
        .ok();
}

void BM_SettingsWrittenAtExit(benchmark::State& state) {
    WriteSettings(state.range(0) != 0);
    const pix::editor::SettingsFile ini(Folder());
    ReadAsTheWindowDoes(ini);
    int round = 0;
    for (auto _ : state) {
        const int64_t start = NowNs();
        if (!WriteAsTheUnloadDoes(ini, ++round)) {
            state.SkipWithError("the settings were not written");
            return;
        }
        state.SetIterationTime(static_cast<double>(NowNs() - start) / 1e9);
    }
    state.SetLabel(state.range(0) != 0 ? "5 MB settings file" : "small settings file");
}
BENCHMARK(BM_SettingsWrittenAtExit)->Arg(0)->Arg(1)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// The child mode: reads and writes the settings, prints the time its work
// ended and returns from main (everything after that is the process's end).
int ExitChild(const char* folder) {
    const pix::editor::SettingsFile ini(folder);
    ReadAsTheWindowDoes(ini);
    WriteAsTheUnloadDoes(ini, 7);
    std::printf("%lld\n", static_cast<long long>(NowNs()));
    std::fflush(stdout);
    return 0;
}

// Milliseconds from the child's end of work to the end of its process; < 0 on failure.
double RunExitChild() {
    pid_t pid = 0;
    int fd = -1;
    if (!bench::SpawnSelf({"--exit-child", Folder()}, pid, fd)) return -1;
    std::string out;
    char buf[256];
    for (ssize_t got; (got = ::read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(got));
    ::close(fd);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const int64_t gone = NowNs();
    if (out.empty() || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return static_cast<double>(gone - std::atoll(out.c_str())) / 1e6;
}

void BM_ProcessEndAfterItsWork(benchmark::State& state) {
    WriteSettings(state.range(0) != 0);
    for (auto _ : state) {
        const double ms = RunExitChild();
        if (ms < 0) {
            state.SkipWithError("the child process failed");
            return;
        }
        state.SetIterationTime(ms / 1e3);
    }
    state.SetLabel(std::string(state.range(0) != 0 ? "5 MB settings file" : "small settings file") +
                   ", goal < 300 ms");
}
BENCHMARK(BM_ProcessEndAfterItsWork)->Arg(0)->Arg(1)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--exit-child") == 0) return ExitChild(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ::unlink((Folder() + pix::editor::kSettingsFileName).c_str());
    ::rmdir(Folder().c_str());
    return 0;
}
