#include "editor/files/icon_save.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "animation/ani_format.h"
#include "app/dialog_places.h"
#include "bitmap/basWyMain.h"
#include "bitmap/clsWyDIB.h"
#include "codecs/clsWyPal.h"
#include "codecs/clsWyPalDither.h"
#include "editor/model/kept_file.h"
#include "iconfile/basICOaaa.h"
#include "iconfile/ico_format.h"
#include "iconfile/ico_listing.h"
#include "iconfile/ico_parts.h"
#include "iconfile/ico_pictures.h"
#include "iconfile/ico_reader.h"
#include "iconfile/ico_writer.h"
#include "platform/bytes.h"
#include "platform/file_request.h"
#include "platform/fileio.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/reason_text.h"

namespace pix::editor {

namespace {

using win::kWhite;

// The single-image file of the picture pair through the atomic writer,
// with the writer's own reason on failure; the file as written kept in
// `kept`.
pix::Status WriteSingleImage(pix::PictureBox& image, pix::PictureBox& mask, const pix::ByteGrid& alpha, int16_t idType,
                             int16_t hotX, int16_t hotY, const std::string& path, bool& as32, int32_t& colourClass,
                             std::optional<KeptFile>& kept, const pix::FileFingerprint* unchangedFrom) {
    const int32_t W = image.ScaleWidth(), H = image.ScaleHeight();
    const ico::PixelPicture pic = ico::ReadPicture(image);
    const ico::PixelPicture msk = ico::ReadPicture(mask, W, H);
    if (as32 && !(alpha.width() == W && alpha.height() == H)) as32 = false;  // written at 24 bpp instead
    ico::WriteSpec spec;
    spec.idType = idType;
    spec.hotX = hotX;
    spec.hotY = hotY;
    spec.colorClass = as32 ? -1 : ico::ColorClassOf(pic);
    spec.withAlpha = as32;
    spec.alpha = &alpha;
    colourClass = spec.colorClass;
    pix::Bytes out;
    PIX_TRY(ico::BuildSingleImageFile(pic, msk, spec, out));
    PIX_TRY(CanWrite(path));
    pix::AtomicWriteOptions options;
    options.unchangedFrom = unchangedFrom;
    options.unchangedBudget = ico::kMaxIconFileBytes;
    PIX_TRY(pix::WriteFileAtomic(path, out, options));
    kept = KeepFile(out, 0);
    return {};
}

pix::BoxError Failed(const std::string& path, const std::string& why, const std::string& plain) {
    // "read-only" only for a file the writer found there marked so (its
    // own reason: no second look); a missing folder or a full disk says
    // what happened. Either box names the file.
    if (std::string_view(why).ends_with(" is read-only"))
        return pix::FailWithBox(pix::ShownPath(path) + vbCrLf + vbCrLf + "File is read-only." + vbCrLf + vbCrLf +
                                    "You may save it under a different file name or reset the file attributes.",
                                why);
    return pix::FailWithBox(pix::FileRefusal(path, plain, why), why);
}

void PutPixel(pix::PictureBox& box, int x, int y, win::COLORREF c) { win::SetPixelV(box.hDC(), x, y, c); }

}  // namespace

ProposedName ProposeSaveName(const ContainerRecord& rec, SaveMode mode) {
    ProposedName p;
    // The icon's own folder, also after a change made its name a placeholder.
    p.folder = SourceFolder(rec);
    const bool realFile = HasOwnFile(rec);
    // Saved again as what its file holds, the icon or cursor is proposed
    // under that file's own name, whatever its ending ("trail.ico ", "noext").
    const bool ownKind = (mode == SaveMode::Icon && !rec.IsCursor) || (mode == SaveMode::Cursor && rec.IsCursor);
    if (realFile && ownKind && !rec.IsMultiItem) {
        p.name = pix::dialogs::OwnNameProposal(rec.FileSpec);
        return p;
    }
    const std::string base = SourceBaseName(rec);
    if (base.empty()) return p;
    std::string suffix;
    if (mode == SaveMode::BmpMask) {
        suffix = "_Mask";
    } else if (rec.IsMultiItem) {
        const std::string colours =
            rec.ColorCount == -1 ? std::to_string(rec.BitCount) + "bpp" : std::to_string(rec.ColorCount);
        suffix = "_" + std::to_string(rec.Width) + "x" + std::to_string(rec.Height) + "_" + colours;
    }
    // A made name is proposed whole, with the extension of what is saved:
    // the dialog writes it as it shows it.
    const char* ext = mode == SaveMode::Icon ? ".ico" : mode == SaveMode::Cursor ? ".cur" : ".bmp";
    p.name = pix::FitName(base, suffix + ext);
    return p;
}

pix::Status CanWrite(const std::string& path) {
    if (path.empty()) return pix::Fail("no file name");
    // The looks at the folder and the file run on a thread of their own:
    // a folder that does not answer holds no window, and its silence is
    // never taken for "writable".
    pix::Known<pix::Status> answer = pix::AnswerWithin<pix::Status>({path, [path]() -> pix::Status {
        const std::string folder = pix::FolderOf(path);
        const pix::PathLook look = pix::LookAtPath(folder);
        if (look.NotThere()) return pix::Fail("the folder " + pix::ShownPath(folder) + " does not exist");
        if (look.CannotTell())
            return pix::Fail(pix::ShownPath(folder) + ": " + pix::CannotTellReason(look, "folder"));
        if (!look.IsFolder()) return pix::Fail(pix::ShownPath(folder) + " is not a folder");
        return pix::CanReplace(path);
    }});
    if (!answer.IsKnown()) return pix::Fail(pix::WriteNotAnswered());
    return std::move(answer).Value();
}

namespace {

// The single-image icon (type 1) or cursor (type 2, with its hot spot) of
// the picture pair, and the record made one of `path` on success.
pix::BoxStatus SaveSingleImageFile(pix::PictureBox& image, pix::PictureBox& mask, const pix::ByteGrid& workAlpha,
                                   const std::string& path, int16_t type, int16_t hotX, int16_t hotY,
                                   ContainerRecord& rec, const pix::FileFingerprint* unchangedFrom) {
    const bool cursor = type == 2;
    const char* plain = cursor ? "Failed to save cursor" : "Failed to save this icon";
    bool as32 = rec.HasAlpha && !rec.AlphaFlat && workAlpha.allocated();
    const int32_t W = image.ScaleWidth(), H = image.ScaleHeight();
    if (W < 8 || H < 8 || W > 256 || H > 256) return Failed(path, "the icon's size is outside 8..256", plain);
    if (!cursor) hotX = hotY = 0;
    int32_t colours = 0;
    std::optional<KeptFile> kept;
    if (auto written =
            WriteSingleImage(image, mask, workAlpha, type, hotX, hotY, path, as32, colours, kept, unchangedFrom);
        !written)
        return Failed(path, written.reason(), plain);
    rec.FileSpec = path;
    rec.Source = cursor ? "CUR file" : "ICO file";
    rec.ColorCount = colours;
    rec.BitCount = as32 ? 32 : basICOaaa::BitCountFromColors(colours);
    rec.DataColorCount = rec.ColorCount;
    rec.DataBitCount = rec.BitCount;
    rec.EntryDisagrees = false;
    rec.IsMultiItem = false;
    rec.ItemIndex = 0;
    rec.IsCursor = cursor;
    rec.HotspotX = hotX;
    rec.HotspotY = hotY;
    rec.NotFromIconFile = false;
    rec.Changed = false;
    rec.Kept = std::move(kept);
    rec.HasAlpha = as32;
    return {};
}

}  // namespace

pix::BoxStatus SaveIconFile(pix::PictureBox& image, pix::PictureBox& mask, const pix::ByteGrid& workAlpha,
                            const std::string& path, ContainerRecord& rec, const pix::FileFingerprint* unchangedFrom) {
    return SaveSingleImageFile(image, mask, workAlpha, path, 1, 0, 0, rec, unchangedFrom);
}

pix::BoxStatus SaveCursorOverItsFile(pix::PictureBox& image, pix::PictureBox& mask, const pix::ByteGrid& workAlpha,
                                     const std::string& path, int16_t hotX, int16_t hotY, ContainerRecord& rec,
                                     const pix::FileFingerprint* unchangedFrom) {
    return SaveSingleImageFile(image, mask, workAlpha, path, 2, hotX, hotY, rec, unchangedFrom);
}

namespace {

// Header and directory as IconFileOnDisk tells them.
IconFileOnDisk FromDirectory(const ico::Directory& directory) {
    IconFileOnDisk d;
    d.type = directory.dir.idType;
    d.items = static_cast<int32_t>(directory.entries.size());
    if (d.type == 2) {
        // A cursor's entry holds its hot spot where an icon's holds planes and bits.
        d.hotX = directory.entries[0].wPlanes;
        d.hotY = directory.entries[0].wBitCount;
    }
    return d;
}

// Each item's print, and the bytes no item holds, of the icon or cursor
// file whose items `listing` holds (ico::ReadItemListing). A look that was
// left stops (its answer is dropped).
void LookAtListing(const ico::ItemListing& listing, FileOnDiskNow& now) {
    for (size_t i = 0; i < listing.entries.size() && i < listing.items.size(); ++i) {
        if (pix::answers::QuestionLeft()) return;
        now.itemPrints.push_back(BlockPrint(listing.dir.idType, listing.entries[i], listing.items[i]));
    }
    now.bytesBetweenItems = listing.bytesBetween;
    now.bytesAfterItems = listing.bytesAfter;
}

// The same of a file whose items cannot be listed (they overlap, or lie
// outside it), from its bytes (or its parts, whose directory is `onDisk`'s
// as the parts hold it, in a file of `length` bytes): the print of each
// item that starts within them, and the bytes after the furthest item.
// The bytes of one extent are hashed once, however many entries name them
// (a directory of 32,767 entries may name one picture).
void LookAtItems(const pix::Bytes& bytes, const ico::Directory& directory, const ico::Directory& onDisk,
                 uint64_t length, FileOnDiskNow& now) {
    uint64_t end = ico::kDirSize + ico::kEntrySize * onDisk.entries.size();
    std::map<std::pair<uint64_t, uint64_t>, std::array<uint8_t, 32>> hashed;
    for (size_t i = 0; i < directory.entries.size(); ++i) {
        if (pix::answers::QuestionLeft()) return;
        const ICONDIRENTRY& e = directory.entries[i];
        const uint64_t offset = static_cast<uint32_t>(e.dwImageOffset);
        if (e.dwImageOffset < 0 || offset >= bytes.size()) {
            now.itemPrints.emplace_back();
            continue;
        }
        const uint64_t drawn = ico::ItemDataEnd(e, bytes.data() + offset, bytes.size() - offset, bytes.size());
        const size_t size = static_cast<size_t>(drawn - offset);
        auto [at, fresh] = hashed.try_emplace({offset, size});
        if (fresh) at->second = pix::Sha256(bytes.data() + offset, size);
        now.itemPrints.push_back(ItemPrintOfDigest(directory.dir.idType, e, at->second, size));
        if (i < onDisk.entries.size()) {
            const ICONDIRENTRY& d = onDisk.entries[i];
            end = std::max({end, uint64_t{static_cast<uint32_t>(d.dwImageOffset)} + (drawn - offset),
                            uint64_t{static_cast<uint32_t>(d.dwImageOffset)} + static_cast<uint32_t>(d.dwBytesInRes)});
        }
    }
    now.bytesAfterItems = length > end ? length - end : 0;
}

}  // namespace

std::optional<IconFileOnDisk> ReadIconFileOnDisk(const std::string& path) {
    // The header and the directory it announces, not the images.
    pix::InputFile in(path);
    pix::Bytes file(sizeof(ICONDIR));
    if (!in || !in.Read(file.data(), file.size())) return std::nullopt;
    const uint16_t count = pix::ReadLE16(file.data() + 4);  // idCount
    const size_t directoryBytes = sizeof(ICONDIRENTRY) * count;
    if (directoryBytes > in.Size() - sizeof(ICONDIR)) return std::nullopt;
    file.resize(sizeof(ICONDIR) + directoryBytes);
    if (!in.Read(file.data() + sizeof(ICONDIR), directoryBytes)) return std::nullopt;
    const auto directory = ico::ReadDirectory(file);
    if (!directory) return std::nullopt;
    return FromDirectory(*directory);
}

FileOnDiskNow LookAtFile(const std::string& path, bool withItems) {
    FileOnDiskNow now;
    pix::Bytes bytes;
    now.state = pix::StateOfFile(path, ico::kMaxIconFileBytes, &bytes);
    if (!now.state.regular) return now;
    if (!now.state.print && now.state.size <= ico::kMaxIconFileBytes) {
        // Within the budget but not read whole (it may be long): whether it
        // can be read is learnt from its first bytes, with the reader's reason.
        pix::InputFile in;
        if (const pix::Status opened = in.Open(path); !opened) {
            now.unreadable = opened.reason();
            return now;
        }
        // A byte at least: some files that cannot be read say they are empty.
        uint8_t first[ico::kDirSize];
        errno = 0;
        if (!in.ReadAt(0, first, static_cast<size_t>(std::clamp<uint64_t>(in.Size(), 1, sizeof first))) && errno != 0) {
            now.unreadable = "read error in " + pix::ShownPath(path) + ": " + std::strerror(errno);
            return now;
        }
    }
    if (now.state.print) {
        // One read: the kind and the directory from the bytes fingerprinted.
        now.kind = pix::sniff::SniffBytes(bytes);
        if (auto directory = ico::ReadDirectory(bytes)) {
            now.icon = FromDirectory(*directory);
            if (!withItems) return now;
            if (ico::ItemListing listing; ico::ReadItemListing(bytes, listing))
                LookAtListing(listing, now);
            else
                LookAtItems(bytes, *directory, *directory, bytes.size(), now);
        } else if (now.kind == pix::sniff::FileKind::Ani) {
            if (ani::AniLayout layout; ani::ParseAni(bytes, layout)) now.aniFrames = static_cast<int32_t>(layout.frames.size());
        }
    } else {
        now.kind = pix::sniff::SniffFile(path);
        now.icon = ReadIconFileOnDisk(path);
        if (now.icon && withItems) {
            // A long file: its items are read where they lie, so what is lost
            // is said as of a short one; what lies between and after the
            // items counts from the file's own directory and length.
            if (ico::ItemListing listing; ico::ReadItemListing(path, listing)) {
                LookAtListing(listing, now);
            } else {
                const ico::IconFileParts parts = ico::ReadIconFileParts(path);
                const auto items = ico::ReadDirectory(parts.bytes);
                const auto onDisk = ico::ReadDirectory(parts.head);
                if (items && onDisk && items->entries.size() == onDisk->entries.size())
                    LookAtItems(parts.bytes, *items, *onDisk, parts.length, now);
            }
        }
    }
    return now;
}

std::string WhyNotAnIconFile(const FileOnDiskNow& now) {
    using pix::sniff::FileKind;
    if (!now.state.present || now.icon) return "";
    if (!now.state.regular) return "It is not a regular file.";
    if (!now.unreadable.empty()) return "The file cannot be read: " + now.unreadable + ".";
    if (now.state.size == 0) return "The file is empty, not an icon or cursor file.";
    std::string what;
    switch (now.kind) {
        case FileKind::Png: what = "a PNG picture"; break;
        case FileKind::Gif: what = "a GIF picture"; break;
        case FileKind::Jpeg: what = "a JPEG picture"; break;
        case FileKind::Tiff: what = "a TIFF picture"; break;
        case FileKind::Bmp: what = "a BMP picture"; break;
        case FileKind::Pcx: what = "a PCX picture"; break;
        case FileKind::Tga: what = "a TGA picture"; break;
        case FileKind::Wmf: what = "a Windows metafile"; break;
        case FileKind::Emf: what = "an enhanced metafile"; break;
        case FileKind::Ani: what = "an animated cursor"; break;
        default: return "The file is not an icon or cursor file.";
    }
    return "The file is " + what + ", not an icon or cursor file.";
}

pix::BoxStatus SaveCursorFile(pix::PictureBox& image, pix::PictureBox& mask, const pix::ByteGrid& workAlpha,
                              const std::string& path, int16_t hotX, int16_t hotY, ContainerRecord& rec,
                              std::optional<KeptFile>* written, const pix::FileFingerprint* unchangedFrom) {
    const int32_t W = image.ScaleWidth(), H = image.ScaleHeight();
    if (!((W == 32 && H == 32) || (W == 48 && H == 48)))
        return Failed(path, "a cursor is 32 x 32 or 48 x 48 pixels", "Failed to save cursor");
    bool as32 = rec.HasAlpha && !rec.AlphaFlat && workAlpha.allocated();
    int32_t colours = 0;
    std::optional<KeptFile> kept;
    if (auto done = WriteSingleImage(image, mask, workAlpha, 2, hotX, hotY, path, as32, colours, kept, unchangedFrom);
        !done)
        return Failed(path, done.reason(), "Failed to save cursor");
    rec.HotspotX = hotX;
    rec.HotspotY = hotY;
    if (written) *written = std::move(kept);
    return {};
}

bool ComposeOnScreenColor(pix::PictureBox& image, pix::PictureBox& mask, const pix::ByteGrid& workAlpha,
                          bool hasAlpha, win::COLORREF colour, pix::PictureBox& target) {
    const int32_t W = image.ScaleWidth(), H = image.ScaleHeight();
    target.ClearPicture();
    target.SetInnerSize(W, H);
    target.SetBackColor(colour);
    if (hasAlpha && workAlpha.ubound1() + 1 != W) {
        target.SetBackColor(kWhite);
        return false;
    }
    const int32_t sr = colour & 0xFF, sg = (colour >> 8) & 0xFF, sb = (colour >> 16) & 0xFF;
    win::HDC idc = image.hDC(), mdc = mask.hDC();
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            if (win::GetPixel(mdc, x, y) != 0) continue;  // transparent or inverting: the colour
            const win::COLORREF c = win::GetPixel(idc, x, y);
            if (!hasAlpha || !workAlpha.contains(x, y)) {
                PutPixel(target, x, y, c);
                continue;
            }
            const int32_t p = workAlpha(x, y) * 100 / 255;  // Int(a / 255 * 100)
            const int32_t r = ((100 - p) * sr + p * static_cast<int32_t>(c & 0xFF)) / 100;
            const int32_t g = ((100 - p) * sg + p * static_cast<int32_t>((c >> 8) & 0xFF)) / 100;
            const int32_t b = ((100 - p) * sb + p * static_cast<int32_t>((c >> 16) & 0xFF)) / 100;
            PutPixel(target, x, y, win::RGB(r, g, b));
        }
    target.PersistDrawing();
    return true;
}

