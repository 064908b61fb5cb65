// The main window and its dialogs (and the browsers of the extractor and
// the animated-cursor assembler) reach the file system only through the
// layer that keeps the time limit (platform/answer_within.h), so that no
// look at a file (its attributes, whether it is there, what it holds, a
// folder's use) holds the window's thread on a file system that does not
// answer. This reads the window's code: every direct look at a file
// outside that layer fails here, but in the files listed below, each for
// the reason it gives and with the number of looks it holds (a new look
// there fails too, until it is taken through the layer or its reason is
// said here).
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Direct calls that look at a file system: the standard library's, the
// system's, Qt's, and the platform's helpers that do so on the caller's
// thread.
const std::regex kLook(
    R"(std::filesystem|\bfs::|::stat\(|::lstat\(|::fstat\(|::open\(|::access\(|realpath\(|opendir\(|\bQFile\b|)"
    R"(QFileInfo|\bQDir\b|fopen\(|ifstream|ofstream|)"
    R"(pix::(PathExists|IsFolder|IsRegularFile|CanOpenForReading|WhyNotReadable|IsPathProtected|IsSameFile|)"
    R"(ListFolder|StateOfFile|FileSizeOf)\(|\bLookAt(Path|Name)\(|\bFileExists\(|\bDirExists\(|CannotOpenPrompt\()");

struct Allowed {
    const char* file;  // under src/
    int looks;
    const char* why;
};

// Why each of these may look on the caller's thread.
const Allowed kAllowed[] = {
    // Inside questions to the layer: the work of a question runs on its own
    // thread, and the window waits for it within the limit.
    {"editor/files/icon_open.cpp", 1, "PlanIconOpen and IconOpenRefusal, asked within the limit by LoadIconFile"},
    {"editor/model/kept_file.cpp", 1, "ReadKeptFile, asked by CheckKeptFiles"},
    {"editor/files/icon_save.cpp", 2, "LookAtFile and CanWrite, asked within the limit by the roads"},
    {"editor/files/frmPixolune_save.cpp", 2, "inside Ctrl+S's question"},
    {"editor/colour/inquiry_report.cpp", 2, "inside the Properties question"},
    {"editor/files/icons_list.cpp", 3, "FolderEntries, asked within the limit by the Icons List"},
    {"editor/ani/ani_save.cpp", 3, "inside the animated cursor's save question about its target"},
    {"app/named_file.cpp", 3, "LookAtNamedFile's question about a file the user names"},
    {"app/dialog_places.cpp", 7, "Usable and the proposed name, asked by UsableWithin and ProposeFor"},
    {"app/existing_files.cpp", 1, "LookAtNames, asked folder by folder by AskBeforeWritingFiles"},
    {"app/main_window_services.cpp", 2, "IsHeldFile for callers that looked already; the name compared as text"},
    {"extract/frmWyExtract.cpp", 4, "inside the questions about a drive chosen and the file chosen for the scan"},
    {"animation/frmWyAniAssemble.cpp", 3, "inside the questions about the cursor file chosen and a frame's file"},
    // The program's own files and folders (settings, temporary files handed
    // back by its dialogs, its help and memo), which lie in its data,
    // temporary and program folders: the settings are read and written
    // whole by the INI code on the window's thread, and the temporary files
    // lie in the private temporary folder the program made at its start.
    {"editor/shell/settings_file.cpp", 3, "the settings file in the data folder"},
    {"editor/files/frmPixolune_extract.cpp", 2, "the temporary file an extractor hands back"},
    {"editor/files/frmPixolune_file.cpp", 1, "the temporary file a dialog hands back"},
    {"app/frmWyAbout.cpp", 1, "the system memo in the data folder"},
    {"app/basWyMain_start.cpp", 2, "the working folder of the start"},
    {"app/clsWyRC4.cpp", 2, "the memo's files in the data folder"},
    // The kernel's table of mounts, which no file system holds up.
    {"app/frmDirDialog.cpp", 1, "/proc/mounts, the folder picker's drives"},
    // Reads that follow a look within the limit: the open dialog's preview
    // reads its file (a file system that stops answering between the look
    // and the read still holds the read).
    {"app/preview_loader.cpp", 4, "the file the open dialog's preview shows, read after its look answered"},
};

// Windows outside the main window's folders whose browsers are scanned too.
const char* const kBrowsers[] = {"extract/frmWyExtract.cpp", "extract/frmWyExtract.h", "animation/frmWyAniAssemble.cpp",
                                 "animation/frmWyAniAssemble.h"};

// The looks of a source file, comments left out.
int LooksIn(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        const size_t comment = line.find("//");
        if (comment != std::string::npos) line.resize(comment);
        n += static_cast<int>(std::distance(std::sregex_iterator(line.begin(), line.end(), kLook), std::sregex_iterator()));
    }
    return n;
}

TEST(WindowFileLooks, OnlyTheLayerLooksAtFilesForTheWindow) {
    const fs::path src = fs::path(PIX_SOURCE_DIR) / "src";
    std::map<std::string, const Allowed*> allowed;
    for (const Allowed& a : kAllowed) allowed[a.file] = &a;
    int files = 0;
    const auto check = [&](const fs::path& p) {
        ++files;
        const std::string name = fs::relative(p, src).generic_string();
        const int looks = LooksIn(p);
        const auto it = allowed.find(name);
        if (it == allowed.end()) {
            EXPECT_EQ(looks, 0) << name << " looks at the file system itself: ask through platform/answer_within.h";
        } else {
            EXPECT_EQ(looks, it->second->looks) << name << " (" << it->second->why << ")";
            allowed.erase(it);
        }
    };
    for (const char* folder : {"editor", "app"}) {
        for (const auto& entry : fs::recursive_directory_iterator(src / folder)) {
            const fs::path& p = entry.path();
            if (p.extension() == ".cpp" || p.extension() == ".h") check(p);
        }
    }
    for (const char* file : kBrowsers) {
        EXPECT_TRUE(fs::exists(src / file)) << file << " is gone";
        check(src / file);
    }
    EXPECT_GT(files, 100) << "the window's code was not found under " << src;
    for (const auto& [name, a] : allowed) ADD_FAILURE() << name << " is allowed but is gone";
}

}  // namespace
