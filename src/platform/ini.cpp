#include "platform/ini.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdint>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <time.h>
#include <unordered_map>

#include "platform/file_calls.h"
#include "platform/fileio.h"
#include "platform/vb.h"

namespace pix {

namespace {

// The settings files are the program's own: no replace question.
AtomicWriteOptions OwnFile() {
    AtomicWriteOptions o;
    o.programsOwn = true;
    return o;
}

// INI files are small; anything larger is not one of ours.
constexpr uint64_t kMaxIniBytes = 16u << 20;

// A file's text, read once. Lines are looked at in place (one at a time,
// never one string each), so a file of many short lines costs no more than
// its own size.
struct IniText {
    std::string data;
    size_t start = 0;  // after a byte-order mark
    bool crlf = false;
    bool bom = false;
};

enum class LoadResult { Read, Missing, Unreadable };

std::string_view TrimBlanks(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

LoadResult Load(const std::string& file, IniText& t, std::string* why = nullptr) {
    std::vector<uint8_t> data;
    if (Status read = ReadFileBytes(file, data, kMaxIniBytes); !read) {
        // Only a file that is not there may be started afresh; one that is
        // there but cannot be read (too large, no permission, a pipe) must
        // not be replaced by a file holding only the new key.
        struct stat st {};
        if (pix::sys::stat(file.c_str(), &st) != 0 && errno == ENOENT) return LoadResult::Missing;
        if (why) *why = read.reason();
        return LoadResult::Unreadable;
    }
    // One copy of the bytes (an element-wise assign from the vector's
    // iterators costs more than reading the file).
    t.data.assign(reinterpret_cast<const char*>(data.data()), data.size());
    std::vector<uint8_t>().swap(data);
    if (t.data.compare(0, 3, "\xEF\xBB\xBF") == 0) t.bom = true, t.start = 3;
    // A line that ends in CR LF (or a last line that ends in CR) makes the file a CR LF file.
    for (size_t i = t.data.find('\r', t.start); i != std::string::npos; i = t.data.find('\r', i + 1)) {
        if (i + 1 == t.data.size() || t.data[i + 1] == '\n') {
            t.crlf = true;
            break;
        }
    }
    return LoadResult::Read;
}

// Calls f(index, line) for every line (without its line end) until f answers false.
template <typename F>
void ForEachLine(const IniText& t, F&& f) {
    const std::string& s = t.data;
    size_t i = t.start, index = 0;
    while (i < s.size()) {
        size_t nl = s.find('\n', i);
        size_t end = nl == std::string::npos ? s.size() : nl;
        std::string_view line(s.data() + i, end - i);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!f(index++, line)) return;
        if (nl == std::string::npos) break;
        i = nl + 1;
    }
}

// Collects the text of a rewrite with the file's own line ends and mark.
struct IniOut {
    explicit IniOut(const IniText& t) : eol(t.crlf ? "\r\n" : "\n") {
        if (t.bom) text = "\xEF\xBB\xBF";
        text.reserve(t.data.size() + 64);
    }
    void Line(std::string_view l) { text.append(l).append(eol); }
    std::string text;
    const char* eol;
};

bool Save(const std::string& file, const IniOut& out) { return WriteFileAtomic(file, out.text.data(), out.text.size(), OwnFile()).ok(); }

// "[name]" -> name (trimmed); false for other lines.
bool SectionOf(std::string_view line, std::string_view& name) {
    std::string_view t = TrimBlanks(line);
    if (t.empty() || t[0] != '[') return false;
    size_t close = t.find(']');
    name = TrimBlanks(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    return true;
}

// "key=value" -> key, value (both trimmed); false for comments and other lines.
bool KeyOf(std::string_view line, std::string_view& key, std::string_view& value) {
    std::string_view t = TrimBlanks(line);
    if (t.empty() || t[0] == ';' || t[0] == '#' || t[0] == '[') return false;
    size_t eq = t.find('=');
    if (eq == std::string_view::npos) return false;
    key = TrimBlanks(t.substr(0, eq));
    value = TrimBlanks(t.substr(eq + 1));
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        value = value.substr(1, value.size() - 2);
    return !key.empty();
}

// A line the file can hold: no control character but a tab.
bool PlainText(std::string_view line) {
    for (const char c : line)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) return false;
    return true;
}

// A line a reader takes: a blank line, a comment, a section (SectionOf:
// a "[" starts one, its "]" may be missing) or a "key=value" line, in plain
// text.
bool ReadableLine(std::string_view line) {
    if (!PlainText(line)) return false;
    const std::string_view t = TrimBlanks(line);
    if (t.empty() || t[0] == ';' || t[0] == '#' || t[0] == '[') return true;
    std::string_view k, v;
    return KeyOf(line, k, v);
}

// Why a file's text is no INI file, or "": a text file never holds a NUL
// byte, and one whose lines are mostly neither sections, keys nor comments
// (at least three such lines, and more than the lines that are) is
// something else. A few stray lines are not damage: they are kept as they
// stand and never read.
std::string DamageOf(const IniText& t) {
    if (const size_t nuls = static_cast<size_t>(std::count(t.data.begin(), t.data.end(), '\0')); nuls > 0)
        return "it holds " + std::to_string(nuls) + (nuls == 1 ? " zero byte" : " zero bytes") +
               ", which no text file holds";
    size_t good = 0, bad = 0;
    ForEachLine(t, [&](size_t, std::string_view line) {
        if (TrimBlanks(line).empty()) return true;
        (ReadableLine(line) ? good : bad) += 1;
        return true;
    });
    if (bad >= 3 && bad > good)
        return std::to_string(bad) + " of its " + std::to_string(good + bad) +
               " lines are neither a [section] nor a key=value line";
    return "";
}

// Calls f(line) for each line of the body of the first section named
// `section` (until f answers false); false when there is no such section.
template <typename F>
bool ForEachInSection(const IniText& t, std::string_view section, F&& f) {
    bool found = false, inside = false;
    std::string_view name;
    ForEachLine(t, [&](size_t, std::string_view line) {
        if (SectionOf(line, name)) {
            if (inside) return false;  // the first section of the name ends
            if (vb::EqualsNoCase(name, section)) found = inside = true;
            return true;
        }
        return !inside || f(line);
    });
    return found;
}

// The keys of a file as lookups see them: for each section name (the first
// section of that name only) the first value of each key, names folded to
// lower case as the comparisons fold them.
struct ParsedIni {
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> sections;
};

std::string Folded(std::string_view s) { return vb::LCase(s); }

ParsedIni Parse(const IniText& t) {
    ParsedIni p;
    std::unordered_map<std::string, std::string>* current = nullptr;
    std::string_view name, k, v;
    ForEachLine(t, [&](size_t, std::string_view line) {
        // A line of bytes that are no text is not read, nor are the keys of
        // a section whose name is such a line.
        if (!PlainText(line)) {
            if (SectionOf(line, name)) current = nullptr;
            return true;
        }
        if (SectionOf(line, name)) {
            // A later section of a name already met is never looked into.
            auto [it, added] = p.sections.try_emplace(Folded(name));
            current = added ? &it->second : nullptr;
        } else if (current && KeyOf(line, k, v)) {
            current->try_emplace(Folded(k), v);
        }
        return true;
    });
    return p;
}

// What tells one state of a file from another: a rewrite puts a new file
// in place (a new inode), an edit in place changes its size or times.
struct FileIdentity {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    int64_t mtimeNs = 0, ctimeNs = 0;
    bool operator==(const FileIdentity&) const = default;
};

bool IdentityOf(const std::string& file, FileIdentity& id) {
    struct stat st {};
    if (pix::sys::stat(file.c_str(), &st) != 0) return false;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = st.st_size;
    id.mtimeNs = int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
    id.ctimeNs = int64_t{st.st_ctim.tv_sec} * 1000000000 + st.st_ctim.tv_nsec;
    return true;
}

// Whether the file holds exactly `text`: read piece by piece and compared,
// without a copy of the whole file.
bool HoldsBytes(const std::string& file, const std::string& text) {
    InputFile in(file);
    if (!in || in.Size() != text.size()) return false;
    char buf[64 * 1024];
    for (size_t at = 0; at < text.size();) {
        const size_t n = std::min(sizeof buf, text.size() - at);
        if (!in.Read(buf, n) || std::memcmp(buf, text.data() + at, n) != 0) return false;
        at += n;
    }
    uint8_t more = 0;
    return !in.Read(&more, 1);  // nothing behind the bytes compared
}

// The last file read for lookups, kept while it stays the same file: a
// window that reads its settings key by key parses the file once. File
// times move in coarse steps, so a write in the same step as the one that
// made the file can leave the same size and times behind. A file read
// within two seconds of its time stamp is therefore kept with its bytes,
// and a lookup with the same size and times compares the bytes on disk
// with them (a read and a compare, no parse) until a lookup finds them
// equal two seconds after the time stamp: any later write stamps the file
// with a later time, so size and times tell from then on. A time stamp in
// the future (a clock set back, a file from elsewhere) is no recent write:
// any later write stamps the file with the present time.
//
// The cache is never taken apart: at the program's end, freeing the parse of
// a large file key by key would keep the process alive long after its
// window has gone, and the system takes the memory back at once.
struct ParseCache {
    std::string path;
    FileIdentity id;
    std::optional<ParsedIni> parsed;
    std::optional<std::string> unsettledText;  // the bytes, while size and times do not tell
};

const ParsedIni* Parsed(const std::string& file) {
    static ParseCache& kept = *new ParseCache;
    std::string& cachedPath = kept.path;
    FileIdentity& cachedId = kept.id;
    std::optional<ParsedIni>& cached = kept.parsed;
    std::optional<std::string>& unsettledText = kept.unsettledText;
    FileIdentity id;
    if (!IdentityOf(file, id)) return nullptr;
    auto settledNow = [&] {
        constexpr int64_t kSettledNs = int64_t{2} * 1000000000;
        struct timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        const int64_t age = int64_t{now.tv_sec} * 1000000000 + now.tv_nsec - id.mtimeNs;
        return age < 0 || age >= kSettledNs;
    };
    const bool same = cached && cachedPath == file && cachedId == id;
    if (same && !unsettledText) return &*cached;
    // Settled or not, what counts is the time of the read.
    const bool settled = settledNow();
    if (same && HoldsBytes(file, *unsettledText)) {
        if (settled) unsettledText.reset();
        return &*cached;
    }
    IniText t;
    if (Load(file, t) != LoadResult::Read) return nullptr;
    cached = Parse(t);
    cachedPath = file;
    cachedId = id;
    if (settled) unsettledText.reset();
    else unsettledText = std::move(t.data);
    return &*cached;
}

bool Lookup(const std::string& file, const std::string& section, const std::string& key, std::string& value) {
    const ParsedIni* p = Parsed(file);
    if (!p) return false;
    const auto sec = p->sections.find(Folded(TrimBlanks(section)));
    if (sec == p->sections.end()) return false;
    const auto hit = sec->second.find(Folded(TrimBlanks(key)));
    if (hit == sec->second.end()) return false;
    value = hit->second;
    return true;
}

// The first `max` characters of UTF-8 text.
std::string FirstChars(const std::string& s, size_t max) {
    size_t count = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (count == max) return s.substr(0, i);
            ++count;
        }
    }
    return s;
}

}  // namespace

