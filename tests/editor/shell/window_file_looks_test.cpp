// The main window and its dialogs (and the browsers of the extractor and
// the animated-cursor assembler) reach the file system only through the
// layer that keeps the time limit (platform/answer_within.h), so that no
// look at a file (its attributes, whether it is there, what it holds, a
// folder's use) holds the window's thread on a file system that does not
// answer. This reads the window's code: every direct look at a file
// outside that layer fails here, but in the files listed below, each for
// the reason it gives and with the number of looks it holds (a new look
// there fails too, until it is taken through the layer or its reason is
// said here). A second scan reads the whole program, the platform layer
// included, for looks that take a failure for "no".
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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
    {"editor/files/multi_rewrite.cpp", 1, "the look of a rewrite whose read failed, inside its question"},
    {"editor/files/icon_save.cpp", 2, "LookAtFile and CanWrite, asked within the limit by the roads"},
    {"editor/files/frmPixolune_save.cpp", 2, "inside Ctrl+S's question"},
    {"editor/colour/inquiry_report.cpp", 2, "inside the Properties question"},
    {"editor/files/icons_list.cpp", 3, "FolderEntries, asked within the limit by the Icons List"},
    {"editor/ani/ani_save.cpp", 3, "inside the animated cursor's save question about its target"},
    {"app/named_file.cpp", 3, "LookAtNamedFile's question about a file the user names"},
    {"app/dialog_places.cpp", 6, "Usable and the proposed name, asked by UsableWithin and ProposeFor"},
    {"app/existing_files.cpp", 1, "LookAtNames, asked folder by folder by AskBeforeWritingFiles"},
    {"app/main_window_services.cpp", 2, "IsHeldFile for callers that looked already; the name compared as text"},
    {"extract/frmWyExtract.cpp", 2, "inside the questions about a drive chosen and the file chosen for the scan"},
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
    // The open dialog's preview looks at its file on a thread of its own,
    // as a question of the layer (its clock, its file's key), which the
    // panel's timer watches within the limit: the window never waits.
    {"app/frmWyDialogEx.cpp", 1, "the preview's look, in its own question on its own thread"},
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


// ------------------------------------------------------------------------
// A look has three answers: there, not there (no such file, or a part of
// the path that is no folder) and cannot tell (any other error, with its
// reason: platform/paths.h, LookAtPath). A look whose answer is only yes or
// no, a failure folded into "no", is made by the yes-or-no helpers below
// anywhere in the program, and by the system's own looks in the platform
// layer that every other layer asks. Each place that still makes one is
// listed here with the reason why its "no" writes, replaces or deletes
// nothing and tells the user nothing untrue, and with the number of such
// looks it holds: a new one fails here until it takes the three answers or
// its reason is said.

const char* const kYesOrNoHelpers =
    "PathExists|IsFolder|IsRegularFile|CanOpenForReading|FileExists|DirExists|FileSizeOf|IsPathProtected|"
    "IsFileProtected|GetShortPath|MadeByProgram|IsSameFile|ListFolder";
// A call of one (not a member of a look: `look.IsFolder()`).
const std::regex kYesOrNo(std::string(R"((^|[^.>\w])(pix::|basWyMain::|basWyPublic::)?()") + kYesOrNoHelpers + R"()\()");
// Their definitions and declarations are no calls.
const std::regex kDefinition(std::string(R"(^\s*(?!return\b)[\w:<>]+\s+(\w+::)*()") + kYesOrNoHelpers + R"()\()");
// The system's looks.
const std::regex kSystemLook(
    R"(::stat\(|::lstat\(|::fstat\(|::access\(|opendir\(|realpath\(|::readlink\(|QFileInfo|QFile::exists|\bQDir\b|)"
    R"(std::filesystem::|\bfs::)");

