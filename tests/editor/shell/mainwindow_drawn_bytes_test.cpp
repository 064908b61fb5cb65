// An icon opened unedited, in the window as the program builds it, from a
// file whose item is drawn from bytes its size field leaves out (a bitmap
// whose compression field says bit fields and whose size field gives its
// header alone, the mask past a short size field): another program
// rewriting a row of it makes the icon "written since" on every road that
// would drop it (Exit, the gate in front of File > New, Edit > Clear). The
// icons are made by icotool from Pillow pictures, rewritten by Python.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/paths.h"
#include "support/msgbox_script.h"
#include "support/program_with_icons.h"

namespace {

namespace fs = std::filesystem;
using pix::MsgBoxScript;

constexpr const char* kSaid = "was written since this icon was read from it";

class DrawnBytes : public roadtest::ProgramWithIcons {
public:
    using ProgramWithIcons::D;

protected:
    DrawnBytes() : ProgramWithIcons("mainwindow_drawn_bytes") {}
};

}  // namespace

TEST_F(DrawnBytes, ARowRewrittenWhereTheSizeFieldDoesNotReachIsWrittenSince) {
    const std::string made = (dir_ / "made.ico").string();
    ASSERT_TRUE(fixtures20::IcoCreate(made, "-b 1 " + icotest::Q(Png(32, 32, "two"))));
    ASSERT_EQ(fs::file_size(made), 22u + 304u);
    struct Item {
        const char* name;
        uint32_t compression, sizeField;
        size_t row;  // the byte another program rewrites, from the item's start
    } items[] = {
        {"bit fields, a size field of 40 bytes", 3, 40, 100},
        {"the mask past a size field of 176 bytes", 0, 176, 250},
    };
    struct Road {
        const char* name;
        const char* answered;  // part of the box, answered so that nothing goes
        int button;
        std::function<void(DrawnBytes&)> take;
    } roads[] = {
        {"Exit", "Proceed to exit still?", vbNo, [](DrawnBytes& t) { t.D().Menu("mnuFileExit").Click(); }},
        {"File > New in its container", kSaid, vbCancel,
         [](DrawnBytes& t) { t.D().Menu("mnuFileNewSub", 3).Click(); }},
        {"Edit > Clear", kSaid, vbCancel, [](DrawnBytes& t) { t.D().Menu("mnuEditSub", 21).Click(); }},
    };
    int round = 0;
    for (const Item& item : items)
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(item.name) + ", " + road.name);
            LetGo();
            const std::string path = (dir_ / ("item" + std::to_string(round++) + ".ico")).string();
            ASSERT_TRUE(piltools::Run(R"(
import struct
src, dst, compression, size = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
b = bytearray(open(src, 'rb').read())
struct.pack_into('<I', b, 22 + 16, compression)
struct.pack_into('<I', b, 6 + 8, size)
open(dst, 'wb').write(b)
)",
                                      {made, path, std::to_string(item.compression), std::to_string(item.sizeField)}));
            Show(2);
            {
                MsgBoxScript quiet;
                W().OpenFileByPath(path);
            }
            ASSERT_EQ(W().Workspace().Record(2).FileSpec, path);
            ASSERT_FALSE(W().ContainerHoldsUnsavedWork(2)) << "as read, nothing to lose";
            // Another program rewrites a row in place.
            ASSERT_TRUE(piltools::Run(R"(
path, at = sys.argv[1], int(sys.argv[2])
with open(path, 'r+b') as f:
    f.seek(22 + at)
    old = f.read(1)[0]
    f.seek(22 + at)
    f.write(bytes([old ^ 0xFF]))
)",
                                      {path, std::to_string(item.row)}));
            MsgBoxScript boxes({{road.answered, road.button}});
            road.take(*this);
            ASSERT_TRUE(boxes.done());
            const std::string asked = boxes.shown().front().prompt;
            EXPECT_NE(asked.find(pix::ShownPath(path)), std::string::npos) << asked;
            EXPECT_NE(asked.find(kSaid), std::string::npos) << asked;
            EXPECT_TRUE(W().IsLoaded());
            EXPECT_EQ(W().Workspace().Record(2).FileSpec, path) << "the icon stays";
        }
}
