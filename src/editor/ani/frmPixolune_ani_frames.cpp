// The frame commands of the animated-cursor screen: a frame from and to the
// editing area, from an icon or cursor file, blank frames inserted, frames
// deleted, moved and stepped through. The record work is the frame store's
// (ani_frame_edit.h); these handlers read the controls and draw the strip.
#include "animation/ani_extract.h"
#include "app/basWyGlobals.h"
#include "app/clsWyDialog.h"
#include "app/named_file.h"
#include "bitmap/basWyMain.h"
#include "bitmap/basWyMain_picbox.h"
#include "editor/ani/ani_frame_edit.h"
#include "editor/model/source_name.h"
#include "editor/shell/frmPixolune.h"
#include "iconfile/basICOaaa.h"
#include "iconfile/ico_format.h"
#include "iconfile/ico_pictures.h"
#include "iconfile/ico_reader.h"
#include "iconfile/ico_writer.h"
#include "platform/fileio.h"
#include "platform/msgbox.h"
#include "platform/reason_text.h"
#include "platform/vb.h"
#include "platform/paths.h"

namespace ed = pix::editor;

namespace {

// What a container holding a frame of the screen's animation is labelled with, before the frame's number.
const std::string kFromFrame = "(From ANI frame ";

// A picture box's w x h pixels as a frame picture.
ed::AniPicture ReadFramePicture(pix::PictureBox& box, int32_t w, int32_t h) {
    const ico::PixelPicture px = ico::ReadPicture(box, w, h);
    auto pic = std::make_shared<pix::codec::Picture>();
    pic->width = w;
    pic->height = h;
    pic->bgra.resize(static_cast<size_t>(w) * h * 4);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t c = px.at(x, y);
            uint8_t* d = pic->pixel(x, y);
            d[0] = static_cast<uint8_t>(c >> 16);
            d[1] = static_cast<uint8_t>(c >> 8);
            d[2] = static_cast<uint8_t>(c);
            d[3] = 255;
        }
    return pic;
}

// A grey alpha picture from alpha values; white where there are none.
ed::AniPicture AlphaPicture(const pix::ByteGrid* alpha, int32_t w, int32_t h) {
    auto pic = std::make_shared<pix::codec::Picture>();
    pic->width = w;
    pic->height = h;
    pic->bgra.assign(static_cast<size_t>(w) * h * 4, 255);
    if (alpha && alpha->width() == w && alpha->height() == h)
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                uint8_t* d = pic->pixel(x, y);
                d[0] = d[1] = d[2] = (*alpha)(x, y);
            }
    return pic;
}

void PutFramePicture(pix::PictureBox& box, const pix::codec::Picture& p) {
    basWyMain::ResetPicBox(box, p.width, p.height);
    win::BITMAPINFOHEADER bih;
    bih.biWidth = p.width;
    bih.biHeight = -p.height;
    bih.biBitCount = 32;
    win::StretchDIBits(box.hDC(), 0, 0, p.width, p.height, 0, 0, p.width, p.height, p.bgra.data(), bih, nullptr,
                       win::SRCCOPY);
    box.PersistDrawing();
}

}  // namespace

// Answers whether the frame took the picture.
bool frmPixolune::ReplaceFrameFromEditor() {
    ContainerRecord& c = CurrentRecord();
    if (!c.InEditingArea) {
        pix::MsgBox("No icon loaded in Editing Area yet", vbOKOnly, pix::kAppTitle);
        return false;
    }
    if (!((c.Width == 32 && c.Height == 32) || (c.Width == 48 && c.Height == 48))) {
        pix::MsgBox("Icon in Editing Area is not 32x32 or 48x48", vbOKOnly, pix::kAppTitle);
        return false;
    }
    if (c.Width != AniFrames.FrameWidth) {
        pix::MsgBox("Size not of current ANI size", vbExclamation, pix::kAppTitle);
        return false;
    }
    const int n = AniFrames.AniCurrentFrame;
    const int32_t w = AniFrames.FrameWidth, h = AniFrames.FrameHeight;
    const int16_t depth = ed::FrameDepthFromIcon(c.ColorCount, c.BitCount);
    // The alpha being edited, or the container's when there is none.
    const pix::ByteGrid* alpha = nullptr;
    if (depth == 32) {
        const pix::ByteGrid& working = ContainerAlpha.Working(CurrentContainer());
        alpha = working.width() == w && working.height() == h ? &working : &ContainerAlpha.Stored(CurrentContainer());
    }
    const bool stored = AniFrames.StoreFrame(n, ReadFramePicture(Edit.picImage, w, h),
                                             ReadFramePicture(Middle.picMask.Surface(), w, h), AlphaPicture(alpha, w, h));
    // A frame's picture brought back into the animation is kept there while
    // the animation holds it (KeptByAnimation): the record's Changed stays,
    // for the animation may go without being saved.
    if (stored) AniFrames.AniFrameRecords[n - 1].BitDepth = depth;
    RedrawFilmStrip();
    DrawFilmCellSelected(AniFrames.AniCurrentFrame);
    return stored;
}

