// The variables the whole program shares (module basWyMain): folders,
// screen, image-codec flags, the run-time options and the exchange
// variables of the DialogHandBack convention. The Windows version code,
// the image plug-ins' flag, the PNG inspection results and the program-wide
// alpha grid are used by the bitmap, codec and icon code below the app, so
// they are declared with the rest of the module in bitmap/basWyMain.h. Code
// names them either basWyMain::gX or, through the using-declarations at the
// end, gX.
//
// Also here: the start steps that fill the environment globals (the
// program start itself calls them in order).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bitmap/basWyMain.h"
#include "platform/grid.h"

class clsWyDialog;

namespace basWyMain {

// ------------------------------------------------------------ environment

extern clsWyDialog* gCommonDialog;  // the one common-dialog object; owned by the start and the main window
extern bool gSplashMode;            // the about box is showing as the start-up splash
extern int32_t gDpiX, gDpiY;        // screen pixels per logical inch
extern int32_t gScreenWidth, gScreenHeight;
extern int16_t gScreenBPP;
extern bool gGdipStartFailed;       // a window's own start of the image plug-ins failed
// Folders. gAppFolder, gDataFolder and gTempFolder end in "/"; gWinFolder and
// gSysFolder do not.
//   gAppFolder   the executable's folder
//   gDataFolder  $XDG_DATA_HOME/Belvarco ("" without a data home)
//   gTempFolder  the user's private temporary folder (mode 0700), else gDataFolder
//   gWinFolder   where the operating system's programs live: /usr
//   gSysFolder   the system's shared-library folder (that of the image plug-ins' libraries)
extern std::string gAppFolder, gDataFolder, gTempFolder, gWinFolder, gSysFolder;
// Why gDataFolder is "" (its data home cannot be had), else "".
extern std::string gDataFolderRefusal;

// -------------------------------------------------------- run-time options

extern bool gPreviewShow;
extern bool gPreviewTransparency;
extern std::string gTextEntry;
extern int32_t gTextSampleBackColor;
extern int16_t gTextWriteStyle;  // 0 Ordinary, 1 Hollow, 2 Embossed, 3 Engraved, 4 Shadowed, 5 Bordered
extern int32_t gTextColor;
extern int32_t gTextBorderWidthIndex;
extern int32_t gTextBorderColor;
extern int16_t gTextFontSizeIndex;
extern int16_t gTextFontIndex;
extern int16_t gTextAngle;       // valid -360..360
extern int16_t gTextSuspendAntialias;
extern int16_t gTextBold, gTextItalic, gTextUnderline;  // the text dialog's toggles after a click (-1 pressed)
extern std::string gAniName, gAniArtist;
extern int16_t gGroupSizeIndex;
extern int16_t gGroupItemIndex;

// ------------------------------------------- DialogHandBack exchange values

extern int16_t gDialogMode;
extern std::string gDialogText;  // parameter in, answer out ("" = nothing done); composites joined by "/"
extern bool gDialogCancelled;
extern std::string gFileSpec;
extern int32_t gImageWidth, gImageHeight;
extern int32_t gImageBPP;
extern int16_t gImportMode;      // 0 crop a region, 1 the whole image
extern int16_t gMultiItemIndex;
extern bool gDirDialogExtend;

// --------------------------------------------- main window and extraction

extern int16_t gZoomFactor;
extern int32_t gGridStyle;
extern int32_t gThumbSelection;  // 1-based cell chosen in the thumbnail window, 0 none

// ------------------------------------------------------------ start steps

// The text-tool values and the group-dialog choices at their "not chosen
// yet" values: -1 each, the angle -361.
void SetRunTimeDefaults();
// gAlphaValues sized to one element.
void ResetAlphaValues();
// The per-user data home ($XDG_DATA_HOME, made when missing), or "" when the
// version code is below 6 or it cannot be had (then `whyNot`, when given,
// says why).
std::string GetLocalAppDataPath(std::string* whyNot = nullptr);
// gDataFolder: <data home>/Belvarco/ for version codes above 5, made when
// missing; for older ones the executable's folder. Without a data home, or
// when that folder can be neither found nor made (a file of its name
// stands there), it is "" and gDataFolderRefusal says why: nothing is kept
// then. Answers true: the start goes on either way.
bool SetDataFolder();
// gWinFolder and gSysFolder; false when the folder is unknown.
bool SetWinFolder();
bool SetSysFolder();
// gTempFolder: the private temporary folder, else gDataFolder; ends in "/".
void SetTempFolder();
// gDpiX/gDpiY, gAppFolder and gGdipAvailable.
void SetDpiAppFolderAndCodecs();

}  // namespace basWyMain

using basWyMain::gAlphaValues;
using basWyMain::gAniArtist;
using basWyMain::gAniName;
using basWyMain::gAppFolder;
using basWyMain::gCommonDialog;
using basWyMain::gDataFolder;
using basWyMain::gDataFolderRefusal;
using basWyMain::gDialogCancelled;
using basWyMain::gDialogMode;
using basWyMain::gDialogText;
using basWyMain::gDirDialogExtend;
using basWyMain::gDpiX;
using basWyMain::gDpiY;
using basWyMain::gFileSpec;
using basWyMain::gGdipAvailable;
using basWyMain::gGdipStartFailed;
using basWyMain::gGridStyle;
using basWyMain::gGroupItemIndex;
using basWyMain::gGroupSizeIndex;
using basWyMain::gImageBPP;
using basWyMain::gImageHeight;
using basWyMain::gImageWidth;
using basWyMain::gImportMode;
using basWyMain::gMultiItemIndex;
using basWyMain::gPngBitDepth;
using basWyMain::gPngBitsPerPixel;
using basWyMain::gPngBkgdColor;
using basWyMain::gPngColorType;
using basWyMain::gPngHeight;
using basWyMain::gPngPalette;
using basWyMain::gPngPaletteTransFlag;
using basWyMain::gPngTransColor;
using basWyMain::gPngWidth;
using basWyMain::gPreviewShow;
using basWyMain::gPreviewTransparency;
using basWyMain::gScreenBPP;
using basWyMain::gScreenHeight;
using basWyMain::gScreenWidth;
using basWyMain::gSplashMode;
using basWyMain::gSysFolder;
using basWyMain::gTempFolder;
using basWyMain::gTextAngle;
using basWyMain::gTextBorderColor;
using basWyMain::gTextBorderWidthIndex;
using basWyMain::gTextColor;
using basWyMain::gTextEntry;
using basWyMain::gTextFontIndex;
using basWyMain::gTextFontSizeIndex;
using basWyMain::gTextSampleBackColor;
using basWyMain::gTextSuspendAntialias;
using basWyMain::gTextBold;
using basWyMain::gTextItalic;
using basWyMain::gTextUnderline;
using basWyMain::gTextWriteStyle;
using basWyMain::gThumbSelection;
using basWyMain::gWinFolder;
using basWyMain::gWinVerCode;
using basWyMain::gZoomFactor;