std::string IniReadFull(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& def) {
    std::string value;
    if (Lookup(file, section, key, value)) return value;
    // The default loses its trailing blanks, as profile reads do.
    std::string d = def;
    while (!d.empty() && (d.back() == ' ' || d.back() == '\t')) d.pop_back();
    return d;
}

std::string IniRead(const std::string& file, const std::string& section, const std::string& key,
                    const std::string& def) {
    return FirstChars(IniReadFull(file, section, key, def), kIniMaxAnswer);
}

bool IniHasKey(const std::string& file, const std::string& section, const std::string& key) {
    std::string value;
    return Lookup(file, section, key, value);
}

namespace {

// Whether a section, key and value can stand in a line of the file that
// reads back: plain text without a line break.
bool Storable(const std::string& sec, const std::string& k, const std::string& value) {
    return !(sec.empty() || k.empty() || !PlainText(sec) || !PlainText(k) || !PlainText(value) ||
             sec.find(']') != std::string::npos || k.find('=') != std::string::npos || k[0] == ';' || k[0] == '#' ||
             k[0] == '[');
}

// Sets each key = value in the text (names trimmed and storable), creating
// sections and keys as needed, in one pass over the text: the result is
// that of setting the keys one after another (a later entry of the same key
// wins; a missing key goes after the last non-blank line of the first
// section of its name; a missing section goes at the end, after a blank
// line), whatever the size of the file. Answers whether the text changed.
bool SetKeys(IniText& t, const std::vector<IniEntry>& entries) {
    constexpr size_t kNone = static_cast<size_t>(-1);
    struct Key {
        std::string name, line;
        size_t at = kNone;  // the line it replaces
    };
    struct Section {
        std::string name;
        std::vector<Key> keys;
        size_t header = kNone, insertAt = kNone;
    };
    std::vector<Section> sections;
    for (const IniEntry& e : entries) {
        auto sec = std::find_if(sections.begin(), sections.end(),
                                [&](const Section& x) { return vb::EqualsNoCase(x.name, e.section); });
        if (sec == sections.end()) sec = sections.insert(sections.end(), Section{e.section, {}});
        auto key = std::find_if(sec->keys.begin(), sec->keys.end(),
                                [&](const Key& x) { return vb::EqualsNoCase(x.name, e.key); });
        if (key == sec->keys.end()) key = sec->keys.insert(sec->keys.end(), Key{e.key, ""});
        key->line = e.key + "=" + e.value;
    }
    // Where each section starts, where its keys are, where a new key would
    // go, and how the file ends.
    size_t count = 0;
    bool lastBlank = true;
    Section* inside = nullptr;
    std::string_view name, kk, vv;
    ForEachLine(t, [&](size_t i, std::string_view l) {
        count = i + 1;
        lastBlank = TrimBlanks(l).empty();
        if (SectionOf(l, name)) {
            inside = nullptr;
            for (Section& sec : sections)
                if (sec.header == kNone && vb::EqualsNoCase(name, sec.name)) {
                    sec.header = i, sec.insertAt = i + 1, inside = &sec;
                    break;
                }
        } else if (inside) {
            if (KeyOf(l, kk, vv))
                for (Key& k : inside->keys)
                    if (k.at == kNone && vb::EqualsNoCase(kk, k.name)) {
                        k.at = i;
                        break;
                    }
            if (!lastBlank) inside->insertAt = i + 1;
        }
        return true;
    });
    // The changed lines by line number, and the new keys by the line they go before.
    std::vector<std::pair<size_t, const std::string*>> replaced, inserted;
    for (const Section& sec : sections) {
        if (sec.header == kNone) continue;
        for (const Key& k : sec.keys) (k.at == kNone ? inserted : replaced).emplace_back(k.at == kNone ? sec.insertAt : k.at, &k.line);
    }
    auto byLine = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::sort(replaced.begin(), replaced.end(), byLine);
    std::stable_sort(inserted.begin(), inserted.end(), byLine);
    bool changed = !inserted.empty();
    IniOut out(t);
    size_t nextReplaced = 0, nextInserted = 0;
    ForEachLine(t, [&](size_t i, std::string_view l) {
        for (; nextInserted < inserted.size() && inserted[nextInserted].first == i; ++nextInserted)
            out.Line(*inserted[nextInserted].second);
        if (nextReplaced < replaced.size() && replaced[nextReplaced].first == i) {
            const std::string& line = *replaced[nextReplaced++].second;
            changed = changed || line != l;
            out.Line(line);
        } else {
            out.Line(l);
        }
        return true;
    });
    for (; nextInserted < inserted.size(); ++nextInserted) {
        out.Line(*inserted[nextInserted].second);
        lastBlank = false;
    }
    for (const Section& sec : sections) {
        if (sec.header != kNone) continue;
        changed = true;
        if (count > 0 && !lastBlank) out.Line("");
        out.Line("[" + sec.name + "]");
        for (const Key& k : sec.keys) out.Line(k.line);
        count = 1, lastBlank = false;
    }
    t.data = std::move(out.text);
    t.start = t.bom ? 3 : 0;
    return changed;
}

}  // namespace

