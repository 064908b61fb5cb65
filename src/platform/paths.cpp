#include "platform/paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <pwd.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_calls.h"
#include "platform/fileio.h"

namespace pix {

// ------------------------------------------------------------------ looks

Presence PresenceAfter(int error) {
    return error == ENOENT || error == ENOTDIR ? Presence::NotThere : Presence::CannotTell;
}

PathLook LookThatFailed(int error) {
    PathLook look;
    look.error = error;
    look.presence = PresenceAfter(error);
    return look;
}

std::string PathLook::Why() const { return There() ? std::string() : ErrorWords(error); }

namespace {

PathLook LookWith(const std::string& path, bool followLinks) {
    PathLook look;
    struct stat st {};
    if (path.empty()) return LookThatFailed(ENOENT);
    if ((followLinks ? sys::stat(path.c_str(), &st) : sys::lstat(path.c_str(), &st)) != 0) return LookThatFailed(errno);
    look.presence = Presence::There;
    look.kind = S_ISREG(st.st_mode)   ? PathLook::Kind::File
                : S_ISDIR(st.st_mode) ? PathLook::Kind::Folder
                : S_ISLNK(st.st_mode) ? PathLook::Kind::Link
                                      : PathLook::Kind::Other;
    look.mode = static_cast<uint32_t>(st.st_mode);
    look.size = static_cast<uint64_t>(st.st_size);
    look.device = static_cast<uint64_t>(st.st_dev);
    look.inode = static_cast<uint64_t>(st.st_ino);
    look.modified = static_cast<int64_t>(st.st_mtim.tv_sec);
    look.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_nsec);
    return look;
}

}  // namespace

PathLook LookAtPath(const std::string& path) { return LookWith(path, true); }
PathLook LookAtName(const std::string& path) { return LookWith(path, false); }