pix::BoxStatus SaveBitmapFile(pix::PictureBox& picture, pix::PictureBox& mask, const pix::ByteGrid& workAlpha,
                              const ContainerRecord& rec, const std::string& path, bool withAlpha) {
    const int32_t W = picture.ScaleWidth(), H = picture.ScaleHeight();
    if (auto writable = CanWrite(path); !writable) return Failed(path, writable.reason(), "Failed to save this file.");
    clsWyDIB dib;
    pix::Status written;
    if (withAlpha && rec.HasAlpha && !rec.AlphaFlat) {
        if (!(workAlpha.width() == W && workAlpha.height() == H))
            return Failed(path, "the alpha values do not have the image's size", "Failed to save this file.");
        // B, G, R, A, bottom row first; white with alpha 0 where the mask is white.
        std::vector<uint8_t> bytes(static_cast<size_t>(W) * H * 4);
        win::HDC pdc = picture.hDC(), mdc = mask.hDC();
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x) {
                uint8_t* q = bytes.data() + (static_cast<size_t>(H - 1 - y) * W + x) * 4;
                const bool clear = win::GetPixel(mdc, x, y) != 0;
                const win::COLORREF c = clear ? kWhite : win::GetPixel(pdc, x, y);
                q[0] = static_cast<uint8_t>(c >> 16), q[1] = static_cast<uint8_t>(c >> 8), q[2] = static_cast<uint8_t>(c);
                q[3] = clear ? 0 : workAlpha(x, y);
            }
        written = dib.SaveBytesTo32BppBmp(path, W, H, bytes);
    } else {
        const int32_t cls = ico::ColorClassOf(ico::ReadPicture(picture));
        picture.PersistDrawing();
        if (!dib.CreateDIBFromPic(picture.Picture(), true))
            return Failed(path, "the picture could not be copied", "Failed to save this file.");
        if (cls == -1) {
            dib.setDIBhasAlpha(false);
            written = dib.SaveDIBToFile(path, dib);
        } else {
            clsWyPal pal;
            clsWyPalDither dither;
            int16_t depth = 1;
            bool mapped;
            if (cls == 256) {
                pal.CreateOptimal(dib, 256, 8, -1);
                mapped = dither.DitherToPalette256(dib, pal, true);
                depth = 8;
            } else if (cls == 16) {
                pal.CreateOptimal(dib, 16, 8, -1);
                mapped = dither.DitherToPalette16(dib, pal, true);
                depth = 4;
            } else {
                pal.CreatePalette2();
                mapped = dither.DitherToPalette01(dib, pal);
            }
            written = mapped ? dib.SaveDIBToFilePaletted(path, dib, pal, dither, depth)
                             : pix::Status(pix::Fail("the colors could not be mapped to a palette"));
            pal.ClearUp();
        }
    }
    dib.ClearUp();
    if (!written) return Failed(path, written.reason(), "Failed to save this file.");
    return {};
}

}  // namespace pix::editor