bool IniWrite(const std::string& file, const std::string& section, const std::string& key, const std::string& value) {
    return IniWriteAll(file, {{section, key, value}});
}

namespace {

// The storable entries, names trimmed; `all` tells whether every one was.
std::vector<IniEntry> StorableEntries(const std::vector<IniEntry>& entries, bool& all) {
    std::vector<IniEntry> storable;
    for (const IniEntry& e : entries) {
        IniEntry trimmed{std::string(TrimBlanks(e.section)), std::string(TrimBlanks(e.key)), e.value};
        if (Storable(trimmed.section, trimmed.key, trimmed.value)) storable.push_back(std::move(trimmed));
    }
    all = storable.size() == entries.size();
    return storable;
}

// Loads a file that is to be rewritten: a missing one starts empty; one
// that cannot be read, or is damaged, is not rewritten.
Status LoadForRewrite(const std::string& file, IniText& t, bool& missing) {
    std::string why;
    const LoadResult loaded = Load(file, t, &why);
    if (loaded == LoadResult::Unreadable) return Fail(why);
    if (const std::string damage = DamageOf(t); !damage.empty()) return Fail(file + " is damaged: " + damage);
    missing = loaded == LoadResult::Missing;
    return {};
}

Status SetAll(const std::string& file, const std::vector<IniEntry>& storable) {
    if (storable.empty()) return {};
    IniText t;
    bool missing = false;
    PIX_TRY(LoadForRewrite(file, t, missing));
    // A file that would not change is not written (nor refused for it).
    if (!SetKeys(t, storable) && !missing) return {};
    return WriteFileAtomic(file, t.data.data(), t.data.size(), OwnFile());
}

}  // namespace