std::string ErrorWords(int error) {
    std::string text = std::strerror(error);
    // "Input/output error" -> "input/output error"; "EOF" stays.
    if (text.size() > 1 && text[0] >= 'A' && text[0] <= 'Z' && !(text[1] >= 'A' && text[1] <= 'Z'))
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

std::string CannotTellReason(const PathLook& look, const std::string& what) {
    return "the " + what + " cannot be looked at (" + (look.error ? look.Why() : std::string("no answer")) + ")";
}

std::string NothingWrittenReason(const PathLook& look) { return CannotTellReason(look) + ". Nothing was written"; }

// ------------------------------------------------------------- file tests

bool PathExists(const std::string& path) { return LookAtPath(path).There(); }

bool IsFolder(const std::string& path) { return LookAtPath(path).IsFolder(); }

bool IsRegularFile(const std::string& path) { return LookAtPath(path).IsFile(); }

bool CanOpenForReading(const std::string& path) { return WhyNotReadable(path).empty(); }

std::string WhyFolderRefuses(const std::string& folder, int mode) {
    const PathLook look = LookAtPath(folder);
    if (!look.There()) return look.Why();
    if (!look.IsFolder()) return "not a folder";
    if (sys::access(folder.c_str(), mode) != 0) return ErrorWords(errno);
    return "";
}

std::string WhyNotReadable(const std::string& path) {
    if (path.empty()) return "no file named";
    const auto lower = ErrorWords;
    // O_NONBLOCK: never hang on a FIFO; the type is checked on the open descriptor.
    int fd = sys::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return lower(errno);
    struct stat st {};
    std::string why;
    if (sys::fstat(fd, &st) != 0) why = lower(errno);
    else if (!S_ISREG(st.st_mode)) why = S_ISDIR(st.st_mode) ? "a folder, not a regular file" : "not a regular file";
    sys::close(fd);
    return why;
}

bool IsPathProtected(const std::string& path) {
    if (!LookAtPath(path).There()) return true;  // missing, or unreadable attributes
    // The writers' own test: a folder or other non-regular file, a file
    // marked read-only (also for root), or one the user cannot write.
    if (!CanReplace(path)) return true;
    std::string folder = FolderOf(path);
    if (sys::access(folder.c_str(), W_OK | X_OK) != 0) return true;
    return false;
}

namespace {

// The place a path names: absolute, its existing part resolved through its
// links, the rest taken as written with "." and ".." applied; a final link
// that leads nowhere yet is followed to where a write would create the file.
std::string ResolvedPlace(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    if (ec) return {};
    for (int hops = 0; hops < 40; ++hops) {
        fs::path resolved;
        {
            answers::RequestOut request;
            resolved = fs::weakly_canonical(p, ec);
        }
        if (ec) return p.lexically_normal().string();
        struct stat st {};
        if (sys::lstat(resolved.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return resolved.string();
        std::vector<char> buf(kPathMax + 1);
        const ssize_t n = sys::readlink(resolved.c_str(), buf.data(), buf.size() - 1);
        if (n <= 0) return resolved.string();
        const fs::path target(std::string(buf.data(), static_cast<size_t>(n)));
        p = target.is_absolute() ? target : resolved.parent_path() / target;
    }
    return p.lexically_normal().string();  // a loop of links
}

}  // namespace

bool IsSameFile(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    if (const PathLook la = LookAtPath(a), lb = LookAtPath(b); la.There() && lb.There())
        return la.device == lb.device && la.inode == lb.inode;
    const std::string ra = ResolvedPlace(a);
    return !ra.empty() && ra == ResolvedPlace(b);
}

std::string FolderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FitName(const std::string& stem, const std::string& suffix, size_t room) {
    const size_t limit = kNameMax > room ? kNameMax - room : 0;
    if (stem.size() + suffix.size() <= limit) return stem + suffix;
    size_t keep = limit > suffix.size() ? limit - suffix.size() : 0;
    // Back to the start of a character: a UTF-8 continuation byte is 10xxxxxx.
    while (keep > 0 && keep < stem.size() && (static_cast<unsigned char>(stem[keep]) & 0xC0) == 0x80) --keep;
    return stem.substr(0, keep) + suffix;
}

std::string MarkedName(const std::string& name) {
    size_t end = name.size();
    while (end > 0 && name[end - 1] == ' ') --end;
    std::string out;
    out.reserve(name.size() + 8);
    for (size_t i = 0; i < end; ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        // Marks that the fonts the windows draw with hold (DejaVu Sans draws
        // them where Liberation Sans has none): the control pictures
        // U+2400.. are in neither and would show as empty boxes.
        if (c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            out += kLineBreakMark;
        } else if (c == '\t') {
            out += kTabMark;
        } else if (c < 0x20 || c == 0x7F) {
            out += kControlMark;
        } else if (c == 0xE2 && i + 2 < end && name[i + 1] == '\x80' &&
                   (name[i + 2] == '\xA8' || name[i + 2] == '\xA9')) {
            // The line separator U+2028 breaks the line as a line feed
            // does, the paragraph separator U+2029 draws as nothing: both
            // are line breaks.
            out += kLineBreakMark;
            i += 2;
        } else {
            out += name[i];
        }
    }
    for (size_t i = end; i < name.size(); ++i) out += kEndingBlankMark;
    return out;
}

size_t CharacterCount(const std::string& text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = 0;
        const size_t len = DecodeUtf8At(text, i, cp);
        i += len ? len : 1;
        ++n;
    }
    return n;
}

namespace {

// The first `chars` characters of a text, or its last ones (never half a
// character).
std::string FirstCharacters(const std::string& text, size_t chars) {
    size_t i = 0;
    for (size_t n = 0; n < chars && i < text.size(); ++n) {
        uint32_t cp = 0;
        const size_t len = DecodeUtf8At(text, i, cp);
        i += len ? len : 1;
    }
    return text.substr(0, i);
}
std::string LastCharacters(const std::string& text, size_t chars) {
    const size_t all = CharacterCount(text);
    if (chars >= all) return text;
    return text.substr(FirstCharacters(text, all - chars).size());
}

// A name too long for the room: its start, "…" and its end (the extension
// and a little more), the start as long as it fits.
std::string CutName(const std::string& name, const std::function<bool(const std::string&)>& fits) {
    const std::string dots = "\xE2\x80\xA6";
    const size_t all = CharacterCount(name);
    const size_t dot = name.find_last_of('.');
    size_t tail = dot != std::string::npos && dot > 0 ? CharacterCount(name.substr(dot)) + 2 : 4;
    tail = std::min(tail, all / 2);
    const std::string end = LastCharacters(name, tail);
    if (!fits(dots + end)) return fits(dots) ? dots : "";
    size_t lo = 0, hi = all - tail;  // the longest start that fits, by halves
    while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        if (fits(FirstCharacters(name, mid) + dots + end)) lo = mid;
        else hi = mid - 1;
    }
    return FirstCharacters(name, lo) + dots + end;
}

}  // namespace

std::string ShownPath(const std::string& path) {
    // Room for the name whole (a name takes 255 bytes at most) and a few
    // folders beside it.
    const size_t room = std::max<size_t>(160, CharacterCount(MarkedName(NameOf(path))) + 40);
    return FitPath(path, [room](const std::string& t) { return CharacterCount(t) <= room; });
}

std::string FitPath(const std::string& path, const std::function<bool(const std::string&)>& fits) {
    const std::string shown = MarkedName(path);
    if (fits(shown)) return shown;
    // The parts between the slashes; the last one is the file's name (a
    // folder's own name when the path ends in "/", which it keeps).
    std::string body = shown, trail;
    while (body.size() > 1 && body.back() == '/') body.pop_back(), trail += '/';
    std::vector<std::string> parts;
    for (size_t at = 0;;) {
        const size_t slash = body.find('/', at);
        parts.push_back(body.substr(at, slash == std::string::npos ? std::string::npos : slash - at));
        if (slash == std::string::npos) break;
        at = slash + 1;
    }
    const std::string name = parts.back() + trail;
    parts.pop_back();
    // parts: the folders, the first "" for an absolute path (its root).
    const bool absolute = !parts.empty() && parts.front().empty();
    const size_t firstFolder = absolute ? 1 : 0;
    const size_t folders = parts.size() - firstFolder;
    auto gap = [](size_t n) {
        return "\xE2\x80\xA6" + std::to_string(n) + (n == 1 ? " folder" : " folders") + "\xE2\x80\xA6";
    };
    // `head` (the first folder or nothing), the gap for those left out, the
    // last `kept` folders and the name; more kept folders only make it
    // longer, so the first that does not fit ends the search.
    auto with = [&](bool head, size_t kept) {
        std::string t = head ? (absolute ? "/" : "") + parts[firstFolder] + "/" : std::string(absolute ? "/" : "");
        const size_t left = folders - (head ? 1 : 0) - kept;
        t += gap(left) + "/";
        for (size_t i = parts.size() - kept; i < parts.size(); ++i) t += parts[i] + "/";
        return t + name;
    };
    for (const bool head : {true, false}) {
        if (folders < (head ? 2u : 1u)) continue;
        const size_t most = folders - (head ? 1 : 0) - 1;  // at least one folder is left out
        if (!fits(with(head, 0))) continue;
        size_t kept = 0;
        while (kept < most && fits(with(head, kept + 1))) ++kept;
        return with(head, kept);
    }
    if (fits(name)) return name;
    return CutName(name, fits);
}

std::string JoinPath(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    std::string r = a;
    while (r.size() > 1 && r.back() == '/') r.pop_back();
    size_t skip = 0;
    while (skip < b.size() && b[skip] == '/') ++skip;
    if (r != "/") r += '/';
    return r + b.substr(skip);
}

std::string WithSlash(const std::string& path) {
    if (!path.empty() && path.back() == '/') return path;
    return path + "/";
}

// --------------------------------------------------------- file changes

bool RemoveFile(const std::string& path) {
    const PathLook look = LookAtName(path);
    if (!look.There() || look.IsFolder()) return false;
    return sys::unlink(path.c_str()) == 0;
}

bool RenamePath(const std::string& from, const std::string& to) {
    return !from.empty() && !to.empty() && sys::rename(from.c_str(), to.c_str()) == 0;
}

bool MakeFolder(const std::string& path, unsigned mode) {
    if (path.empty()) return false;
    if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0) return true;
    return errno == EEXIST && IsFolder(path);
}

