// Every writer that replaces a file, on a target marked read-only: each one
// answers failure and the old bytes stay (also when the tests run as root,
// whom the system would let write the file). Each writer is first shown to
// write the same file when it is not protected, so a refusal is the check's
// doing and not a writer that never writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "animation/ani_format.h"
#include "animation/clsWyCurANI.h"
#include "animation/clsWyGIF.h"
#include "app/clsWyRC4.h"
#include "bitmap/basWyMain.h"
#include "bitmap/clsWyDIB.h"
#include "codecs/clsJPG.h"
#include "codecs/clsWyEMF.h"
#include "codecs/clsWyPCX.h"
#include "codecs/clsWyPal.h"
#include "codecs/clsWyPalDither.h"
#include "codecs/clsWyTGA.h"
#include "iconfile/basICOaaa.h"
#include "iconfile/clsWyICO.h"
#include "multiitem/frmWyIconMulti_file.h"
#include "platform/fileio.h"
#include "platform/imagecodec.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/picturebox.h"
#include "platform/screen.h"
#include "support/svc_scratch.h"

namespace {

void Paint(pix::PictureBox& box, int w, int h) {
    box.SetInnerSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) win::SetPixelV(box.hDC(), x, y, win::RGB(x % 4 * 60, y % 4 * 60, 200));
}

void MakeDib(clsWyDIB& dib, int w, int h) {
    ASSERT_TRUE(dib.CreateBlankDIB(w, h, 32, 0x00FF00, true));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) win::SetPixelV(dib.DIBhDC(), x, y, win::RGB(x * 30, y * 30, 100));
}

}  // namespace

