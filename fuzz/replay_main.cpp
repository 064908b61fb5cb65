// The fuzz targets' own main for the normal build: runs the target once over
// every file of the folders (or the files) named on the command line, in
// name order, so that a target that no longer builds, or that fails on one
// of its seeds, fails the tests. ./fuzz.sh builds the targets with
// libFuzzer's main instead, and each again with this main as
// fuzz_<reader>_replay, to judge an input that stopped a run on time.
// Usage: fuzz_<reader> [-cpu_limit=SECONDS] SEED_FOLDER_OR_FILE...
//
// Each input's cost is the processor time the program spends on it (every
// thread of it), which a busy machine does not stretch as it stretches the
// wall clock. With -cpu_limit an input that spends more than that many
// seconds ends the program at once, with exit code 3, and is named.
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Only the targets that set something up first define it.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

constexpr int kOverLimit = 3;
// The input being run, for the stop's words (set before the timer runs).
char gInput[512];

double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void OverLimit(int) {
    static const char head[] = "\nprocessor time limit passed by ";
    (void)!write(2, head, sizeof head - 1);
    (void)!write(2, gInput, std::strlen(gInput));
    (void)!write(2, "\n", 1);
    _exit(kOverLimit);
}

// A timer on the process's processor time: it fires once the program has
// spent `seconds` more of it, however long that takes on the wall clock.
class ProcessorTimer {
public:
    explicit ProcessorTimer(double seconds) {
        if (seconds <= 0) return;
        struct sigaction sa {};
        sa.sa_handler = OverLimit;
        sigaction(SIGXCPU, &sa, nullptr);
        sigevent ev{};
        ev.sigev_notify = SIGEV_SIGNAL;
        ev.sigev_signo = SIGXCPU;
        made_ = timer_create(CLOCK_PROCESS_CPUTIME_ID, &ev, &timer_) == 0;
        seconds_ = seconds;
    }
    ~ProcessorTimer() {
        if (made_) timer_delete(timer_);
    }
    void Arm() { Set(seconds_); }
    void Disarm() { Set(0); }

private:
    void Set(double seconds) {
        if (!made_) return;
        itimerspec spec{};
        spec.it_value.tv_sec = static_cast<time_t>(seconds);
        spec.it_value.tv_nsec = static_cast<long>((seconds - static_cast<double>(spec.it_value.tv_sec)) * 1e9);
        timer_settime(timer_, 0, &spec, nullptr);
    }
    bool made_ = false;
    timer_t timer_{};
    double seconds_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    double cpuLimit = 0;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("-cpu_limit=", 0) == 0) {
            char* end = nullptr;
            cpuLimit = std::strtod(arg.c_str() + 11, &end);
            if (end == arg.c_str() + 11 || *end != '\0' || cpuLimit <= 0) {
                std::fprintf(stderr, "%s: -cpu_limit needs a number of seconds above 0\n", argv[i]);
                return 2;
            }
            continue;
        }
        std::error_code ec;
        const fs::path path(arg);
        if (fs::is_directory(path, ec)) {
            for (const fs::directory_entry& e : fs::directory_iterator(path, ec))
                if (e.is_regular_file(ec)) inputs.push_back(e.path());
        } else if (fs::is_regular_file(path, ec)) {
            inputs.push_back(path);
        } else {
            std::fprintf(stderr, "%s: no such seed file or folder\n", argv[i]);
            return 2;
        }
    }
    std::sort(inputs.begin(), inputs.end());
    if (inputs.empty()) {
        std::fprintf(stderr, "no seeds to run\n");
        return 2;
    }
    ProcessorTimer timer(cpuLimit);
    for (const fs::path& p : inputs) {
        std::ifstream in(p, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "%s: cannot be read\n", p.c_str());
            return 2;
        }
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::snprintf(gInput, sizeof gInput, "%s", p.c_str());
        std::printf("%s (%zu bytes)", p.filename().c_str(), bytes.size());
        std::fflush(stdout);
        const double start = ProcessSeconds();
        timer.Arm();
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        timer.Disarm();
        const double spent = ProcessSeconds() - start;
        std::printf(": %.0f ms of processor time\n", spent * 1000);
        if (cpuLimit > 0 && spent > cpuLimit) {
            std::fprintf(stderr, "processor time limit passed by %s\n", p.c_str());
            return kOverLimit;
        }
    }
    std::printf("%zu seeds run\n", inputs.size());
    return 0;
}
