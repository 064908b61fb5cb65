/*
 * Works out the folder and the name a file dialog starts with, from the caller's request, the
 * folders remembered by kind of file and the home folder. ProposeFor takes the wanted folder from
 * the request, has Places::FolderFor test it and the latest remembered one through UsableWithin,
 * and then fits the name to the folder that won. Places orders its uses with a counter, not with
 * the time of day: Remember stamps a use, and Kept and Restore carry the order from run to run,
 * not the stamps. Its keys are compared as they are, so callers pass kinds as KindsOfFilter and
 * KindOfPath make them: lower case, without the dot.
 */
#include "app/dialog_places.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/file_calls.h"
#include "platform/paths.h"
#include "platform/vb.h"

namespace pix::dialogs {

namespace {

// The path with its links resolved when it exists, else as written.
std::string Resolved(const std::string& path) {
    char buf[PATH_MAX];
    if (pix::sys::realpath(path.c_str(), buf)) return buf;
    return path;
}

// The "/" after the root keeps "/usrlocal" out of "/usr". The size test must come first, so that
// path[root.size()] is a character of the path. A root of "/" would match only itself.
bool Within(const std::string& path, const std::string& root) {
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                            path[root.size()] == '/');
}

}  // namespace

bool IsSystemFolder(const std::string& folder) {
    // Links are resolved before the comparison, so a link in the home folder that leads to /usr
    // counts as a system folder.
    const std::string p = Resolved(folder);
    if (p == "/") return true;
    // Asked before the table, which holds "/run": "/run/media/u/disk" leaves here, while
    // "/run/user" goes on and is refused.
    if (Within(p, "/run/media")) return false;
    static const char* const kTrees[] = {"/usr", "/etc",  "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32",
                                         "/boot", "/dev", "/proc", "/sys", "/run", "/var", "/opt", "/srv", "/snap"};
    return std::any_of(std::begin(kTrees), std::end(kTrees), [&](const char* t) { return Within(p, t); });
}

bool Usable(const std::string& folder, const OwnFolders& own, bool qtShown) {
    if (folder.empty() || folder[0] != '/' || !pix::IsFolder(folder)) return false;
    if (qtShown && !pix::IsUtf8(folder)) return false;
    // Making a file in a folder takes the right to search it as well as to write to it, hence both
    // bits. An empty reason means no refusal.
    if (!pix::WhyFolderRefuses(folder, W_OK | X_OK).empty()) return false;
    if (IsSystemFolder(folder)) return false;
    return !pix::IsSameFile(folder, own.settings) && !pix::IsSameFile(folder, own.temp) &&
           !pix::IsSameFile(folder, own.program);
}

std::vector<pix::Known<bool>> UsableWithin(const std::vector<std::string>& folders, const OwnFolders& own,
                                           bool qtShown) {
    std::vector<pix::FileQuestion<bool>> questions;
    // The question holds copies, because it runs on another thread and may outlast this call when
    // the limit passes. Questions keep the order of `folders`: FolderFor matches answers to its
    // candidates by index.
    for (const std::string& folder : folders)
        questions.push_back({folder, [folder, own, qtShown] { return Usable(folder, own, qtShown); }});
    return pix::AnswersWithin(std::move(questions));
}

std::vector<std::string> KindsOfFilter(const std::vector<std::pair<std::string, std::string>>& filters) {
    std::vector<std::string> out;
    for (const auto& [description, patterns] : filters) {
        size_t start = 0;
        // For "*.ico;*.cur" the passes take 0 to 5 and 6 to 11; start is then 12, past the size of
        // 11, and the loop ends. An empty string gets one pass, which finds no dot.
        while (start <= patterns.size()) {
            size_t end = patterns.find(';', start);
            if (end == std::string::npos) end = patterns.size();
            const std::string p = patterns.substr(start, end - start);
            const size_t dot = p.rfind('.');
            if (dot != std::string::npos && p.compare(0, 2, "*.") == 0) {
                // The part after the last dot, as in KindOfPath, so that "*.tar.gz" and "a.tar.gz"
                // both give "gz".
                const std::string kind = vb::LCase(p.substr(dot + 1));
                if (!kind.empty() && kind != "*" && std::find(out.begin(), out.end(), kind) == out.end())
                    out.push_back(kind);
            }
            start = end + 1;
        }
    }
    return out;
}

std::string KindOfPath(const std::string& path) {
    const std::string name = pix::NameOf(path);
    const size_t dot = name.rfind('.');
    // A dot that begins or ends the name makes no kind: ".ico" and "dot." give "", "a.ICO" gives
    // "ico".
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return "";
    return vb::LCase(name.substr(dot + 1));
}

std::string Places::FolderFor(const std::vector<std::string>& kinds, const std::string& wanted,
                              const OwnFolders& own, bool qtShown, const std::string& home) const {
    const Use* best = nullptr;
    if (kinds.empty()) {
        best = &any_;
    } else {
        // The latest use among the kinds wins: with "ico" stamped 3 and "cur" stamped 7, the
        // folder of "cur". Equal stamps come from one Remember call and so name the same folder.
        for (const std::string& k : kinds) {
            const auto it = last_.find(k);
            if (it != last_.end() && (!best || it->second.when > best->when)) best = &it->second;
        }
    }
    // The folders are looked at only now, when a dialog would open there.
    std::vector<std::string> candidates;
    if (!wanted.empty()) candidates.push_back(wanted);
    if (best && best->when > 0 && !best->folder.empty()) candidates.push_back(best->folder);
    const std::vector<pix::Known<bool>> usable = UsableWithin(candidates, own, qtShown);
    // Candidates stand in order of preference, and a folder that gave no answer counts as not
    // usable. `home` is returned untested.
    for (size_t i = 0; i < candidates.size(); ++i)
        if (usable[i].IsKnown() && usable[i].Value()) return candidates[i];
    return home;
}