bool MakeFolders(const std::string& path, unsigned mode) {
    if (path.empty()) return false;
    if (IsFolder(path)) return true;
    std::string parent = FolderOf(path);
    if (parent != path && parent != "." && parent != "/" && !IsFolder(parent))
        if (!MakeFolders(parent, mode)) return false;
    return MakeFolder(path, mode);
}

namespace {

// What a path that is no folder reaches, as a reason names it: "a file",
// "a device", "a named pipe", "a socket"; through a link, "a link to
// /dev/full, a device". `st` is what stat(2) said of it.
std::string WhatIsThere(const std::string& path, const struct stat& st) {
    const char* kind = S_ISREG(st.st_mode)    ? "a file"
                       : S_ISCHR(st.st_mode)  ? "a device"
                       : S_ISBLK(st.st_mode)  ? "a device"
                       : S_ISFIFO(st.st_mode) ? "a named pipe"
                       : S_ISSOCK(st.st_mode) ? "a socket"
                                              : "something else";
    struct stat own {};
    if (sys::lstat(path.c_str(), &own) != 0 || !S_ISLNK(own.st_mode)) return kind;
    char target[4096];
    const ssize_t n = sys::readlink(path.c_str(), target, sizeof target - 1);
    if (n <= 0) return std::string("a link to ") + kind;
    return "a link to " + ShownPath(std::string(target, static_cast<size_t>(n))) + ", " + kind;
}

}  // namespace

