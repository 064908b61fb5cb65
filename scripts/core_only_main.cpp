// A program built from the libraries without windows only (no Qt on its
// link line): it reads the icon or cursor file it is given and prints the
// size and colour depth of each image. The build uses it to show that those
// libraries stand without the window system.
#include <cstdio>

#include "iconfile/ico_reader.h"
#include "platform/fileio.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.ico\n", argv[0]);
        return 2;
    }
    pix::Bytes file;
    if (!pix::ReadWholeFile(argv[1], file)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const ico::OpenResult r = ico::OpenIconImage(file, ico::OpenOptions{});
    if (!r.ok) {
        std::fprintf(stderr, "not an icon file: %s\n", r.why.c_str());
        return 1;
    }
    for (const ico::ImageRecord& image : r.images)
        std::printf("%dx%d %d bpp%s\n", image.width, image.height, image.IconBPP, image.IsIconPNG ? " png" : "");
    return 0;
}
