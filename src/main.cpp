// Pixolune: an editor for icons, cursors and animated cursors.
#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/basWyStart.h"
#include "platform/forms/commondlg.h"
#include "platform/qt_text_renderer.h"
#include "platform/single_instance.h"

namespace {

bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v && std::string(v) != "0";
}

std::string Trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

}  // namespace

// Environment for scripted runs (tests, CI):
//   PIXOLUNE_LOG_BOXES=1          message boxes are logged to stderr and answered
//                                 with their default button instead of shown
//   PIXOLUNE_EXIT_AFTER_HANDOVER=1 the running copy prints each handed-over
//                                 text as "handed-over: TEXT" and ends after the first
//   PIXOLUNE_READY_FILE=PATH      written once the start has finished
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    pix::InstallQtTextRenderer();
    QApplication::setApplicationName("Pixolune");
    if (!EnvSet("PIXOLUNE_LOG_BOXES")) pix::InstallQtDialogs();

    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);

    const bool exitAfterHandOver = EnvSet("PIXOLUNE_EXIT_AFTER_HANDOVER");
    std::unique_ptr<QLabel> mainWindow;

    basWyMain::StartHooks hooks;
    hooks.showMainWindow = [&] {
        // Stand-in until the editor's main window exists.
        mainWindow = std::make_unique<QLabel>("Pixolune");
        mainWindow->setWindowTitle(" Pixolune");
        mainWindow->setMinimumSize(400, 300);
        mainWindow->setAlignment(Qt::AlignCenter);
        mainWindow->show();
    };
    hooks.commandHandler = [&](const std::string& text) {
        const std::string path = Trimmed(text);
        if (path.empty()) return;
        if (exitAfterHandOver) {
            std::printf("handed-over: %s\n", path.c_str());
            std::fflush(stdout);
            QTimer::singleShot(0, &app, [] { QApplication::quit(); });
            return;
        }
        if (mainWindow) mainWindow->setText(QString::fromStdString("Pixolune\n" + path));
    };

    const basWyMain::StartOutcome outcome = basWyMain::Main(args, hooks);
    if (outcome != basWyMain::StartOutcome::Running) return 0;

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
