// Pillow (python3-pil) as an independent reader and writer of raster files
// in the tests: make a fixture with a few lines of Python, or decode a file
// to RGBA the way Pillow sees it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/testtools.h"

namespace piltools {

// The Python interpreter that has Pillow, or "" when none has: the
// system's first (scripts/setup.sh installs Pillow for it; a version
// manager's python3 on PATH may take seconds to start and lack Pillow).
inline const std::string& Python() {
    static const std::string py = [] {
        for (const char* cand : {"/usr/bin/python3", "python3"})
            if (testtools::RunCmd(std::string(cand) + " -c 'import PIL.Image'")) return std::string(cand);
        return std::string();
    }();
    return py;
}
inline bool Have() { return !Python().empty(); }

// Runs a Python script (with `from PIL import Image` done) with the given
// arguments in sys.argv[1:]; true when it exits with 0.
inline bool Run(const std::string& script, const std::vector<std::string>& args = {}) {
    std::string cmd = Python() + " -c " + testtools::Quote("from PIL import Image\nimport sys\n" + script);
    for (const auto& a : args) cmd += " " + testtools::Quote(a);
    return testtools::RunCmd(cmd);
}

// The pixels of `path` as Pillow decodes them: RGBA, top row first.
inline bool RGBA(const std::string& path, int& w, int& h, std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> out;
    const std::string script =
        "from PIL import Image\nimport sys\nim = Image.open(sys.argv[1]); im.load()\n"
        "sys.stdout.buffer.write(b'%d %d\\n' % im.size)\n"
        "sys.stdout.buffer.write(im.convert('RGBA').tobytes())\n";
    if (!testtools::Capture(Python() + " -c " + testtools::Quote(script) + " " + testtools::Quote(path), out))
        return false;
    size_t nl = 0;
    while (nl < out.size() && out[nl] != '\n') ++nl;
    if (nl >= out.size() || std::sscanf(std::string(out.begin(), out.begin() + nl).c_str(), "%d %d", &w, &h) != 2)
        return false;
    rgba.assign(out.begin() + static_cast<std::ptrdiff_t>(nl + 1), out.end());
    return rgba.size() == static_cast<size_t>(w) * h * 4;
}

}  // namespace piltools