const Allowed kYesOrNoAllowed[] = {
    {"main.cpp", 1, "a test run's flag file that closes the about box: a no keeps it open"},
    {"editor/shell/settings_file.cpp", 3,
     "the program's own settings: one that cannot be looked at shows no history; the damaged copy's name goes to "
     "the atomic writer, which stops on a look that cannot tell"},
    {"editor/files/frmPixolune_extract.cpp", 2, "the scratch file an extractor hands back: a no loads nothing"},
    {"editor/files/frmPixolune_file.cpp", 1, "the scratch file the manager hands back: a no loads nothing"},
    {"editor/files/icon_open.cpp", 1, "only a file of 0 bytes is called empty"},
    {"editor/files/icons_list.cpp", 3,
     "the Icons List shows what it can read (a caption, a folder's entries, the desktop folder); it writes nothing"},
    {"editor/ani/ani_save.cpp", 1, "read-only only for a file the look found there (an error: protected)"},
    {"editor/colour/inquiry_report.cpp", 1, "a file found there that does not open has no size line"},
    {"bitmap/basWyGDIProc.cpp", 1, "only a file of 0 bytes is called empty"},
    {"bitmap/basWyGDIProc_png.cpp", 1, "the PNG inspector reads nothing of a file it cannot size; the decoder says why"},
    {"bitmap/basWyMain.cpp", 3,
     "the copy's folder check (the writer refuses a folder and a look that cannot tell); DeleteFileIfWritable deletes "
     "nothing and answers false on a look that cannot tell"},
    {"bitmap/clsWyDIB_bmpread.cpp", 1, "a bitmap file that cannot be looked at is not read; the caller says so"},
    {"extract/folder_icon.cpp", 3,
     "a desktop-entry file that cannot be looked at names no icon; a theme's folder that cannot be listed holds "
     "no icon of it"},
    {"extract/icon_theme.cpp", 1,
     "a theme's folder that cannot be listed holds no icon: none is drawn from it, and nothing is written"},
    {"extract/frmWyExtract_output.cpp", 1, "a scratch file in the program's own folder"},
    {"extract/frmWyLibExt_items.cpp", 1, "a scratch file in the program's own folder"},
    {"extract/item_lines.cpp", 2,
     "the read-only refusal; a name whose look fails goes to the writer, which stops on it and says why"},
    {"extract/user_file.cpp", 2,
     "the read-only refusal; a name whose look fails goes to the writer, which stops on it and says why"},
    {"app/clsWyRC4.cpp", 3, "the program's own memo files"},
    {"app/dialog_places.cpp", 5, "where a dialog starts and the name it proposes: what cannot be looked at is not proposed"},
    {"app/existing_files.cpp", 1,
     "FindExistingFiles's own look for callers that bring none; the commands' road looks with three answers"},
    {"app/frmWyAbout.cpp", 1, "the program's own memo file"},
    {"app/named_file.cpp", 1, "whether a file the look found there opens"},
    {"app/preview_loader.cpp", 3, "the preview's date, size and GIF limit of a file it has just read"},
    {"multiitem/frmWyIconMultiNew.cpp", 3, "the scratch file; read-only only for a file the look found there"},
    {"multiitem/frmWyIconMulti_pick.cpp", 1, "the scratch file"},
    {"multiitem/frmWyIconMulti_save.cpp", 2,
     "the source guard: a look that fails compares the places by name, and the writer's own look stops a write over "
     "a file it cannot look at"},
    {"multiitem/gen_multi.cpp", 2,
     "the source guard: a look that fails compares the places by name, and the writer's own look stops a write over "
     "a file it cannot look at"},
    {"multiitem/item_edit.cpp", 1, "only a file that opens and holds 0 bytes is called empty; else the read's reason"},
    {"codecs/clsWyEMF.cpp", 1, "only a size that was read is called too large"},
    {"iconfile/clsWyICO.cpp", 2, "a file that cannot be opened says why; nothing is read from it"},
    {"iconfile/frmWyHeaderDiff.cpp", 1, "only a size that was read is said"},
    {"tools/incoming_image.cpp", 2, "a file that cannot be opened says why; only a file of 0 bytes is called empty"},
    {"animation/ani_assemble.cpp", 4,
     "a cursor that cannot be opened says why; a frame's file too large to read is said so only when its size was "
     "read; the entries compared by place; read-only only for a file the look found there"},
    {"animation/clsWyCurANI.cpp", 1, "a file that cannot be opened says why, unless nothing is there"},
    {"animation/frmWyAniExtract.cpp", 5,
     "the read-only refusal (a name whose look fails goes to the writer, which stops on it); scratch frames; the "
     "source guard"},
    {"animation/frmWySaveGIF.cpp", 2, "the read-only refusal (a name whose look fails goes to the writer, which stops on it)"},
    {"platform/answer_within.cpp", 1, "SameFilesWithin: a look that fails compares the places by name"},
    {"platform/fileio.cpp", 1, "MadeByProgram: a look that fails is no scratch file of the program's, so the write asks"},
    {"platform/paths.cpp", 7,
     "MakeFolder(s) of the program's folders (nothing made over one that cannot be looked at), the system's library "
     "folder and the bases of the temporary folder"},
    {"platform/qt/single_instance.cpp", 1, "the program's own lock folder"},
};