bool frmPixolune::KeptByAnimation(int container) {
    if (container < 0 || container > 5 || !AniScreenShown() || AniSessionKind == 0) return false;
    const ContainerRecord& r = Record(container);
    // An icon from a file, or a frame taken out of another animation, keeps
    // its edits unsaved: its file does not hold them.
    if (!r.HasIcon || !r.FileSpec.starts_with(kFromFrame)) return false;
    const int32_t w = AniFrames.FrameWidth, h = AniFrames.FrameHeight;
    if (r.Width != w || r.Height != h) return false;
    const bool shown = container == CurrentContainer() && r.InEditingArea;
    pix::PictureBox& image = shown ? Edit.picImage : Edit.picPanelImage[container];
    pix::PictureBox& mask = shown ? Middle.picMask.Surface() : Edit.picPanelMask[container];
    const pix::ByteGrid& alpha = shown ? ContainerAlpha.Working(container) : ContainerAlpha.Stored(container);
    const std::vector<uint8_t> imageBytes = ReadFramePicture(image, w, h)->bgra;
    const std::vector<uint8_t> maskBytes = ReadFramePicture(mask, w, h)->bgra;
    const std::vector<uint8_t> alphaBytes = AlphaPicture(&alpha, w, h)->bgra;
    const bool withAlpha = r.HasAlpha && !r.AlphaFlat;
    for (int n = 1; n <= AniFrames.FrameCount(); ++n) {
        if ((AniFrames.AniFrameRecords[n - 1].BitDepth == 32) != withAlpha) continue;
        if (!AniFrames.AniFrameImages[n] || !AniFrames.AniFrameMasks[n] || !AniFrames.AniFrameAlphas[n]) continue;
        if (AniFrames.AniFrameImages[n]->bgra != imageBytes || AniFrames.AniFrameMasks[n]->bgra != maskBytes) continue;
        if (withAlpha && AniFrames.AniFrameAlphas[n]->bgra != alphaBytes) continue;
        return true;
    }
    return false;
}

void frmPixolune::SendFrameToEditor() {
    const int n = AniFrames.AniCurrentFrame;
    if (n < 1 || n > AniFrames.FrameCount()) return;
    if (!MayReplaceContainer(CurrentContainer())) return;
    const int32_t w = AniFrames.FrameWidth, h = AniFrames.FrameHeight;
    ResizeContainerPictures(w, h);
    ResizeEditBuffers(w, h);
    PutFramePicture(Edit.picImage, *AniFrames.AniFrameImages[n]);
    PutFramePicture(Middle.picMask.Surface(), *AniFrames.AniFrameMasks[n]);
    ComposePreview();
    const bool depth32 = AniFrames.AniFrameRecords[n - 1].BitDepth == 32;
    ContainerRecord& r = CurrentRecord();
    r.HasIcon = true;
    r.InEditingArea = true;
    r.Source = "ANI frame";
    r.HasAlpha = depth32;
    if (depth32) {
        r.ColorCount = -1;
        r.BitCount = 32;
    } else {
        r.ColorCount = ico::ColorClassOf(ico::ReadPicture(Edit.picImage, w, h));
        r.BitCount = basICOaaa::BitCountFromColors(r.ColorCount);
    }
    r.AlphaFlat = false;
    r.DataColorCount = r.ColorCount;
    r.DataBitCount = r.BitCount;
    r.Width = static_cast<int16_t>(w);
    r.Height = static_cast<int16_t>(h);
    r.FileSpec = kFromFrame + std::to_string(n) + ")";
    // Its files are proposed under the animation's name and the frame's
    // number, as the frame extractor names a frame.
    pix::editor::SetSourceName(r, AniFilePath.empty() ? std::string()
                                                      : pix::dialogs::BaseNameOf(
                                                            pix::anim::ExtractFrameName(AniFilePath, n - 1)));
    r.IsMultiItem = false;
    r.ItemIndex = 0;
    r.IsCursor = false;
    r.HotspotX = 0;
    r.HotspotY = 0;
    // Unedited, the frame holds nothing to lose: the screen still holds it.
    r.NotFromIconFile = false;
    r.Changed = false;
    r.Kept.reset();
    if (depth32) {
        const pix::codec::Picture& alpha = *AniFrames.AniFrameAlphas[n];
        gAlphaValues = pix::ByteGrid(w, h);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) gAlphaValues(x, y) = alpha.pixel(x, y)[2];
        if (ContainerAlpha.AllocContainerAlpha(CurrentContainer(), r, gAlphaValues, SuppressEvents))
            ContainerAlpha.SaveAlphaToContainer(CurrentContainer(), r, gAlphaValues);
    }
    // The container holds the frame, its thumbnail drawn from the composite
    // just made (with the alpha it now has).
    CommitEditingAreaToContainer();
    MarkCurrentAndRefresh();
}