pix::Status MakeFoldersSaying(const std::string& path, unsigned mode) {
    if (path.empty()) return pix::Fail("no folder is named");
    // Each folder on the way, from the top down.
    std::string at = path.front() == '/' ? "/" : "";
    size_t from = 0;
    while (from <= path.size()) {
        size_t slash = path.find('/', from);
        if (slash == std::string::npos) slash = path.size();
        const std::string part = path.substr(from, slash - from);
        from = slash + 1;
        if (part.empty() || part == ".") continue;
        at = at.empty() || at.back() == '/' ? at + part : at + "/" + part;
        struct stat st {};
        if (sys::stat(at.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) continue;
            return pix::Fail(ShownPath(at) + " is " + WhatIsThere(at, st) + ", not a folder");
        }
        if (errno != ENOENT) return pix::Fail(ShownPath(at) + " cannot be looked at: " + std::strerror(errno));
        if (::mkdir(at.c_str(), mode) != 0 && errno != EEXIST)
            return pix::Fail(ShownPath(at) + " cannot be made: " + std::strerror(errno));
    }
    if (!IsFolder(path)) return pix::Fail(ShownPath(path) + " cannot be made");
    return {};
}

bool RemoveFolder(const std::string& path) { return !path.empty() && ::rmdir(path.c_str()) == 0; }

bool CopyFileAtomic(const std::string& from, const std::string& to) {
    std::vector<uint8_t> data;
    if (!ReadWholeFile(from, data, UINT64_MAX)) return false;
    return WriteFileAtomic(to, data).ok();
}

std::vector<std::string> ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    DIR* d = sys::opendir(folder.c_str());
    if (!d) return names;
    while (dirent* e = sys::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        names.emplace_back(e->d_name);
    }
    sys::closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

// ------------------------------------------------------ program folders

std::string ExecutableFolder() {
    std::vector<char> buf(kPathMax + 1);
    ssize_t n = sys::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return "";
    std::string exe(buf.data(), static_cast<size_t>(n));
    return FolderOf(exe);
}

std::string OsFolder() { return "/usr"; }

namespace {
std::function<std::string()>& LibraryFolderProbe() {
    static std::function<std::string()> probe;
    return probe;
}
}  // namespace

void SetLibraryFolderProbe(std::function<std::string()> probe) { LibraryFolderProbe() = std::move(probe); }

