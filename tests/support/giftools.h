// Test helpers for the GIF codec: run the independent GIF tools (giflib's
// gifbuild and gif2rgb, ImageMagick, gifsicle) and read what they report.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <sys/wait.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/testtools.h"

namespace giftools {

inline bool Executable(const std::string& p) { return ::access(p.c_str(), X_OK) == 0; }

// The path of a tool, or "" when it is missing. ImageMagick is taken from
// its own package path, never a wrapper that might put a background behind it.
inline std::string Tool(const std::string& name) {
    if (name == "convert" || name == "identify") {
        for (const char* c : {"-im6.q16", "-im6", ""}) {
            std::string p = "/usr/bin/" + name + c;
            if (Executable(p)) return p;
        }
        return "";
    }
    for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"}) {
        std::string p = dir + name;
        if (Executable(p)) return p;
    }
    return "";
}

using testtools::Quote;
// Runs a shell command; its standard output goes to *out. Answers the exit status.
inline int Run(const std::string& cmd, std::string* out = nullptr) { return testtools::RunStatus(cmd, out); }

inline std::filesystem::path FreshFolder(const std::string& name) {
    auto p = std::filesystem::temp_directory_path() / ("pix-gif-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

using Rgb = std::array<uint8_t, 3>;

struct GiflibImage {
    int left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    bool hasControl = false;
    int disposal = 0, delay = 0, transparent = -1;
    std::vector<Rgb> localMap;
    std::vector<uint8_t> indices;  // top row first
};

struct GiflibDump {
    bool ok = false;
    int screenWidth = 0, screenHeight = 0;
    int loops = -1;  // -1: no loop block
    std::vector<Rgb> screenMap;
    std::vector<GiflibImage> images;
};

// What giflib reads in a file: gifbuild -d prints every block and each
// image's indices.
inline GiflibDump GiflibRead(const std::string& path) {
    GiflibDump d;
    std::string text;
    std::string tool = Tool("gifbuild");
    if (tool.empty() || Run(tool + " -d " + Quote(path), &text) != 0) return d;
    static const std::string keys =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!\"#$%&'()*+,-./:<=>?@[\\]^_`{|}~";
    std::istringstream in(text);
    std::string line;
    GiflibImage pendingControl;
    bool havePending = false;
    std::vector<Rgb>* map = nullptr;
    auto trim = [](std::string s) {
        size_t a = s.find_first_not_of(" \t");
        return a == std::string::npos ? std::string() : s.substr(a);
    };
    while (std::getline(in, line)) {
        std::string t = trim(line);
        int a = 0, b = 0, c = 0;
        if (t.rfind("screen width ", 0) == 0) d.screenWidth = std::stoi(t.substr(13));
        else if (t.rfind("screen height ", 0) == 0) d.screenHeight = std::stoi(t.substr(14));
        else if (t == "screen map") map = &d.screenMap;
        else if (t == "image map" && !d.images.empty()) map = &d.images.back().localMap;
        else if (t == "end") map = nullptr;
        else if (map && std::sscanf(t.c_str(), "rgb %d %d %d", &a, &b, &c) == 3)
            map->push_back({static_cast<uint8_t>(a), static_cast<uint8_t>(b), static_cast<uint8_t>(c)});
        else if (t.rfind("netscape loop ", 0) == 0) d.loops = std::stoi(t.substr(14));
        else if (t == "graphics control") havePending = true, pendingControl = GiflibImage{}, pendingControl.hasControl = true;
        else if (t.rfind("disposal mode ", 0) == 0) pendingControl.disposal = std::stoi(t.substr(14));
        else if (t.rfind("delay ", 0) == 0) pendingControl.delay = std::stoi(t.substr(6));
        else if (t.rfind("transparent index ", 0) == 0) pendingControl.transparent = std::stoi(t.substr(18));
        else if (t.rfind("image # ", 0) == 0) {
            GiflibImage img;
            if (havePending) img = pendingControl;
            havePending = false;
            d.images.push_back(img);
        } else if (t.rfind("image left ", 0) == 0 && !d.images.empty()) d.images.back().left = std::stoi(t.substr(11));
        else if (t.rfind("image top ", 0) == 0 && !d.images.empty()) d.images.back().top = std::stoi(t.substr(10));
        else if (t == "image interlaced" && !d.images.empty()) d.images.back().interlaced = true;
        else if (t.rfind("image bits ", 0) == 0 && !d.images.empty()) {
            GiflibImage& img = d.images.back();
            std::sscanf(t.c_str(), "image bits %d by %d", &img.width, &img.height);
            bool hex = t.find("hex") != std::string::npos;
            for (int y = 0; y < img.height && std::getline(in, line); ++y) {
                for (int x = 0; x < img.width; ++x) {
                    if (hex) img.indices.push_back(static_cast<uint8_t>(std::stoi(line.substr(2 * x, 2), nullptr, 16)));
                    else img.indices.push_back(static_cast<uint8_t>(keys.find(line[static_cast<size_t>(x)])));
                }
            }
        }
    }
    d.ok = true;
    return d;
}

// ImageMagick's pixels of one frame (its own size), 4 bytes R, G, B, A each.
inline std::vector<uint8_t> ImRgba(const std::string& path, int frame) {
    std::string out;
    std::string tool = Tool("convert");
    if (tool.empty() || Run(tool + " " + Quote(path + "[" + std::to_string(frame) + "]") + " rgba:-", &out) != 0)
        return {};
    return {out.begin(), out.end()};
}

// ImageMagick's view of each frame: "width height +x +y delay dispose".
inline std::vector<std::string> ImFrames(const std::string& path) {
    std::string out;
    std::string tool = Tool("identify");
    std::vector<std::string> lines;
    if (tool.empty() || Run(tool + " -format '%w %h %X %Y %T %D\\n' " + Quote(path), &out) != 0) return lines;
    std::istringstream in(out);
    std::string l;
    while (std::getline(in, l))
        if (!l.empty()) lines.push_back(l);
    return lines;
}

// giflib's gif2rgb: the logical screen as R, G, B bytes.
inline std::vector<uint8_t> Gif2Rgb(const std::string& path, const std::string& scratch) {
    std::string tool = Tool("gif2rgb");
    if (tool.empty()) return {};
    std::remove(scratch.c_str());
    if (Run(tool + " -1 -o " + Quote(scratch) + " " + Quote(path)) != 0) return {};
    FILE* f = std::fopen(scratch.c_str(), "rb");
    if (!f) return {};
    std::vector<uint8_t> v;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) v.insert(v.end(), buf, buf + n);
    std::fclose(f);
    return v;
}

}  // namespace giftools
