#include "app/basWyGlobals.h"

#include "bitmap/basWyMain.h"
#include "bitmap/basWyPublic.h"
#include "platform/imagecodec.h"
#include "platform/paths.h"

namespace basWyMain {

clsWyDialog* gCommonDialog = nullptr;
bool gSplashMode = false;
int32_t gDpiX = 0, gDpiY = 0;
int32_t gScreenWidth = 0, gScreenHeight = 0;
int16_t gScreenBPP = 0;
bool gGdipStartFailed = false;
std::string gAppFolder, gDataFolder, gTempFolder, gWinFolder, gSysFolder;
std::string gDataFolderRefusal;

bool gPreviewShow = false;
bool gPreviewTransparency = false;
std::string gTextEntry;
int32_t gTextSampleBackColor = 0;
int16_t gTextWriteStyle = 0;
int32_t gTextColor = 0;
int32_t gTextBorderWidthIndex = 0;
int32_t gTextBorderColor = 0;
int16_t gTextFontSizeIndex = 0;
int16_t gTextFontIndex = 0;
int16_t gTextAngle = 0;
int16_t gTextSuspendAntialias = 0;
int16_t gTextBold = 0, gTextItalic = 0, gTextUnderline = 0;
std::string gAniName, gAniArtist;
int16_t gGroupSizeIndex = 0;
int16_t gGroupItemIndex = 0;

int16_t gDialogMode = 0;
std::string gDialogText;
bool gDialogCancelled = false;
std::string gFileSpec;
int32_t gImageWidth = 0, gImageHeight = 0;
int32_t gImageBPP = 0;
int16_t gImportMode = 0;
int16_t gMultiItemIndex = 0;
bool gDirDialogExtend = false;

int16_t gZoomFactor = 0;
int32_t gGridStyle = 0;
int32_t gThumbSelection = 0;

void SetRunTimeDefaults() {
    gTextSampleBackColor = -1;
    gTextWriteStyle = -1;
    gTextColor = -1;
    gTextBorderWidthIndex = -1;
    gTextBorderColor = -1;
    gTextFontSizeIndex = -1;
    gTextFontIndex = -1;
    gTextAngle = -361;
    gTextSuspendAntialias = -1;
    gTextBold = gTextItalic = gTextUnderline = -1;
    gGroupSizeIndex = -1;
    gGroupItemIndex = -1;
}

void ResetAlphaValues() { gAlphaValues.resize(1, 1); }

std::string GetLocalAppDataPath(std::string* whyNot) {
    if (gWinVerCode < 6) return "";
    std::string home = pix::XdgDataHome();
    if (home.empty()) {
        if (whyNot) *whyNot = "there is no home folder to keep them in";
        return "";
    }
    // A fresh account may not have its data home yet.
    if (const pix::Status made = pix::MakeFoldersSaying(home, 0700); !made) {
        if (whyNot) *whyNot = made.reason();
        return "";
    }
    return home;
}

bool SetDataFolder() {
    gDataFolderRefusal.clear();
    if (gWinVerCode < 6) {
        gDataFolder = pix::WithSlash(pix::ExecutableFolder());
        return true;
    }
    // Without its data home the program keeps no data at all (the window
    // says so): the program's own folder is no place for one user's data.
    gDataFolder.clear();
    const std::string local = GetLocalAppDataPath(&gDataFolderRefusal);
    if (local.empty()) return true;
    const std::string maker = pix::WithSlash(local) + "Belvarco";
    // DirExists also answers True for a file of that name, which cannot
    // hold the program's data: only a folder will do. Without one the
    // program keeps no data, as without a data home, and says why.
    if (const pix::Status made = pix::MakeFoldersSaying(maker, 0700); !made) {
        gDataFolderRefusal = made.reason();
        return true;
    }
    gDataFolder = pix::WithSlash(maker);
    return true;
}

bool SetWinFolder() {
    gWinFolder = pix::OsFolder();
    return !gWinFolder.empty();
}

bool SetSysFolder() {
    gSysFolder = pix::SystemLibraryFolder();
    return !gSysFolder.empty();
}

void SetTempFolder() {
    std::string temp = pix::PrivateTempFolder();
    gTempFolder = pix::WithSlash(temp.empty() ? gDataFolder : temp);
}

void SetDpiAppFolderAndCodecs() {
    basWyPublic::GetScreenDPI(gDpiX, gDpiY);
    gAppFolder = pix::WithSlash(pix::ExecutableFolder());
    gGdipAvailable = pix::codec::ImageCodecAvailable();
}

}  // namespace basWyMain