void Places::Remember(const std::vector<std::string>& kinds, const std::string& folder, const std::string& ownKind) {
    if (folder.empty()) return;
    // Counted up before use, so the first stamp is 1 and 0 keeps meaning "never used", which
    // FolderFor and Kept test for.
    const Use use{folder, ++clock_};
    for (const std::string& k : kinds)
        if (!k.empty()) last_[k] = use;
    if (!ownKind.empty()) last_[ownKind] = use;
    any_ = use;
}

void Places::Forget() {
    last_.clear();
    any_ = {};
    // The counter may restart only because every stamp is dropped with it; a stamp left over would
    // outrank newer uses.
    clock_ = 0;
}

std::vector<KeptFolder> Places::Kept() const {
    std::vector<std::pair<uint64_t, KeptFolder>> uses;
    for (const auto& [kind, use] : last_) uses.push_back({use.when, {kind, use.folder}});
    // Kinds remembered by one call share a stamp; the stable sort leaves them in the map's order,
    // so the list comes out the same each time.
    std::stable_sort(uses.begin(), uses.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<KeptFolder> out;
    for (auto& [when, kept] : uses) out.push_back(std::move(kept));
    if (any_.when > 0) out.push_back({"", any_.folder});
    return out;
}

std::vector<std::string> Places::Folders() const {
    std::vector<std::string> out;
    const std::vector<KeptFolder> kept = Kept();
    // Read from the end, so a folder used for several kinds keeps its latest place: /a, /b, /b
    // gives /b, /a.
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        if (!it->folder.empty() && std::find(out.begin(), out.end(), it->folder) == out.end())
            out.push_back(it->folder);
    return out;
}

void Places::Restore(const std::vector<KeptFolder>& kept) {
    Forget();
    for (const KeptFolder& k : kept) {
        if (k.folder.empty()) continue;
        // Stamps are dealt out anew by position: uses once stamped 4, 4 and 9 become 1, 2 and 3.
        const Use use{k.folder, ++clock_};
        if (k.kind.empty()) any_ = use;
        else last_[k.kind] = use;
    }
}

// The size is tested first because front() and back() need a character to read.
bool IsPlaceholder(const std::string& name) { return name.size() >= 2 && name.front() == '(' && name.back() == ')'; }

std::string BaseNameOf(const std::string& source) {
    if (IsPlaceholder(source)) return "";
    const std::string name = pix::NameOf(source);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string WantedFolder(const std::string& initialDir, const std::string& fileName) {
    if (!initialDir.empty()) return initialDir;
    if (fileName.find('/') == std::string::npos) return "";
    return pix::FolderOf(fileName);
}

Proposal ProposeFor(const Places& places, const std::vector<std::string>& kinds, const std::string& initialDir,
                    const std::string& fileName, bool mustExist, const OwnFolders& own, bool qtShown,
                    const std::string& home) {
    const std::string wanted = WantedFolder(initialDir, fileName);
    Proposal p;
    p.folder = places.FolderFor(kinds, wanted, own, qtShown, home);
    p.name = fileName.find('/') == std::string::npos ? fileName : pix::NameOf(fileName);
    // An open dialog names only a file that is there in the folder it shows
    // (not known: not named).
    if (mustExist && !p.name.empty()) {
        // Tested in the folder proposed, not the one asked for: when "/a/x.ico" is wanted but /a
        // is not usable, the name stays only if the folder chosen instead holds an x.ico.
        const std::string file = pix::JoinPath(p.folder, p.name);
        const pix::Known<bool> there = pix::AnswerWithin<bool>({file, [file] { return pix::IsRegularFile(file); }});
        if (!there.IsKnown() || !there.Value()) p.name.clear();
    }
    return p;
}

std::string ExtensionOfFilter(const std::vector<std::pair<std::string, std::string>>& filters, int index) {
    if (index < 1 || static_cast<size_t>(index) > filters.size()) return "";
    const std::string& patterns = filters[static_cast<size_t>(index) - 1].second;
    const std::string first = patterns.substr(0, patterns.find(';'));
    if (first.size() < 3 || first.compare(0, 2, "*.") != 0) return "";
    // All that follows "*." is taken, so "*.tar.gz" gives "tar.gz" here, though its kind is "gz".
    const std::string ext = first.substr(2);
    return ext.find_first_of("*?") == std::string::npos ? ext : "";
}

bool TypedWithoutExtension(const std::string& name) { return !name.empty() && name.find('.') == std::string::npos; }

std::string FittedProposal(const std::string& name) {
    const std::string kind = KindOfPath(name);
    if (kind.empty()) return pix::FitName(name, "");
    // The extension is cut from the name itself with its dot, not taken from `kind`, which is
    // lower case: "A.ICO" is fitted as "A" and ".ICO".
    const size_t dot = name.rfind('.');
    return pix::FitName(name.substr(0, dot), name.substr(dot));
}

std::string OwnNameProposal(const std::string& path) { return IsPlaceholder(path) ? "" : pix::NameOf(path); }

std::string ShowableName(const std::string& name) {
    if (pix::IsUtf8(name)) return name;
    std::string out;
    // Valid UTF-8 sequences are copied whole and only the bytes between them converted: a lone E9
    // becomes C3 A9. Both branches move `i` on, so the loop ends.
    for (size_t i = 0; i < name.size();) {
        uint32_t cp = 0;
        const size_t n = pix::DecodeUtf8At(name, i, cp);
        if (n > 0) {
            out.append(name, i, n);
            i += n;
        } else {
            out += pix::Cp1252ToUtf8(name.substr(i, 1));
            ++i;
        }
    }
    return out;
}

}  // namespace pix::dialogs