Status IniWriteEntries(const std::string& file, const std::vector<IniEntry>& entries) {
    bool all = true;
    return SetAll(file, StorableEntries(entries, all));
}

bool IniWriteAll(const std::string& file, const std::vector<IniEntry>& entries) {
    bool all = true;
    const std::vector<IniEntry> storable = StorableEntries(entries, all);
    return SetAll(file, storable).ok() && all;
}

namespace {

// Rewrites the file without the lines `drop` picks (given whether the line
// is in a section of the name asked for); true when nothing of the kind is
// left. A missing file is left missing.
template <typename Drop>
bool RewriteWithout(const std::string& file, const std::string& section, Drop&& drop) {
    IniText t;
    switch (Load(file, t)) {
        case LoadResult::Missing: return true;
        case LoadResult::Unreadable: return false;
        case LoadResult::Read: break;
    }
    if (!DamageOf(t).empty()) return false;
    const std::string_view sec = TrimBlanks(section);
    IniOut out(t);
    bool changed = false, inSection = false;
    std::string_view name;
    ForEachLine(t, [&](size_t, std::string_view l) {
        const bool isHeader = SectionOf(l, name);
        if (isHeader) inSection = vb::EqualsNoCase(name, sec);
        if (drop(l, isHeader, inSection)) changed = true;
        else out.Line(l);
        return true;
    });
    return !changed || Save(file, out);
}

}  // namespace

