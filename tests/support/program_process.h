// Running the built program as a process of its own in a test: where it is,
// and the environment of a scripted copy (offscreen, folders in a scratch
// folder, message boxes logged, the first hand-over ending the run).
#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <string>
#include <unistd.h>

#include "platform/paths.h"
#include "support/svc_scratch.h"

namespace svc {

// The program is built beside the test programs' folder; "" when it is not.
inline std::string ProgramPath() {
    std::string p = pix::FolderOf(pix::FolderOf(pix::ExecutableFolder() + "/x")) + "/pixolune";
    return ::access(p.c_str(), X_OK) == 0 ? p : "";
}

inline QProcessEnvironment CopyEnvironment(const Scratch& s) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(s.path("run")));
    env.insert("XDG_DATA_HOME", QString::fromStdString(s.path("share")));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(s.path("config")));
    env.insert("PIXOLUNE_LOG_BOXES", "1");
    env.insert("PIXOLUNE_EXIT_AFTER_HANDOVER", "1");
    env.insert("PIXOLUNE_READY_FILE", QString::fromStdString(s.path("ready")));
    return env;
}

}  // namespace svc