std::string SystemLibraryFolder() {
    std::string lib = LibraryFolderProbe() ? LibraryFolderProbe()() : std::string();
    while (lib.size() > 1 && lib.back() == '/') lib.pop_back();
    if (!lib.empty() && lib[0] == '/' && IsFolder(lib)) return lib;
    return IsFolder("/usr/lib") ? "/usr/lib" : "/lib";
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    struct passwd pw {};
    struct passwd* result = nullptr;
    std::vector<char> buf(16384);
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_dir)
        return result->pw_dir;
    return "";
}

namespace {

std::string XdgFolder(const char* variable, const char* fallback) {
    const char* v = std::getenv(variable);
    if (v && v[0] == '/') {
        std::string r = v;
        while (r.size() > 1 && r.back() == '/') r.pop_back();
        return r;
    }
    std::string home = HomeFolder();
    if (home.empty()) return "";
    return JoinPath(home, fallback);
}

}  // namespace

std::string XdgDataHome() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }
std::string XdgConfigHome() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }

bool IsPrivateFolder(const std::string& folder) {
    struct stat st {};
    if (folder.empty() || sys::lstat(folder.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

namespace {

// The fresh folder this process made because the usual one was unsafe: one
// per process, reused by every later call, removed when the process ends.
struct FallbackFolder {
    std::mutex lock;
    std::string path;
    pid_t owner = 0;
    bool cleanupRegistered = false;
};

FallbackFolder& Fallback() {
    static FallbackFolder* f = new FallbackFolder;  // outlives the exit handlers
    return *f;
}

void RemoveFallbackFolder() {
    FallbackFolder& f = Fallback();
    std::lock_guard<std::mutex> guard(f.lock);
    // A child made by fork() shares the name but not the folder's life.
    if (f.path.empty() || f.owner != ::getpid() || !IsPrivateFolder(f.path)) return;
    std::error_code ec;
    answers::RequestOut request;
    std::filesystem::remove_all(f.path, ec);  // links inside are removed, never followed
    f.path.clear();
}

}  // namespace

std::string PrivateTempFolder() {
    std::vector<std::string> bases;
    for (const char* var : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const char* v = std::getenv(var);
        if (v && v[0] == '/' && IsFolder(v)) bases.emplace_back(v);
    }
    bases.emplace_back("/tmp");
    return PrivateTempFolderIn(bases);
}

std::string PrivateTempFolderIn(const std::vector<std::string>& bases) {
    const std::string name = "pixolune-" + std::to_string(::getuid());
    for (const std::string& base : bases) {
        std::string dir = JoinPath(base, name);
        if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) continue;
        // A folder someone else made (or a link) under this name is not ours to use.
        if (IsPrivateFolder(dir)) return dir;
    }
    // The usual name is taken by something unsafe: a fresh, unguessable
    // folder, made once and used for the rest of the run.
    FallbackFolder& f = Fallback();
    std::lock_guard<std::mutex> guard(f.lock);
    if (!f.path.empty() && f.owner == ::getpid() && IsPrivateFolder(f.path)) return f.path;
    for (const std::string& base : bases) {
        std::string tmpl = JoinPath(base, name + "-XXXXXX");
        std::vector<char> b(tmpl.begin(), tmpl.end());
        b.push_back('\0');
        if (!::mkdtemp(b.data())) continue;
        f.path = b.data();
        f.owner = ::getpid();
        if (!f.cleanupRegistered) f.cleanupRegistered = std::atexit(RemoveFallbackFolder) == 0;
        return f.path;
    }
    return "";
}

std::string UniqueTempFile(const std::string& folder, const std::string& prefix, const std::string& suffix) {
    std::string tmpl = JoinPath(folder, prefix + "XXXXXX" + suffix);
    std::vector<char> b(tmpl.begin(), tmpl.end());
    b.push_back('\0');
    int fd = sys::mkstemps(b.data(), static_cast<int>(suffix.size()));
    if (fd < 0) return "";
    sys::close(fd);
    // The program's own scratch file: its writes replace it unasked.
    KeepAsMadeByProgram(b.data());
    return std::string(b.data());
}

// ------------------------------------------------------ user and system

std::string LoginName() {
    struct passwd pw {};
    struct passwd* result = nullptr;
    std::vector<char> buf(16384);
    if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_name)
        return result->pw_name;
    if (const char* u = std::getenv("USER")) return u;
    if (const char* u = std::getenv("LOGNAME")) return u;
    return "";
}

bool ParseMemInfo(const std::string& text, MemoryStatus& out) {
    out = MemoryStatus{};
    std::istringstream in(text);
    std::string line;
    uint64_t total = 0, avail = 0, freeMem = 0, swapTotal = 0, swapFree = 0;
    bool haveTotal = false, haveAvail = false, haveFree = false;
    while (std::getline(in, line)) {
        auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string key = line.substr(0, colon);
        unsigned long long kb = 0;
        if (std::sscanf(line.c_str() + colon + 1, "%llu", &kb) != 1) continue;
        uint64_t bytes = static_cast<uint64_t>(kb) * 1024u;
        if (key == "MemTotal") total = bytes, haveTotal = true;
        else if (key == "MemAvailable") avail = bytes, haveAvail = true;
        else if (key == "MemFree") freeMem = bytes, haveFree = true;
        else if (key == "SwapTotal") swapTotal = bytes;
        else if (key == "SwapFree") swapFree = bytes;
    }
    if (!haveTotal || total == 0 || (!haveAvail && !haveFree)) return false;
    if (!haveAvail) avail = freeMem;
    avail = std::min(avail, total);
    out.totalPhys = total;
    out.availPhys = avail;
    out.memoryLoad = static_cast<uint32_t>(((total - avail) * 100 + total / 2) / total);
    out.totalPageFile = total + swapTotal;
    out.availPageFile = avail + std::min(swapFree, swapTotal);
    struct rlimit rl {};
    uint64_t space = sizeof(void*) >= 8 ? (1ull << 47) : (1ull << 32);
    if (::getrlimit(RLIMIT_AS, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY) space = rl.rlim_cur;
    out.totalVirtual = space;
    out.availVirtual = space;
    return true;
}

bool GetMemoryStatus(MemoryStatus& out) {
    std::ifstream f("/proc/meminfo");
    if (!f) {
        out = MemoryStatus{};
        return false;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    return ParseMemInfo(ss.str(), out);
}

// ------------------------------------------------------ character sets

namespace {

// Code points of the bytes 0x80..0x9F in Windows-1252; the five unassigned
// ones keep their own value (as the C1 control of the same number).
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

int ToCp1252(uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp) return 0x80 + i;
    return -1;
}

}  // namespace

std::string Cp1252ToUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char c : bytes) {
        if (c < 0x80) out.push_back(static_cast<char>(c));
        else if (c < 0xA0) AppendUtf8(out, kHigh[c - 0x80]);
        else AppendUtf8(out, c);
    }
    return out;
}

int CodeInCp1252(uint32_t cp) { return ToCp1252(cp); }

size_t DecodeUtf8At(const std::string& text, size_t i, uint32_t& cp) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    if (i >= n) return 0;
    const unsigned char c = s[i];
    size_t len = 0;
    cp = 0;
    if (c < 0x80) cp = c, len = 1;
    else if ((c & 0xE0) == 0xC0) cp = c & 0x1F, len = 2;
    else if ((c & 0xF0) == 0xE0) cp = c & 0x0F, len = 3;
    else if ((c & 0xF8) == 0xF0) cp = c & 0x07, len = 4;
    else return 0;
    if (i + len > n) return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((s[i + k] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
        (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        return 0;
    return len;
}

bool IsUtf8(const std::string& text) {
    uint32_t cp = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t len = DecodeUtf8At(text, i, cp);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

std::string Utf8ToCp1252(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp = 0;
        const size_t len = DecodeUtf8At(utf8, i, cp);
        if (len == 0) {
            out.push_back('?');
            ++i;
            continue;
        }
        const int b = ToCp1252(cp);
        out.push_back(b < 0 ? '?' : static_cast<char>(b));
        i += len;
    }
    return out;
}

}  // namespace pix
