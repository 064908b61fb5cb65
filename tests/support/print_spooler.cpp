/*
 * Runs a throwaway CUPS daemon out of a temporary folder and reads back what its queues received.
 * Start writes the configuration, printer descriptions and backend script, spawns cupsd, waits
 * until its socket answers, and then has lpadmin add the queues. Finished jobs come back through
 * the file system: the script leaves a PDF and a text file per job, and WaitForJobs polls for the
 * text files. The folder's name and the daemon's process id are the state the methods share; Stop
 * reads from them what is left to undo, so it serves a half-finished Start as well as a full one.
 */
#include "support/print_spooler.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

// Handed to posix_spawn, so a child sees variables set in this process, CUPS_SERVER among them.
extern char** environ;

namespace pix::test {

namespace fs = std::filesystem;

namespace {

// PATH is searched first, then the system folders, because daemon tools often lie in an sbin
// folder that a user's PATH leaves out. The full path matters: posix_spawn, unlike posix_spawnp,
// does not search PATH.
std::string FindProgram(const std::string& name) {
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    path += ":/usr/sbin:/sbin:/usr/bin";
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // An empty PATH entry would otherwise give a candidate in the root folder, "/cupsd".
        if (dir.empty()) continue;
        const std::string candidate = dir + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

// The inner block closes the stream before the mode is set. The mode comes from chmod, not from
// the file's creation, so the umask does not alter it.
bool WriteFile(const std::string& path, const std::string& text, mode_t mode = 0644) {
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        if (!out) return false;
    }
    return ::chmod(path.c_str(), mode) == 0;
}

// A file that cannot be opened reads as "", the same as an empty one.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Makes a real connection instead of looking for the socket's file, since the file exists from
// bind on but a connection succeeds only once the daemon listens.
bool CanConnect(const std::string& socketPath) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The address starts zeroed and at most size - 1 bytes are copied, so the path stays
    // terminated. The path Start uses, "/tmp/pixcups-XXXXXX/cups.sock", has 29 characters.
    std::strncpy(addr.sun_path, socketPath.c_str(), sizeof addr.sun_path - 1);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

// Starts a program with arguments (no shell), its output and errors
// appended to `log`; its process id, -1 when it could not start.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& log) {
    // The pointers refer into argv's own strings, which outlive the spawn call; the closing null
    // marks the end of the list.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // Must follow the opening of descriptor 1: the actions run in the order added, and this one
    // copies the log onto the error output.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number instead of setting errno, so 0 is success.
    return rc == 0 ? pid : -1;
}

// Runs a program as Spawn does and waits for it; its exit status, -1 when
// it could not run.
int Run(const std::vector<std::string>& argv, const std::string& log) {
    const pid_t pid = Spawn(argv, log);
    if (pid < 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    // A program ended by a signal also gives -1, so a caller comparing with 0 sees a failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The printer's description: PDF is taken as it comes ("-" passes it
// through unchanged to the backend), letter and A4 paper with a quarter
// inch that does not print, one resolution, duplex; a colour device
// without a colour model of its own, so that the dialog's Color and
// Grayscale options choose.
std::string Ppd(const std::string& name, int dpi) {
    // 600 gives "600dpi", used both as the default and as the single choice, which have to match.
    const std::string res = std::to_string(dpi) + "dpi";
    // Lengths are in points, 72 to the inch, so the quarter inch is 18: Letter's printable area
    // ends at 612 - 18 = 594 and 792 - 18 = 774, A4's at 577 and 824.
    return "*PPD-Adobe: \"4.3\"\n"
           "*FormatVersion: \"4.3\"\n"
           "*FileVersion: \"1.0\"\n"
           "*LanguageVersion: English\n"
           "*LanguageEncoding: ISOLatin1\n"
           "*PCFileName: \"KEEPPDF.PPD\"\n"
           "*Manufacturer: \"Test\"\n"
           "*Product: \"(Keep PDF)\"\n"
           "*ModelName: \"" + name + "\"\n"
           "*ShortNickName: \"" + name + "\"\n"
           "*NickName: \"" + name + "\"\n"
           "*PSVersion: \"(3010.000) 0\"\n"
           "*LanguageLevel: \"3\"\n"
           "*ColorDevice: True\n"
           "*DefaultColorSpace: RGB\n"
           "*FileSystem: False\n"
           "*Throughput: \"1\"\n"
           "*LandscapeOrientation: Plus90\n"
           "*TTRasterizer: Type42\n"
           "*cupsVersion: 2.4\n"
           "*cupsManualCopies: False\n"
           "*cupsFilter2: \"application/pdf application/vnd.cups-pdf 0 -\"\n"
           "*OpenUI *PageSize/Media Size: PickOne\n"
           "*DefaultPageSize: Letter\n"
           "*PageSize Letter/US Letter: \"<</PageSize[612 792]>>setpagedevice\"\n"
           "*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
           "*CloseUI: *PageSize\n"
           "*OpenUI *PageRegion: PickOne\n"
           "*DefaultPageRegion: Letter\n"
           "*PageRegion Letter/US Letter: \"<</PageSize[612 792]>>setpagedevice\"\n"
           "*PageRegion A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
           "*CloseUI: *PageRegion\n"
           "*DefaultImageableArea: Letter\n"
           "*ImageableArea Letter/US Letter: \"18 18 594 774\"\n"
           "*ImageableArea A4/A4: \"18 18 577 824\"\n"
           "*DefaultPaperDimension: Letter\n"
           "*PaperDimension Letter/US Letter: \"612 792\"\n"
           "*PaperDimension A4/A4: \"595 842\"\n"
           "*OpenUI *Resolution/Resolution: PickOne\n"
           "*DefaultResolution: " + res + "\n"
           "*Resolution " + res + "/" + res + ": \"<</HWResolution[" + std::to_string(dpi) + " " +
           std::to_string(dpi) + "]>>setpagedevice\"\n"
           "*CloseUI: *Resolution\n"
           "*OpenUI *Duplex/2-Sided Printing: PickOne\n"
           "*DefaultDuplex: None\n"
           "*Duplex None/Off: \"<</Duplex false>>setpagedevice\"\n"
           "*Duplex DuplexNoTumble/Long Edge: \"<</Duplex true/Tumble false>>setpagedevice\"\n"
           "*Duplex DuplexTumble/Short Edge: \"<</Duplex true/Tumble true>>setpagedevice\"\n"
           "*CloseUI: *Duplex\n"
           "*DefaultFont: Courier\n"
           "*Font Courier: Standard \"(002.004S)\" Standard ROM\n";
}

// The backend: each job's document kept as job-<id>.pdf, then its copies,
// options and title as job-<id>.txt (written last: its presence says the
// job is complete).
constexpr const char* kBackend = R"(#!/bin/sh
[ $# -eq 0 ] && { echo 'direct keeppdf "Unknown" "Keep PDF"'; exit 0; }
out=${DEVICE_URI#keeppdf:}
if [ -n "$6" ]; then cp "$6" "$out/.job-$1.pdf"; else cat > "$out/.job-$1.pdf"; fi || exit 1
mv "$out/.job-$1.pdf" "$out/job-$1.pdf"
printf 'copies=%s\noptions=%s\ntitle=%s\n' "$4" "$5" "$3" > "$out/.job-$1.txt"
mv "$out/.job-$1.txt" "$out/job-$1.txt"
exit 0
)";

// libcups keeps the server it found first; where the library is already
// loaded, it is told to look at CUPS_SERVER again.
void ResetCupsServer() {
    // RTLD_NOLOAD yields a handle only when the library is already in the process; otherwise there
    // is no remembered server to drop. The handle counts as a reference, hence the dlclose.
    if (void* cups = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_NOLOAD)) {
        using SetServer = void (*)(const char*);
        if (auto set = reinterpret_cast<SetServer>(::dlsym(cups, "cupsSetServer"))) set(nullptr);
        ::dlclose(cups);
    }
}

}  // namespace

PrivatePrintSpooler::~PrivatePrintSpooler() { Stop(); }

bool PrivatePrintSpooler::Start(const std::vector<Queue>& queues, std::string* why) {
    // Callers build the reason before Stop removes the folder, so log text quoted in it can still
    // be read.
    auto fail = [&](const std::string& reason) {
        if (why) *why = reason;
        Stop();
        return false;
    };
    const std::string cupsd = FindProgram("cupsd"), lpadmin = FindProgram("lpadmin");
    if (cupsd.empty() || lpadmin.empty()) return fail("cupsd or lpadmin is not installed");
    if (::access("/usr/lib/cups/daemon/cups-exec", X_OK) != 0) return fail("/usr/lib/cups/daemon is missing");

    // A short folder: the socket's path must fit a socket address.
    char templ[] = "/tmp/pixcups-XXXXXX";
    // mkdtemp fills in the X's in place, so the name is a writable array. dir_ is set only after
    // success, so Stop removes only a folder made here.
    if (!::mkdtemp(templ)) return fail("no temporary folder");
    dir_ = templ;
    for (const char* sub : {"root", "root/ppd", "spool", "tmp", "cache", "state", "log", "bin", "bin/backend",
                            "bin/filter", "out", "ppd"})
        fs::create_directories(dir_ + "/" + sub);
    ::chmod(dir_.c_str(), 0755);
    ::chmod((dir_ + "/out").c_str(), 0777);
    std::error_code ec;
    // ServerBin points into this folder so that cupsd finds the backend written below; its own
    // helper programs are looked up there too, and the link supplies the installed ones.
    fs::create_symlink("/usr/lib/cups/daemon", dir_ + "/bin/daemon", ec);
    if (ec) return fail("cannot link the daemon's helpers");
    const std::string socket = dir_ + "/cups.sock";
    const std::string conf = dir_ + "/cupsd.conf", files = dir_ + "/cups-files.conf";
    // Listens on the socket alone, with no network port. No authentication is asked for, so
    // lpadmin can add queues without a password, and a failed job is aborted instead of retried.
    bool ok = WriteFile(conf,
                        "Listen " + socket + "\n"
                        "Browsing Off\n"
                        "LogLevel info\n"
                        "WebInterface No\n"
                        "DefaultAuthType None\n"
                        "JobRetryLimit 0\n"
                        "ErrorPolicy abort-job\n"
                        "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                        "<Policy default>\n"
                        "  JobPrivateAccess all\n  JobPrivateValues none\n"
                        "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
                        "  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                        "</Policy>\n");
    // Each path lies below dir_, so the system's own spool and logs are not used and removing the
    // folder clears them.
    ok = ok && WriteFile(files,
                         "ServerRoot " + dir_ + "/root\n"
                         "RequestRoot " + dir_ + "/spool\n"
                         "TempDir " + dir_ + "/tmp\n"
                         "CacheDir " + dir_ + "/cache\n"
                         "StateDir " + dir_ + "/state\n"
                         "ServerBin " + dir_ + "/bin\n"
                         "AccessLog " + dir_ + "/log/access_log\n"
                         "ErrorLog " + dir_ + "/log/error_log\n"
                         "PageLog " + dir_ + "/log/page_log\n");
    // Run as the user who starts it (mode 0700 keeps the daemon from
    // handing the backend to an unprivileged user).
    ok = ok && WriteFile(dir_ + "/bin/backend/keeppdf", kBackend, 0700);
    // The queue's name also becomes a file name here, so it must not hold a slash.
    for (const Queue& q : queues) ok = ok && WriteFile(dir_ + "/ppd/" + q.name + ".ppd", Ppd(q.name, q.dpi));
    if (!ok) return fail("cannot write the daemon's files");

    // -f keeps cupsd in the foreground, so this process id is the daemon's own, the one to watch
    // and later to signal.
    const pid_t pid = Spawn({cupsd, "-f", "-c", conf, "-s", files}, dir_ + "/log/cupsd.out");
    if (pid < 0) return fail("cupsd could not be started");
    pid_ = pid;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!CanConnect(socket)) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // waitpid has already collected the process, so Stop must not signal an id that may
            // since belong to another.
            pid_ = -1;
            return fail("cupsd ended at once: " + Log());
        }
        if (std::chrono::steady_clock::now() > until) return fail("cupsd did not open its socket: " + Log());
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::setenv("CUPS_SERVER", socket.c_str(), 1);
    // Comes after the variable is set, since the library reads it anew. The lpadmin runs below
    // inherit the variable and so reach this daemon.
    ResetCupsServer();
    const std::string log = dir_ + "/log/lpadmin.out";
    // -E after -p enables the queue and lets it accept jobs; placed before -p it would ask for
    // encryption. The backend strips "keeppdf:" from the address to get its output folder.
    for (const Queue& q : queues)
        if (Run({lpadmin, "-p", q.name, "-E", "-v", "keeppdf:" + dir_ + "/out", "-P", dir_ + "/ppd/" + q.name + ".ppd"},
                log) != 0)
            return fail("lpadmin could not add " + q.name + ": " + ReadFile(log));
    if (!queues.empty() && Run({lpadmin, "-d", queues.front().name}, log) != 0)
        return fail("lpadmin could not set the default: " + ReadFile(log));
    return true;
}

// May be called repeatedly, as the destructor does after an explicit call. The daemon is ended
// before the folder goes, because it still writes there.
void PrivatePrintSpooler::Stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int status = 0;
        // 0 means still running. After ten seconds SIGKILL follows, and the blocking waitpid then
        // collects the process.
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        pid_ = -1;
        ::unsetenv("CUPS_SERVER");
        ResetCupsServer();
    }
    if (!dir_.empty()) {
        std::error_code ec;
        // The error_code form does not throw on a failed removal, which matters because the
        // destructor comes through here.
        fs::remove_all(dir_, ec);
        dir_.clear();
    }
}