bool IniDeleteKey(const std::string& file, const std::string& section, const std::string& key) {
    const std::string_view k = TrimBlanks(key);
    std::string_view kk, vv;
    return RewriteWithout(file, section, [&](std::string_view l, bool isHeader, bool inSection) {
        return !isHeader && inSection && KeyOf(l, kk, vv) && vb::EqualsNoCase(kk, k);
    });
}

bool IniDeleteSection(const std::string& file, const std::string& section) {
    return RewriteWithout(file, section, [](std::string_view, bool, bool inSection) { return inSection; });
}

std::vector<std::string> IniSections(const std::string& file) {
    std::vector<std::string> out;
    IniText t;
    if (Load(file, t) != LoadResult::Read) return out;
    std::string_view name;
    ForEachLine(t, [&](size_t, std::string_view l) {
        if (SectionOf(l, name)) out.emplace_back(name);
        return true;
    });
    return out;
}

std::vector<std::string> IniKeys(const std::string& file, const std::string& section) {
    std::vector<std::string> out;
    IniText t;
    if (Load(file, t) != LoadResult::Read) return out;
    std::string_view k, v;
    ForEachInSection(t, TrimBlanks(section), [&](std::string_view l) {
        if (KeyOf(l, k, v)) out.emplace_back(k);
        return true;
    });
    return out;
}