const Allowed kSystemLooksAllowed[] = {
    {"platform/paths.cpp", 19,
     "LookAtPath and LookAtName (the three answers); WhyNotReadable's look at the file it opened and WhyFolderRefuses' at a folder (their errors said); "
     "IsPathProtected's look at the folder (an error: protected); IsSameFile's places (links resolved by name); "
     "MakeFoldersSaying (only ENOENT makes a folder; a link where a folder is wanted is named with its target); "
     "ListFolder for the Icons List; the program's own executable and private folders"},
    {"platform/fileio.cpp", 10,
     "the open file's own attributes (the error said, or a size of 0 that reads nothing); CanReplace (only ENOENT "
     "may be written); the link a write goes through, the old file's owner and mode (a look that cannot tell stops "
     "the write); the scratch files' record (an error: not the program's, so asked about); a batch's folders (an "
     "error: each file flushed on its own)"},
    {"platform/file_calls.h", 9,
     "the system's calls themselves, each timed as a request to the file system: each gives the call's own answer "
     "and errno unchanged, and decides nothing"},
    {"platform/fingerprint.cpp", 1, "StateOfFile: a look that cannot tell is no state"},
    {"platform/ini.cpp", 2, "the settings file: only ENOENT starts it afresh; its read cache (an error reads it again)"},
    {"platform/answer_within.cpp", 1, "ListFolderWithin: a folder that cannot be listed keeps its error"},
};

// The looks of `pattern` in a source file, comments and includes left out;
// `definitions` lines are skipped.
int MatchesIn(const fs::path& file, const std::regex& pattern, const std::regex* definitions = nullptr) {
    std::ifstream in(file);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        const size_t comment = line.find("//");
        if (comment != std::string::npos) line.resize(comment);
        if (line.rfind("#include", 0) == 0) continue;
        if (definitions && std::regex_search(line, *definitions)) continue;
        n += static_cast<int>(std::distance(std::sregex_iterator(line.begin(), line.end(), pattern), std::sregex_iterator()));
    }
    return n;
}

// Every file under `folder` of src/ against `allowedList`.
void CheckAgainst(const char* folder, const Allowed* allowedList, size_t count,
                  const std::function<int(const fs::path&)>& looksIn, const char* what) {
    const fs::path src = fs::path(PIX_SOURCE_DIR) / "src";
    std::map<std::string, const Allowed*> allowed;
    for (size_t i = 0; i < count; ++i) allowed[allowedList[i].file] = &allowedList[i];
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src / folder)) {
        const fs::path& p = entry.path();
        if (p.extension() != ".cpp" && p.extension() != ".h") continue;
        ++files;
        const std::string name = fs::relative(p, src).generic_string();
        const int looks = looksIn(p);
        const auto it = allowed.find(name);
        if (it == allowed.end()) {
            EXPECT_EQ(looks, 0) << name << " " << what;
        } else {
            EXPECT_EQ(looks, it->second->looks) << name << " (" << it->second->why << ")";
            allowed.erase(it);
        }
    }
    EXPECT_GT(files, 10) << "no sources under " << (src / folder);
    for (const auto& [name, a] : allowed) ADD_FAILURE() << name << " is allowed but is gone";
}