void frmPixolune::InsertBlankFrame(int where) {
    if (!ed::InsertBlankFrame(AniFrames, where)) return;
    ++AniFrameCount;
    RedrawFilmStrip();
    UpdateANICommands();
    DrawFilmCellSelected(AniFrames.AniCurrentFrame);
    ShowFrameLabels();
}

void frmPixolune::DeleteFrame() {
    if (AniFrames.FrameCount() < 1) {
        CloseAnimation(AniClose::Empty);  // no frame: nothing to ask about
        return;
    }
    const int left = ed::DeleteCurrentFrame(AniFrames);
    pix::DoEvents();
    AniFrameCount = std::max(AniFrameCount - 1, 0);
    if (left == 0) {
        RedrawFilmStrip();  // no frame left: the screen is reset
        return;
    }
    RedrawFilmStrip();
    ShowFrameLabels();
    DrawFilmCellSelected(AniFrames.AniCurrentFrame);
}

bool frmPixolune::LoadIconFileToFrame() {
    std::string name;
    const std::string path = CommonDialog().ShowOpen(this, name, "(ico,cur)|*.ico;*.cur|(ico)|*.ico|(cur)|*.cur|",
                                                     false, true, false, false, 1, "", "", "",
                                                     "Load From ICO or CUR File");
    if (path.size() <= 4) return false;
    const int32_t w = AniFrames.FrameWidth, h = AniFrames.FrameHeight;
    // A name that reaches no file, or a folder, is said to be so; the file's
    // bytes say whether it is an icon or a cursor, its name only where they
    // are neither's.
    const pix::Known<pix::NamedFileLook> look = pix::LookAtNamedFile(path, true);
    if (!look.IsKnown()) {
        pix::MsgBox(pix::FileDidNotAnswer(path), vbExclamation, pix::kAppTitle);
        return false;
    }
    if (!look.Value().opens) {
        pix::MsgBox(look.Value().cannotOpen, vbExclamation, pix::kAppTitle);
        return false;
    }
    const ed::NamedFileKind kind = ed::NamedFileKindOf(path, true, look.Value().content);
    const bool isIcon = kind == ed::NamedFileKind::Icon ||
                        (kind != ed::NamedFileKind::Cursor && vb::UCase(path.substr(path.size() - 4)) == ".ICO");
    // Why the file is refused, on the line below the refusal.
    auto why = [&]() -> std::string {
        pix::Bytes bytes;
        if (auto read = pix::ReadFileBytes(path, bytes, ico::kMaxIconFileBytes); !read)
            return "\r\n" + pix::ReasonSentence(read.reason());
        std::string reason = ed::FrameFileRefusal(bytes, !isIcon, w, h);
        if (reason.empty()) {
            // Only the decoder knows what is wrong with the pixels.
            const ico::OpenResult o = ico::OpenIconImage(bytes, {});
            reason = !o.ok ? o.why : !o.images.empty() && o.images[0].Skipped ? o.images[0].skipReason : "";
        }
        return reason.empty() ? "" : "\r\n" + pix::ReasonSentence(reason);
    };
    ICONDIR header{};
    std::vector<ICONDIRENTRY> entries;
    int32_t colours = 0, bitCount = 0, entry = 0;
    if (isIcon) {
        const std::vector<std::string> f = ed::SlashFields(basICOaaa::ProbeIconFile(path, header, entries, true, true));
        if (f.size() < 7 || f[0] == "0" || f[1] == "0") {
            pix::MsgBox(pix::ShownPath(path) + "\r\n\r\nInvalid icon/cursor file." + why() + "\r\n\r\n", vbExclamation, pix::kAppTitle);
            return false;
        }
        if (f[0] == "2") {
            pix::MsgBox(pix::ShownPath(path) + "\r\n\r\nThis file is a multi-icon file.  Please load single-icon file only.", vbOKOnly);
            return false;
        }
        if (vb::Val(f[3]) != w) {
            pix::MsgBox(pix::ShownPath(path) + "\r\n\r\nSize not of current ANI size." + why(), vbExclamation, pix::kAppTitle);
            return false;
        }
        if (f[4] != f[3]) pix::MsgBox("Width and height are different.", vbExclamation, pix::kAppTitle);
        colours = static_cast<int32_t>(vb::Val(f[5]));
        bitCount = static_cast<int32_t>(vb::Val(f[6]));
        entry = static_cast<int32_t>(vb::Val(f[2]));
    } else {
        const std::vector<std::string> f = ed::SlashFields(basICOaaa::ProbeCursorFile(path, header, entries));
        if (f.size() < 4 || f[0] == "0") {
            pix::MsgBox(pix::ShownPath(path) + "\r\n\r\nInvalid cursor file." + why(), vbExclamation, pix::kAppTitle);
            return false;
        }
        if (vb::Val(f[3]) != w) {
            pix::MsgBox(pix::ShownPath(path) + "\r\n\r\nSize not of current ANI size." + why(), vbExclamation, pix::kAppTitle);
            return false;
        }
        colours = static_cast<int32_t>(vb::Val(f[1]));
        bitCount = static_cast<int32_t>(vb::Val(f[2]));
    }
    if (colours == -1 && bitCount != 24 && bitCount != 32) {
        pix::MsgBox(pix::ShownPath(path) + "\r\n\r\nIncoming icon is a True Color icon but not of 24 BPP or 32 BPP.\r\n", vbInformation,
                    pix::kAppTitle);
        return false;
    }
    basWyMain::ResetPicBox(Edit.picImageTemp, w, h);
    basWyMain::ResetPicBox(Edit.picMaskTemp, w, h);
    const bool decoded =
        isIcon ? basICOaaa::LoadIconEntry(path, Edit.picImageTemp, Edit.picMaskTemp, header, entries, entry, true,
                                          true, 0, -1, 1, 0, 0)
               : basICOaaa::LoadCursorEntry(path, Edit.picImageTemp, Edit.picMaskTemp, header, entries, 0, -1, 0, 0);
    if (!decoded) {
        pix::MsgBox(pix::ShownPath(path) + "\r\n\r\nFailed to load this file." + why(), vbOKOnly);
        return false;
    }
    Edit.picImageTemp.PersistDrawing();
    Edit.picMaskTemp.PersistDrawing();
    const int n = AniFrames.AniCurrentFrame;
    if (!AniFrames.StoreFrame(n, ReadFramePicture(Edit.picImageTemp, w, h), ReadFramePicture(Edit.picMaskTemp, w, h),
                              AlphaPicture(bitCount == 32 ? &gAlphaValues : nullptr, w, h)))
        return false;
    AniFrames.AniFrameRecords[n - 1].BitDepth = static_cast<int16_t>(bitCount);
    AniFrames.AniFrameRecords[n - 1].Spare = 0;
    return true;
}

void frmPixolune::MoveFrame(int direction) {
    if (!ed::MoveCurrentFrame(AniFrames, direction)) return;
    RedrawFilmStrip();
    UpdateANICommands();
    DrawFilmCellSelected(AniFrames.AniCurrentFrame);
    ShowFrameLabels();
}

void frmPixolune::StepFrame(int direction) {
    if (direction != 1 && direction != 2) return;
    DrawFilmCell(AniFrames.AniCurrentFrame);
    ed::StepCurrentFrame(AniFrames, direction);
    DrawFilmCellSelected(AniFrames.AniCurrentFrame);
    ShowFrameLabels();
}
