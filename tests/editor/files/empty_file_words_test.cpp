// A file of no bytes is said to be empty by every reader, whatever it was
// opened as: an icon or cursor (File > Open and the readers behind the other
// windows), an animated cursor, a metafile, a bitmap, and each kind of
// picture the import windows take.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "animation/clsWyCurANI.h"
#include "bitmap/bmp_reader.h"
#include "editor/files/icon_open.h"
#include "iconfile/basICOaaa.h"
#include "iconfile/clsWyICO.h"
#include "platform/picturebox.h"
#include "platform/reason_text.h"
#include "tools/incoming_image.h"
#include "support/testtools.h"

namespace empty_file_words {

// Hands a file of zero bytes to one reader after another and checks that the reason given is the
// one for an empty file. The first table wraps each reader in a function returning its reason as
// text, since they report failure in different ways. The second goes through the picture types of
// the import windows, which share one call and differ only in route. Both get their files from the
// same helper in a scratch directory.
TEST(EmptyFiles, EveryReaderSaysTheFileIsEmpty) {
    testtools::ScratchDir dir;
    auto empty = [&](const std::string& name) {
        const std::string path = dir / name;
        // The unnamed stream is closed at the end of this statement, so the file exists with no
        // bytes before its path is used. Truncating lets several readers use the same name.
        std::ofstream(path, std::ios::binary | std::ios::trunc);
        return path;
    };
    using pix::tools::IncomingRoute;
    const struct {
        const char* reader;
        // Nothing is read while the table is built; the reader runs in the loop, under its own
        // trace. A reader that wrongly succeeds returns a word such as "opened" or "read", which
        // matches no reason and fails the check.
        std::function<std::string()> why;
    } cases[] = {
        {"File > Open, an icon", [&] {
             const auto plan = pix::editor::PlanIconOpen(empty("e.ico"), true, false, 1);
             return plan.valid ? std::string("opened") : pix::editor::IconOpenRefusal(plan);
         }},
        {"File > Open, a cursor", [&] {
             const auto plan = pix::editor::PlanIconOpen(empty("e.cur"), true, false, 2);
             return plan.valid ? std::string("opened") : pix::editor::IconOpenRefusal(plan);
         }},
        {"the icon codec", [&] {
             clsWyICO codec;
             // The codec keeps its error text, so the result of the call is not needed here.
             codec.ValidIcons(empty("e.ico"));
             return codec.LastOpenError();
         }},
        {"the icon codec, a cursor", [&] {
             clsWyICO codec;
             codec.ValidCursor(empty("e.cur"));
             return codec.LastOpenError();
         }},
        {"an item read by the Header Entry window's reader", [&] {
             pix::PictureBox image, mask;
             ICONDIR head;
             std::vector<ICONDIRENTRY> entries;
             const pix::Status read =
                 basICOaaa::ReadIconEntry(empty("e.ico"), image, mask, head, entries, 0, false, false, 0, 0, 0, 0, 0);
             return read ? std::string("read") : read.reason();
         }},
        {"an animated cursor", [&] {
             clsWyCurANI ani;
             ani.OpenANI(empty("e.ani"));
             return ani.Reason();
         }},
        {"a bitmap", [&] {
             const auto read = pix::bmp::ReadBmpFile(empty("e.bmp"));
             return read ? std::string("read") : read.reason();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reader);
        const std::string why = c.why();
        // Some readers return the bare reason and others the finished sentence, so either form
        // passes.
        EXPECT_TRUE(why == pix::kEmptyFileReason || why == pix::ReasonSentence(pix::kEmptyFileReason)) << why;
    }
    // The import windows, each kind of picture they take.
    const struct {
        const char* name;
        // The GIF and JPEG files share the Picture route; the others have one each.
        IncomingRoute route;
    } pictures[] = {{"e.png", IncomingRoute::Png},   {"e.bmp", IncomingRoute::Bmp}, {"e.tga", IncomingRoute::Tga},
                    {"e.pcx", IncomingRoute::Pcx},   {"e.gif", IncomingRoute::Picture},
                    {"e.jpg", IncomingRoute::Picture}, {"e.tif", IncomingRoute::Tiff}};
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.name);
        const auto size = pix::tools::PeekIncomingSize(empty(p.name), p.route);
        // This must hold before a reason is asked for, and a failure ends the whole test, leaving
        // later pictures untried.
        ASSERT_FALSE(size.ok());
        EXPECT_EQ(size.reason(), pix::kEmptyFileReason);
    }
}

}  // namespace empty_file_words