IniFileState CheckIniFile(const std::string& file) {
    IniText t;
    IniFileState state;
    switch (Load(file, t, &state.reason)) {
        case LoadResult::Missing: state.kind = IniFileState::Missing; break;
        case LoadResult::Unreadable: state.kind = IniFileState::Unreadable; break;
        case LoadResult::Read:
            state.reason = DamageOf(t);
            state.kind = state.reason.empty() ? IniFileState::Fine : IniFileState::Damaged;
            break;
    }
    return state;
}

Status SetDamagedIniAside(const std::string& file, const std::string& copy) {
    IniText t;
    std::string why;
    if (Load(file, t, &why) != LoadResult::Read) return Fail(why.empty() ? file + " is not there" : why);
    if (DamageOf(t).empty()) return {};
    // What the file was, kept whole before anything of it is dropped.
    if (Status kept = WriteFileAtomic(copy, t.data.data(), t.data.size(), OwnFile()); !kept)
        return Fail("it could not be kept as " + copy + ": " + kept.reason());
    // Its sections and keys; comments and blank lines are as likely to be
    // the damage as anything else. The lines end as those kept ended.
    std::vector<std::string_view> kept;
    bool crlf = true, unreadSection = false;
    std::string_view name;
    ForEachLine(t, [&](size_t, std::string_view line) {
        const std::string_view trimmed = TrimBlanks(line);
        const bool readable = ReadableLine(line);
        // The keys of a section whose name is not read are not read either.
        if (SectionOf(line, name)) unreadSection = !readable;
        if (unreadSection || !readable || trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#') return true;
        kept.push_back(line);
        // The byte after the line (a string ends in a NUL): its CR, if any, was cut.
        crlf = crlf && line.data()[line.size()] == '\r';
        return true;
    });
    IniText shape;
    shape.bom = t.bom;
    shape.crlf = crlf && !kept.empty();
    IniOut out(shape);
    for (const std::string_view line : kept) out.Line(line);
    if (Status rewritten = WriteFileAtomic(file, out.text.data(), out.text.size(), OwnFile()); !rewritten)
        return Fail("it could not be rewritten: " + rewritten.reason());
    return {};
}

}  // namespace pix