TEST(ProtectedTargets, EveryWriterRefusesAReadOnlyFileAndKeepsIt) {
    svc::Scratch s;
    pix::ScreenOverride screen({1920, 1080, 32, 96, 96});
    // Sources some writers copy from, made by the program's own writers.
    pix::PictureBox image, mask;
    Paint(image, 32, 32);  // the size a cursor needs
    mask.SetInnerSize(32, 32);
    win::HBRUSH black = win::CreateSolidBrush(0);
    win::FillRect(mask.hDC(), win::RECT{0, 0, 32, 32}, black);
    win::DeleteObject(black);
    const std::string ico = s.path("source.ico"), cur = s.path("source.cur"), ani = s.path("source.ani");
    ASSERT_TRUE(basICOaaa::SaveIconFromPictures(image, mask, ico, false));
    {
        clsWyICO writer;
        bool as32 = false;
        ASSERT_TRUE(writer.SaveCursor(image, mask, cur, 3, 4, as32));
    }
    ASSERT_TRUE(ani::WriteANIFile(ani, {cur, cur}, {6, 6}, "", ""));
    const std::string plain = s.path("plain.bin");
    svc::WriteText(plain, "some plain bytes");
    clsWyDIB dib;
    MakeDib(dib, 8, 8);
    clsWyDIB dib8;
    ASSERT_TRUE(dib8.CreateBlankDIB(8, 8, 8, 0xFFFFFF, true));
    GifPaletteColours gifPal;
    gifPal.MaxCount = 2;
    gifPal.rgb[1] = {255, 255, 255};
    pix::codec::Picture pic;
    pic.width = pic.height = 8;
    pic.bgra.assign(8 * 8 * 4, 0x80);

    using Write = std::function<bool(const std::string& target)>;
    auto encode = [&](pix::codec::Format format) {
        return [&pic, format](const std::string& t) {
            pix::codec::EncodeOptions o;
            o.bitsPerPixel = format == pix::codec::Format::Tiff ? 32 : 0;
            return pix::codec::Encode(pic, t, format, o).ok();
        };
    };
    struct Writer {
        const char* name;
        Write write;
    } writers[] = {
        {"WriteFileAtomic", [](const std::string& t) { return pix::WriteFileAtomic(t, std::vector<uint8_t>{1, 2}).ok(); }},
        {"CopyFileAtomic", [&](const std::string& t) { return pix::CopyFileAtomic(plain, t); }},
        {"CopyFileChunked", [&](const std::string& t) { return basWyMain::CopyFileChunked(plain, t); }},
        {"IniWrite", [](const std::string& t) { return pix::IniWrite(t, "S", "k", "v"); }},
        {"BMP from a bitmap", [&](const std::string& t) { return dib.Save_DIB_To_File(t, dib); }},
        {"BMP from bytes",
         [&](const std::string& t) {
             return dib.Save_Bytes_To_32BPP_BMP(t, 2, 2, std::vector<uint8_t>(16, 0x40));
         }},
        {"BMP paletted",
         [&](const std::string& t) {
             clsWyDIB d;
             MakeDib(d, 8, 8);
             clsWyPal pal;
             clsWyPalDither dither;
             pal.CreatePalette16();
             return dither.DitherToPalette16(d, pal, true) && d.Save_DIB_To_File_Paletted(t, d, pal, dither, 4);
         }},
        {"ICO from pictures", [&](const std::string& t) { return basICOaaa::SaveIconFromPictures(image, mask, t, false); }},
        {"ICO single entry",
         [&](const std::string& t) {
             clsWyICO w;
             bool as32 = false;
             return w.SaveIcon(image, mask, t, as32);
         }},
        {"CUR single entry",
         [&](const std::string& t) {
             clsWyICO w;
             bool as32 = false;
             return w.SaveCursor(image, mask, t, 1, 1, as32);
         }},
        {"ICO entry copied from a file",
         [&](const std::string& t) {
             clsWyICO w;
             return w.SaveIcon_Per_OrigBytes(t, ico, 0);
         }},
        {"PCX",
         [&](const std::string& t) {
             clsWyPCX w;
             return w.SavePCX24(t, dib.DIBhDC(), 8, 8);
         }},
        {"TGA",
         [&](const std::string& t) {
             clsWyTGA w;
             return w.SaveTGA(t, dib.DIBhDC(), 8, 8);
         }},
        {"JPEG",
         [&](const std::string& t) {
             clsJPG w;
             return w.SampleDIB(dib) && w.SaveJPG(t);
         }},
        {"GIF", [&](const std::string& t) { return clsWyGIF().SaveGIFFrom_BPP8_DIB(t, dib8, gifPal); }},
        {"ANI", [&](const std::string& t) { return ani::WriteANIFile(t, {cur}, {6}, "", "").ok(); }},
        {"ANI frame extracted",
         [&](const std::string& t) {
             clsWyCurANI a;
             int32_t group = -1;
             return a.OpenANI(ani) == 0 && a.ExtractFrame(t, ani, 1, group);
         }},
        {"multi-item file",
         [&](const std::string& t) {
             MultiItemFile m;
             return m.ReadMultiItemFile(ico) && m.WriteMultiItemFile(t);
         }},
        {"multi-item entry as a file",
         [&](const std::string& t) {
             MultiItemFile m;
             return m.ReadMultiItemFile(ico) && m.WriteItemAsSingleFile(0, t, 1);
         }},
        {"EMF", [&](const std::string& t) { return clsWyEMF().SaveEMF(t, image); }},
        {"encrypted copy", [&](const std::string& t) { return clsRC4().RC4EncryptFile(plain, t, "key", true); }},
        {"codec PNG", encode(pix::codec::Format::Png)},
        {"codec TIFF", encode(pix::codec::Format::Tiff)},
        {"codec JPEG", encode(pix::codec::Format::Jpeg)},
        {"codec BMP", encode(pix::codec::Format::Bmp)},
    };
    const std::string old = "old bytes that must stay";
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        const std::string target = s.path(std::string("target-") + std::to_string(&w - writers));
        svc::WriteText(target, old);
        ASSERT_TRUE(w.write(target)) << "the writer writes an unprotected file";
        EXPECT_NE(svc::ReadText(target), old);
        svc::WriteText(target, old);
        ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
        EXPECT_FALSE(w.write(target)) << "a read-only file is not replaced";
        EXPECT_EQ(svc::ReadText(target), old);
        // Through a link the same.
        const std::string link = target + ".link";
        ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
        EXPECT_FALSE(w.write(link));
        EXPECT_EQ(svc::ReadText(target), old);
        EXPECT_TRUE(std::filesystem::is_symlink(link));
    }
    for (const std::string& name : pix::ListFolder(s.dir()))
        EXPECT_EQ(name.rfind(".pixolune", 0), std::string::npos) << "temporary file left: " << name;
}
