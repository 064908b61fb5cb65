/*
 * Decides which reader a picture file goes to, or which message refuses it, and holds the pixel
 * limit and a clean-up of faint pixels. ChooseOtherImageRoad works from the kind
 * tools::KindExtensionOf returns and runs its tests in order, so each later test may count on the
 * kinds already returned. The size check and the whitening stand alone and share no state with it.
 */
#include "editor/files/other_image_rules.h"

#include "platform/reason_text.h"
#include "platform/vb.h"
#include "tools/incoming_image.h"
#include "platform/paths.h"

namespace pix::editor {
namespace {

// A plain substring search: an empty ext would be found in every list, which is why the caller
// turns it away first.
bool Within(const std::string& list, const std::string& ext) { return list.find(ext) != std::string::npos; }

}  // namespace

// Also the list of accepted kinds: ChooseOtherImageRoad searches it in upper case, so a pattern
// taken out here makes that kind refused unless an earlier test has already returned for it.
const char* const kOtherImageFilter =
    "(bmp/gif/jpg/jpeg/jpe/png/wmf/emf/tif/tiff)|*.bmp;*.gif;*.jpg;*.jpeg;*.jpe;*.wmf;*.emf;"
    "*.png;*.tif;*.tiff|(bmp)|*.bmp|(gif)|*.gif|(jpg/jpeg/jpe)|*.jpg;*.jpeg;*.jpe|(wmf/emf)|*.wmf;*.emf|"
    "(png)|*.png|(tif/tiff)|*.tif;*.tiff|";

OtherImageChoice ChooseOtherImageRoad(const std::string& path) {
    const std::string crlf = "\r\n";
    // The kind by what the file holds; by the name where its bytes show none.
    const std::string ext = tools::KindExtensionOf(path);
    if (ext.empty())
        return {OtherImageRoad::Refused, pix::FileRefusal(path, "File does not have file extension/file format unknown.")};
    if (ext == ".CUR") return {OtherImageRoad::Refused, "Please select \"Open Cursor File (cur)\" menu instead." + crlf};
    if (ext == ".ANI")
        return {OtherImageRoad::Refused,
                "To extract icons from ANI file, select Extract main menu.  To edit ANI, select Animation main menu." +
                    crlf};
    if (Within(".TGA/.PCX", ext))
        return {OtherImageRoad::Refused,
                "To import " + ext + " file, please select File > Import From Other File Formats." + crlf};
    if (Within(".PNG/.TIF/.TIFF", ext)) return {OtherImageRoad::Plugins, ""};
    if (ext == ".BMP") return {OtherImageRoad::Bitmap, ""};
    if (!Within(vb::UCase(kOtherImageFilter), ext))
        return {OtherImageRoad::Refused,
                tools::FormatNotAllowedMessage(path, ".bmp/.gif/.jpg/.jpeg/.jpe/.png/.wmf/.emf/.tif/.tiff", ext)};
    if (Within(".WMF/.EMF", ext)) return {OtherImageRoad::Metafile, ""};
    // What is left is GIF and the JPEG names.
    return {OtherImageRoad::Picture, ""};
}

// The 64-bit product cannot wrap at ordinary picture sizes. 2000 x 1500 is exactly 3000000 and
// passes; 2000 x 1501 is too big.
bool OtherImageTooBig(int64_t width, int64_t height) { return width * height > kOtherImageMaxPixels; }

std::string OtherImageTooBigMessage(OtherImageRoad road) {
    if (road == OtherImageRoad::Plugins || road == OtherImageRoad::Bitmap)
        return "This bitmap is too big for import, please use your paint program to cut and paste it to this icon, "
               "or run Pixolune.\r\n";
    return "Incoming image too big.";
}

void WhitenFaintPixels(clsWyDIB& dib) {
    DIBPixelView v = clsWyDIB::MapDIBPixels(dib);
    if (!v) return;
    for (int32_t y = 0; y < v.height; ++y)
        for (int32_t x = 0; x < v.width; ++x) {
            win::RGBQUAD& p = v(x, y);
            // Alpha 26 and up keeps both its colour and its alpha.
            if (p.rgbReserved > 25) continue;
            p.rgbRed = p.rgbGreen = p.rgbBlue = 255;
            p.rgbReserved = 0;
        }
}

}  // namespace pix::editor
