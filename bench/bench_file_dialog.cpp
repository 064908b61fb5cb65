// The program's own file dialog (File > Open's dialog, as the program shows
// it) over a local folder of 200,000 files, in one warm process on an
// offscreen window: the dialog comes up, lists the folder, takes every
// file's size and date, is sorted by size both ways and scrolled to its
// end. Each repetition times that, with the longest the window's thread
// went without running its events (a 10 ms timer beats on it) and the most
// memory the dialog took beyond what the process held before.
// Goal: the window's thread never held over 250 ms.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/forms/commondlg.h"
#include "platform/forms/file_dialog.h"
#include "platform/load_guard.h"
#include "process_figures.h"
#include "window_bench_main.h"

namespace {

namespace fs = std::filesystem;
constexpr int kFiles = 200000;

// The folder of 200,000 empty icons, made once a run.
const std::string& ManyFiles() {
    static std::string folder;
    if (!folder.empty()) return folder;
    const fs::path dir = BenchFixtureDir() / "many";
    fs::create_directories(dir);
    for (int i = 0; i < kFiles; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "/icon %06d of the collection.ico", i);
        const int fd = ::open((dir.string() + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
    }
    folder = dir.string();
    return folder;
}

// Runs events until `done` holds or `ms` pass.
bool RunUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// A click on the title of a column of the dialog's list.
void ClickTitle(QTreeView* list, int column) {
    QHeaderView* h = list->header();
    const QPointF at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(t, at, h->viewport()->mapToGlobal(at), Qt::LeftButton,
                      t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(h->viewport(), &e);
    }
}

void BM_FileDialog200000Entries(benchmark::State& state) {
    const std::string& folder = ManyFiles();
    pix::InstallQtDialogs();
    double longestGapMs = 0, peakMb = 0;
    int listed = 0;
    std::string why;
    for (auto _ : state) {
        pix::ReturnFreeMemory();
        const uint64_t before = benchtools::StatusKb("VmRSS:");
        benchtools::ResetPeakMemory();
        // The window's thread: a beat every 10 ms, the longest gap between
        // two beats.
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0, gap = 0;
        QTimer beat;
        beat.setInterval(10);
        QObject::connect(&beat, &QTimer::timeout, [&] {
            gap = std::max(gap, clock.elapsed() - last);
            last = clock.elapsed();
        });
        beat.start();
        qint64 shownMs = -1;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<pix::forms::FileDialog*>(QApplication::activeModalWidget());
            auto* list = d ? d->findChild<QTreeView*>("treeView") : nullptr;
            if (!list) return;
            const auto all = [&] { return list->model()->rowCount() >= kFiles; };
            // Listed, with the sizes and dates of every file.
            const auto dated = [&] {
                return all() && !list->model()->index(kFiles - 1, 3).data().toString().isEmpty();
            };
            if (!RunUntil(all, 60000)) why = "the folder was not listed";
            listed = list->model()->rowCount();
            ClickTitle(list, 1);
            ClickTitle(list, 1);
            list->setFocus();
            QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
            QApplication::sendEvent(list, &end);
            if (!RunUntil(dated, 60000)) why = "the sizes and dates did not all come";
            shownMs = clock.elapsed();
            d->reject();
        });
        pix::FileDialogRequest r;
        r.initialDir = folder;
        r.filters = {{"Icon files (*.ico)", "*.ico"}};
        r.fileMustExist = true;
        (void)pix::ShowFileDialog(r);
        beat.stop();
        gap = std::max(gap, clock.elapsed() - last);
        state.SetIterationTime(static_cast<double>(std::max<qint64>(shownMs, 0)) / 1000.0);
        longestGapMs = std::max(longestGapMs, static_cast<double>(gap));
        const uint64_t peak = benchtools::StatusKb("VmHWM:");
        peakMb = std::max(peakMb, peak > before ? static_cast<double>(peak - before) / 1024.0 : 0.0);
        if (shownMs < 0 && why.empty()) why = "the dialog did not show";
    }
    if (!why.empty()) state.SkipWithError(why.c_str());
    state.counters["entries"] = listed;
    state.counters["longest_hold_ms"] = longestGapMs;
    state.counters["peak_MB"] = peakMb;
}
BENCHMARK(BM_FileDialog200000Entries)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