std::vector<PrivatePrintSpooler::Job> PrivatePrintSpooler::WaitForJobs(size_t count, double seconds) const {
    std::vector<Job> jobs;
    // Multiplying before the cast keeps fractions: 0.5 seconds gives 500 milliseconds.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    for (;;) {
        // Each round reads the folder afresh, so jobs found earlier must not be counted twice.
        jobs.clear();
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir_ + "/out", ec)) {
            const std::string name = e.path().filename().string();
            // The backend's unfinished files start with a dot, as in ".job-7.txt", and fail the
            // prefix test; the PDFs fail the extension test.
            if (name.rfind("job-", 0) != 0 || e.path().extension() != ".txt") continue;
            Job job;
            // Skips the four characters of "job-"; atoi stops at the dot, so "job-7.txt" gives 7.
            job.id = std::atoi(name.c_str() + 4);
            job.pdf = dir_ + "/out/job-" + std::to_string(job.id) + ".pdf";
            std::stringstream lines(ReadFile(e.path().string()));
            std::string line;
            while (std::getline(lines, line)) {
                if (line.rfind("copies=", 0) == 0) job.copies = std::atoi(line.c_str() + 7);
                if (line.rfind("options=", 0) == 0) job.options = line.substr(8);
                if (line.rfind("title=", 0) == 0) job.title = line.substr(6);
            }
            jobs.push_back(job);
        }
        // Tested after the scan, so even a wait of 0 seconds looks once. More than `count` jobs
        // may be returned.
        if (jobs.size() >= count || std::chrono::steady_clock::now() > until) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Folder order is unspecified, and comparing numbers puts job 10 after job 9, which names
    // would not.
    std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.id < b.id; });
    return jobs;
}

// Must be read before Stop, which clears the folder's name and leaves "" here.
std::string PrivatePrintSpooler::Log() const {
    if (dir_.empty()) return "";
    return ReadFile(dir_ + "/log/cupsd.out") + ReadFile(dir_ + "/log/error_log");
}

// Matches the name with its "=" at the start of a word, and the first match wins: "sides" in
// "media=A4 sides=one-sided" gives "one-sided". Words end at white space.
std::string JobOption(const std::string& options, const std::string& name) {
    std::stringstream words(options);
    std::string word;
    while (words >> word)
        if (word.rfind(name + "=", 0) == 0) return word.substr(name.size() + 1);
    return "";
}

}  // namespace pix::test
