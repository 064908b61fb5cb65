#include "platform/ini.h"

#include <cstdint>

#include "platform/fileio.h"
#include "platform/vb.h"

namespace pix {

namespace {

// INI files are small; anything larger is not one of ours.
constexpr uint64_t kMaxIniBytes = 16u << 20;

struct IniText {
    std::vector<std::string> lines;
    bool crlf = false;
    bool bom = false;
    bool existed = false;
};

std::string TrimBlanks(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

bool Load(const std::string& file, IniText& t) {
    std::vector<uint8_t> data;
    if (!ReadWholeFile(file, data, kMaxIniBytes)) return false;
    t.existed = true;
    std::string s(data.begin(), data.end());
    if (s.size() >= 3 && s.compare(0, 3, "\xEF\xBB\xBF") == 0) t.bom = true, s.erase(0, 3);
    size_t i = 0;
    while (i < s.size()) {
        size_t nl = s.find('\n', i);
        std::string line = s.substr(i, nl == std::string::npos ? std::string::npos : nl - i);
        if (!line.empty() && line.back() == '\r') line.pop_back(), t.crlf = true;
        t.lines.push_back(std::move(line));
        if (nl == std::string::npos) break;
        i = nl + 1;
    }
    return true;
}

bool Save(const std::string& file, const IniText& t) {
    std::string out;
    if (t.bom) out = "\xEF\xBB\xBF";
    const char* eol = t.crlf ? "\r\n" : "\n";
    for (const std::string& l : t.lines) out.append(l).append(eol);
    return WriteFileAtomic(file, out.data(), out.size());
}

// "[name]" -> name (trimmed); false for other lines.
bool SectionOf(const std::string& line, std::string& name) {
    std::string t = TrimBlanks(line);
    if (t.empty() || t[0] != '[') return false;
    size_t close = t.find(']');
    name = TrimBlanks(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return true;
}

// "key=value" -> key, value (both trimmed); false for comments and other lines.
bool KeyOf(const std::string& line, std::string& key, std::string& value) {
    std::string t = TrimBlanks(line);
    if (t.empty() || t[0] == ';' || t[0] == '#' || t[0] == '[') return false;
    size_t eq = t.find('=');
    if (eq == std::string::npos) return false;
    key = TrimBlanks(t.substr(0, eq));
    value = TrimBlanks(t.substr(eq + 1));
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        value = value.substr(1, value.size() - 2);
    return !key.empty();
}

// Line range [begin, end) of the body of the first section named `section`; false when missing.
bool FindSection(const IniText& t, const std::string& section, size_t& begin, size_t& end) {
    std::string name;
    for (size_t i = 0; i < t.lines.size(); ++i) {
        if (SectionOf(t.lines[i], name) && vb::EqualsNoCase(name, section)) {
            begin = i + 1;
            end = begin;
            while (end < t.lines.size() && !SectionOf(t.lines[end], name)) ++end;
            return true;
        }
    }
    return false;
}

bool Lookup(const std::string& file, const std::string& section, const std::string& key, std::string& value) {
    IniText t;
    if (!Load(file, t)) return false;
    size_t b, e;
    if (!FindSection(t, TrimBlanks(section), b, e)) return false;
    std::string k, v, want = TrimBlanks(key);
    for (size_t i = b; i < e; ++i) {
        if (KeyOf(t.lines[i], k, v) && vb::EqualsNoCase(k, want)) {
            value = v;
            return true;
        }
    }
    return false;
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

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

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

bool IniWrite(const std::string& file, const std::string& section, const std::string& key, const std::string& value) {
    const std::string sec = TrimBlanks(section), k = TrimBlanks(key);
    if (sec.empty() || k.empty() || HasLineBreak(sec) || HasLineBreak(k) || HasLineBreak(value) ||
        sec.find(']') != std::string::npos || k.find('=') != std::string::npos || k[0] == ';' || k[0] == '#' ||
        k[0] == '[')
        return false;
    IniText t;
    Load(file, t);  // a missing file starts empty
    const std::string line = k + "=" + value;
    size_t b, e;
    if (!FindSection(t, sec, b, e)) {
        if (!t.lines.empty() && !TrimBlanks(t.lines.back()).empty()) t.lines.emplace_back();
        t.lines.push_back("[" + sec + "]");
        t.lines.push_back(line);
        return Save(file, t);
    }
    std::string kk, vv;
    for (size_t i = b; i < e; ++i) {
        if (KeyOf(t.lines[i], kk, vv) && vb::EqualsNoCase(kk, k)) {
            t.lines[i] = line;
            return Save(file, t);
        }
    }
    // A new key goes after the section's last non-blank line.
    size_t at = e;
    while (at > b && TrimBlanks(t.lines[at - 1]).empty()) --at;
    t.lines.insert(t.lines.begin() + static_cast<std::ptrdiff_t>(at), line);
    return Save(file, t);
}

bool IniDeleteKey(const std::string& file, const std::string& section, const std::string& key) {
    IniText t;
    if (!Load(file, t)) return true;
    const std::string sec = TrimBlanks(section), k = TrimBlanks(key);
    bool changed = false;
    std::string name, kk, vv;
    bool inSection = false;
    std::vector<std::string> kept;
    for (const std::string& l : t.lines) {
        if (SectionOf(l, name)) inSection = vb::EqualsNoCase(name, sec);
        else if (inSection && KeyOf(l, kk, vv) && vb::EqualsNoCase(kk, k)) {
            changed = true;
            continue;
        }
        kept.push_back(l);
    }
    if (!changed) return true;
    t.lines = std::move(kept);
    return Save(file, t);
}

bool IniDeleteSection(const std::string& file, const std::string& section) {
    IniText t;
    if (!Load(file, t)) return true;
    const std::string sec = TrimBlanks(section);
    bool changed = false, inSection = false;
    std::string name;
    std::vector<std::string> kept;
    for (const std::string& l : t.lines) {
        if (SectionOf(l, name)) inSection = vb::EqualsNoCase(name, sec);
        if (inSection) {
            changed = true;
            continue;
        }
        kept.push_back(l);
    }
    if (!changed) return true;
    t.lines = std::move(kept);
    return Save(file, t);
}

std::vector<std::string> IniSections(const std::string& file) {
    std::vector<std::string> out;
    IniText t;
    if (!Load(file, t)) return out;
    std::string name;
    for (const std::string& l : t.lines)
        if (SectionOf(l, name)) out.push_back(name);
    return out;
}

std::vector<std::string> IniKeys(const std::string& file, const std::string& section) {
    std::vector<std::string> out;
    IniText t;
    if (!Load(file, t)) return out;
    size_t b, e;
    if (!FindSection(t, TrimBlanks(section), b, e)) return out;
    std::string k, v;
    for (size_t i = b; i < e; ++i)
        if (KeyOf(t.lines[i], k, v)) out.push_back(k);
    return out;
}

}  // namespace pix
