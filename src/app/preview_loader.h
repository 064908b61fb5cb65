// The open dialog's file preview (window frmWyDialogEx, LoadPreview and its
// helpers) without the window: for one file it makes the thumbnail (the
// picture fitted and centred into the thumbnail area, with a thin grey
// frame) and the five information lines: file size, file date, pixel size,
// colour depth and a remark.
//
// Readers: BMP (the bitmap object), GIF (clsWyGIF), JPEG (size from the
// file's frame header, thumbnail from the image codec engine), WMF and EMF
// (clsWyEMF), TGA (clsWyTGA), PCX (clsWyPCX), ICO and CUR (icon_preview.h).
// Other listed extensions go to the general picture loader, which reads
// BMP, GIF and JPEG only, so PNG, TIFF and ANI files are not previewed.
#pragma once

#include <cstdint>
#include <string>

#include "app/icon_preview.h"
#include "bitmap/clsWyDIB.h"
#include "platform/grid.h"

namespace preview {

struct PreviewLines {
    std::string fileSize;    // lblFileSize
    std::string fileDate;    // lblFileDate
    std::string picSize;     // lblPicSize
    std::string colorDepth;  // lblPicColorDepth
    std::string remarks;     // lblRemarks
};

// The files previewed, by extension.
inline constexpr const char* kPreviewExtensions =
    "*.bmp;*.gif;*.jpg;*.jpeg;*.jpe;*.wmf;*.emf;*.png;*.apng;*.tif;*.tiff;*.tga;*.pcx;*.ico;*.cur;*.ani";

// What the last preview found out about its file (the window's fields).
struct PreviewFacts {
    int16_t PreviewBitDepth = 0;
    bool PreviewIsMultiItem = false;
    bool PreviewIsPngItem = false;
    bool PreviewIsAnimatedGif = false;
    bool PreviewIsMultiPageTiff = false;
};

class PreviewLoader : public PreviewFacts {
public:
    PreviewLoader();

    // The window's options.
    int32_t thumbW = 174, thumbH = 156;  // picPreview's inner size
    bool showTransparency = false;       // "Show transparency  if any"
    win::COLORREF chessColor = 0xD1D1FF; // PreviewChessColor
    std::string dateOrder;               // PreviewDateOrder: "mm/dd/yy" or another order

    // Makes the thumbnail and the lines; false when the file cannot be
    // previewed (thumbnail and lines are then left as they were).
    bool LoadPreview(const std::string& path);

    const PreviewLines& Lines() const { return lines_; }
    // The thumbnail area (thumbW x thumbH, 32 bpp; white until a preview).
    clsWyDIB& Thumbnail() { return thumbnail_; }
    // Where the picture stands in the thumbnail area.
    int32_t FitX() const { return fitX_; }
    int32_t FitY() const { return fitY_; }
    int32_t FitW() const { return fitW_; }
    int32_t FitH() const { return fitH_; }

    // Last-write date and time of the file ("" when it cannot be opened).
    std::string GetFileDateText(const std::string& path) const;
    // Width and height from the frame header of a JPEG file (0 each when
    // none is found). Every start-of-frame kind counts, so progressive files
    // report their real size too.
    static void ScanJPEGMarkers(const std::string& path, int32_t& width, int32_t& height);
    // "###,###,###": thousands separated by ",", "" for 0.
    static std::string FormatFileSize(int64_t bytes);

private:
    bool LoadGeneral(const std::string& path, int32_t& w, int32_t& h);
    void DrawThumbnail();

    clsWyDIB previewDIB_;
    clsWyDIB previewWorkDIB_;
    clsWyDIB thumbnail_;
    pix::ByteGrid previewAlpha_;
    PreviewLines lines_;
    int32_t fitX_ = 0, fitY_ = 0, fitW_ = 0, fitH_ = 0;
};

}  // namespace preview