// ------------------------------------------------------------------------
// Every folder of the program reaches a file only through the file layer
// (platform/file_calls.h, whose calls are timed as requests of the question
// they answer, and the helpers of platform/ built on them): a raw system
// call, a stream of the standard library, a std::filesystem look or Qt's
// own file access anywhere else fails here, unless its place is listed
// below with the reason why it reaches no file of the user's (the
// program's own files, the kernel's tables, a name handled as text) and
// with the number of such calls it holds.

// Calls that reach a file system, not through the layer: the system's own
// (`::read(`, not `sys::read(`), the C library's, the standard library's
// streams and file system, and Qt's file classes.
const std::regex kRawAccess(
    R"((^|[^\w:])::(open|openat|read|pread|write|pwrite|stat|lstat|fstat|access|readlink|rename|unlink|mkdir|)"
    R"(rmdir|truncate|ftruncate|opendir|readdir|closedir|realpath|fopen|mkstemp|mkstemps|fsync|syncfs|chmod|)"
    R"(fchmod|chown|fchown|utimensat|symlink|link|mkfifo|statvfs)\(|(^|[^\w:.>])(fopen|freopen|opendir|realpath)\(|)"
    R"(std::fopen\(|std::(i|o)?fstream|std::filesystem::|\bfs::|\bQFile\b|QFileInfo|\bQDir\b|QSaveFile|)"
    R"(QDirIterator|QTemporaryFile|QLockFile|QStorageInfo)");

const Allowed kRawAccessAllowed[] = {
    {"platform/file_calls.h", 23, "the layer's own calls: each is timed as a request and gives the call's answer"},
    {"platform/file_request.h", 2, "the kernel's table of a thread's state (/proc/self/task), which never waits"},
    {"platform/paths.cpp", 11,
     "IsSameFile's places resolved by name (links read through the layer); the program's own folders made and "
     "removed (its data, lock and private temporary folders); the kernel's /proc/meminfo"},
    {"platform/qt/single_instance.cpp", 4, "the program's own lock file, socket and watch of its folder"},
    {"bitmap/clsWyDIB_core.cpp", 1, "the name of the system's temporary folder ($TMPDIR, else /tmp)"},
    {"app/main_window_services.cpp", 2, "two names compared as text (lexically), with no look"},
    {"app/basWyMain_start.cpp", 2, "the working folder of the start, asked of the process, not of a file system"},
    {"app/frmDirDialog.cpp", 1, "the kernel's table of mounts, /proc/mounts"},
    {"main.cpp", 1, "a test run's flag file in the program's own folder, that closes the about box"},
};

TEST(WindowFileLooks, EveryFolderReachesFilesOnlyThroughTheLayer) {
    CheckAgainst(
        "", kRawAccessAllowed, std::size(kRawAccessAllowed),
        [](const fs::path& p) { return MatchesIn(p, kRawAccess); },
        "reaches a file system without the file layer: use platform/file_calls.h (pix::sys::*) or the helpers "
        "of platform/paths.h and platform/fileio.h, asked within the limit (platform/answer_within.h)");
}

TEST(WindowFileLooks, NoLookTakesAFailureForNo) {
    CheckAgainst(
        "", kYesOrNoAllowed, std::size(kYesOrNoAllowed),
        [](const fs::path& p) { return MatchesIn(p, kYesOrNo, &kDefinition); },
        "takes a failed look for \"no\": look with pix::LookAtPath (three answers), or say here why its no is harmless");
    CheckAgainst(
        "platform", kSystemLooksAllowed, std::size(kSystemLooksAllowed),
        [](const fs::path& p) { return MatchesIn(p, kSystemLook); },
        "looks at the file system itself: take the three answers of pix::LookAtPath, or say here why not");
}

}  // namespace
