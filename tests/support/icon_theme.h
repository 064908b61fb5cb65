// Icon themes for the tests of the Icons List: the user's theme as the
// desktop's settings name it, and a small theme made with Pillow.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/env_var.h"
#include "support/pil_raster.h"

namespace icontheme {

// The system's data folders, which hold the MIME types' database too.
inline const char* const kSystemData = "/usr/local/share:/usr/share";

// While it lives, the desktop's settings under `root` name `theme` as the
// user's icon theme (XDG_CONFIG_HOME is root/config, whose
// gtk-3.0/settings.ini names it), themes are looked for in `dataDirs`
// (XDG_DATA_DIRS) and the user's own data folder is root/data.
class UserTheme {
public:
    UserTheme(const std::filesystem::path& root, const std::string& theme, const std::string& dataDirs)
        : config_("XDG_CONFIG_HOME", Settings(root, theme)),
          dataDirs_("XDG_DATA_DIRS", dataDirs),
          dataHome_("XDG_DATA_HOME", (root / "data").string()) {}

private:
    static std::string Settings(const std::filesystem::path& root, const std::string& theme) {
        const std::filesystem::path config = root / "config";
        std::filesystem::create_directories(config / "gtk-3.0");
        std::ofstream(config / "gtk-3.0/settings.ini") << "[Settings]\ngtk-icon-theme-name=" << theme << "\n";
        return config.string();
    }
    testtools::EnvVar config_, dataDirs_, dataHome_;
};

// The theme "pixtest<n>" under root/icons, the user's theme while this
// lives: text files show a red 32-pixel icon (transparent 4 x 4 corner, an
// opaque white pixel at (20, 20), a transparent white one at (21, 20)) and
// a blue 16-pixel one; PNG files only a 16-pixel icon; the launcher icon
// "pixtest-app" is green. A yellow picture root/yellow.png stands for a
// launcher's icon named by its path.
class MadeTheme {
public:
    explicit MadeTheme(const std::filesystem::path& root)
        : name(Make(root)), user_(root, name, root.string() + ":" + kSystemData) {}
    const std::string name;

private:
    static std::string Make(const std::filesystem::path& root) {
        static int serial = 0;
        const std::string name = "pixtest" + std::to_string(++serial);
        const std::string script = R"(
import os
root, name = sys.argv[1], sys.argv[2]
base = os.path.join(root, 'icons', name)
dirs = ['16x16/mimetypes', '32x32/mimetypes', '32x32/apps']
for d in dirs: os.makedirs(os.path.join(base, d), exist_ok=True)
with open(os.path.join(base, 'index.theme'), 'w') as f:
    f.write('[Icon Theme]\nName=%s\nDirectories=%s\n' % (name, ','.join(dirs)))
    for d in dirs: f.write('\n[%s]\nSize=%s\nType=Fixed\n' % (d, d.split('x')[0]))
def square(size, colour): return Image.new('RGBA', (size, size), colour)
im = square(32, (255, 0, 0, 255))
for y in range(4):
    for x in range(4): im.putpixel((x, y), (0, 0, 0, 0))
im.putpixel((20, 20), (255, 255, 255, 255))
im.putpixel((21, 20), (255, 255, 255, 0))
im.save(os.path.join(base, '32x32/mimetypes/text-plain.png'))
im = square(16, (0, 0, 255, 255)); im.putpixel((0, 0), (0, 0, 0, 0))
im.save(os.path.join(base, '16x16/mimetypes/text-plain.png'))
square(16, (0, 0, 255, 255)).save(os.path.join(base, '16x16/mimetypes/image-png.png'))
square(32, (0, 255, 0, 255)).save(os.path.join(base, '32x32/apps/pixtest-app.png'))
square(32, (255, 255, 0, 255)).save(os.path.join(root, 'yellow.png'))
)";
        EXPECT_TRUE(piltools::Run(script, {root.string(), name}));
        return name;
    }
    UserTheme user_;
};

}  // namespace icontheme
