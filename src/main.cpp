// Pixolune: an editor for icons, cursors and animated cursors.
#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <deque>
#include <sstream>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/basWyGlobals.h"
#include "app/frmWyProgressCancel.h"
#include "app/services.h"
#include "bitmap/basWyMain.h"
#include "editor/shell/frmPixolune_program.h"
#include "platform/forms/commondlg.h"
#include "platform/forms/forms.h"
#include "platform/qt/qt_services.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/qt/single_instance.h"

namespace {

bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v && std::string(v) != "0";
}

// Message boxes logged to stderr and answered from a list of answer codes.
void InstallScriptedAnswers(const std::string& list) {
    auto answers = std::make_shared<std::deque<int>>();
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');) answers->push_back(std::atoi(item.c_str()));
    pix::SetMsgBoxHandler([answers](const pix::MsgBoxRequest& r) {
        int answer = pix::DefaultAnswer(r.buttons);
        if (!answers->empty()) {
            answer = answers->front();
            answers->pop_front();
        }
        std::fprintf(stderr, "[%s] %s -> %d\n", r.title.c_str(), r.prompt.c_str(), answer);
        return answer;
    });
}

void PrintLine(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The about box shown once the program runs, closed when `closeWhen` exists.
void ShowAboutUntil(frmPixolune& mainWindow, const std::string& closeWhen) {
    auto* poll = new QTimer(mainWindow.widget());
    poll->setInterval(50);
    auto shown = std::make_shared<bool>(false);
    QObject::connect(poll, &QTimer::timeout, [poll, shown, closeWhen] {
        for (pix::forms::Form* f : pix::forms::LoadedForms()) {
            if (f->Name() != "frmWyAbout") continue;
            if (!*shown) PrintLine("about shown");
            *shown = true;
            if (!pix::PathExists(closeWhen)) return;
            f->Unload();
            PrintLine("about closed");
            poll->stop();
            poll->deleteLater();
            return;
        }
    });
    poll->start();
    QTimer::singleShot(0, [&mainWindow] { mainWindow.FindMenu("mnuHelpSub", 1)->PerformClick(); });
}

// Ends the process at the first paint of the main window itself, printing
// the process's CPU time up to then ("first paint: CPU N ms"); nothing after
// that paint counts.
class ExitAtFirstPaint : public QObject {
public:
    explicit ExitAtFirstPaint(frmPixolune& w) : window_(w) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint && watched == window_.widget()) {
            timespec cpu{};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
            std::printf("first paint: CPU %.1f ms\n", static_cast<double>(cpu.tv_sec) * 1e3 + cpu.tv_nsec / 1e6);
            std::fflush(stdout);
            std::_Exit(0);
        }
        return false;
    }

private:
    frmPixolune& window_;
};

}  // namespace

// Environment for scripted runs (tests, CI):
//   PIXOLUNE_LOG_BOXES=1          message boxes are logged to stderr and answered
//                                 with their default button instead of shown
//   PIXOLUNE_EXIT_AFTER_HANDOVER=1 the running copy prints each handed-over
//                                 text as "handed-over: TEXT", each file the main
//                                 window accepts as "opened: PATH (KIND)", and
//                                 ends after the first file it accepts
//   PIXOLUNE_READY_FILE=PATH      written once the start has finished
//   PIXOLUNE_EXIT_AT_FIRST_PAINT=1 the program ends at the main window's first
//                                 paint, printing its CPU time (the start benchmark)
//   PIXOLUNE_BOX_ANSWERS=2,7,...  with PIXOLUNE_LOG_BOXES: the answers (vbCancel 2,
//                                 vbYes 6, vbNo 7, ...) of the message boxes in the
//                                 order they are shown, logged like the others; the
//                                 boxes after the last answer take their default
// Test seams (a test drives the real program with them):
//   PIXOLUNE_TEST_MARK_CHANGED=1  once started, the icon in the editing area
//                                 counts as changed (as after a drawing stroke)
//   PIXOLUNE_TEST_ABOUT_UNTIL=PATH once started, the about box opens (printing
//                                 "about shown") and closes when PATH exists
//                                 (printing "about closed")
//   PIXOLUNE_TEST_SAVE_AS=PATH    once started, the icon in the editing area is
//                                 saved to PATH by the File menu's icon writer
//                                 (printing "saved" or "not saved"), then the
//                                 program ends
int main(int argc, char** argv) {
    // A write past the file-size limit fails with EFBIG like a full disk,
    // so the save reports it and cleans up instead of the process ending
    // with every unsaved icon in it.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    pix::InstallQtServices();
    pix::InstallProgramServices();
    // Loads of outside files that run on a worker thread are waited for
    // with the progress window.
    frmWyProgressCancel::InstallLoadWaiter();
    QApplication::setApplicationName("Pixolune");
    if (!EnvSet("PIXOLUNE_LOG_BOXES")) pix::InstallQtDialogs();
    else if (const char* answers = std::getenv("PIXOLUNE_BOX_ANSWERS"); answers && *answers)
        InstallScriptedAnswers(answers);

    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    PixoluneProgram::Options options;
    options.args = args;
    options.exitAfterHandOver = EnvSet("PIXOLUNE_EXIT_AFTER_HANDOVER");
    PixoluneProgram program(options);
    frmPixolune& mainWindow = program.Window();

    ExitAtFirstPaint exitAtFirstPaint(mainWindow);
    if (EnvSet("PIXOLUNE_EXIT_AT_FIRST_PAINT")) app.installEventFilter(&exitAtFirstPaint);

    if (program.Start() != basWyMain::StartOutcome::Running) return 0;
    if (EnvSet("PIXOLUNE_TEST_MARK_CHANGED")) mainWindow.Workspace().CurrentRecord().Changed = true;
    if (const char* until = std::getenv("PIXOLUNE_TEST_ABOUT_UNTIL"); until && *until)
        ShowAboutUntil(mainWindow, until);
    if (const char* target = std::getenv("PIXOLUNE_TEST_SAVE_AS"); target && *target) {
        QTimer::singleShot(0, &app, [&mainWindow, path = std::string(target)] {
            PrintLine(mainWindow.SaveIconFile(path) ? "saved" : "not saved");
            QApplication::quit();
        });
    }

    if (const char* ready = std::getenv("PIXOLUNE_READY_FILE"); ready && *ready) {
        if (FILE* f = std::fopen(ready, "w")) {
            std::fputs("ready\n", f);
            std::fclose(f);
        }
    }
    const int rc = app.exec();
    pix::AppInstance().Release();
    return rc;
}
