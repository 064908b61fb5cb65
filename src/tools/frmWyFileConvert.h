// The file format converter ("File Format Converter"): opens one picture
// file of any supported format, shows it in a scrolling view with its path,
// size and colour depth in the status bar, counts its colours, and saves it
// in another format at the depth its colours need (the writers are
// convert_save's). Opened modally from the main window's File menu; reads
// nothing from it and hands nothing back. Every opening starts empty.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "app/ucProgress.h"
#include "bitmap/ucWyViewport.h"
#include "platform/forms/forms.h"
#include "platform/picturebox.h"
#include "tools/convert_save.h"
#include "tools/incoming_image.h"

class clsWyPal;
class clsWyPalDither;
class clsJPG;
class clsWyGIF;
class clsWyDialog;

class frmWyFileConvert : public pix::forms::Form {
public:
    frmWyFileConvert();
    ~frmWyFileConvert() override;

    // ---- controls
    ucWyViewport Viewport{*this, "Viewport"};
    ucProgress Progress{*this, "Progress"};
    pix::forms::PictureBoxControl picStatusBar{*this, "picStatusBar"};
    pix::forms::ControlArray<pix::forms::PictureBoxControl> picStatusPanel;  // 0..3 panels, 4 the size grip
    pix::forms::ControlArray<pix::forms::Label> lblStatusPanel;              // 0 path, 1 flag, 2 size, 3 depth
    pix::PictureBox picTemp, picAuto;

    // ---- menus
    pix::forms::Menu mnuFile{"mnuFile", "&File"};
    pix::forms::Menu mnuFileOpen{"mnuFileOpen", "&Open ...."};
    pix::forms::Menu mnuFileSep1{"mnuFileSep1", "-"};
    pix::forms::Menu mnuFileSaveBMP{"mnuFileSaveBMP", "Save As &BMP File  (Auto 32, 24, 8, 4 Or 1-BPP)  ...."};
    pix::forms::Menu mnuFileSavePNG{"mnuFileSavePNG", "Save As &PNG File  (Auto 32, 24 Or 8-BPP) ...."};
    pix::forms::Menu mnuFileSaveTIF{"mnuFileSaveTIF", "Save As &TIFF File  (Auto 32, 24, 8, 4 Or 1-BPP) ...."};
    pix::forms::Menu mnuFileSaveTGA{"mnuFileSaveTGA", "Save As TG&A File  (Auto 32, 24 Or 8-BPP)  ...."};
    pix::forms::Menu mnuFileSavePCX{"mnuFileSavePCX", "Save As P&CX File  (Auto 24, 8 Or 1 BPP)  ...."};
    pix::forms::Menu mnuFileSep2{"mnuFileSep2", "-"};
    pix::forms::Menu mnuFileSaveJPG{"mnuFileSaveJPG", "Save As &JPG File"};
    pix::forms::ControlArray<pix::forms::Menu> mnuFileSaveJPGSub;  // 0..3: 65, 75, 85, 95 %
    pix::forms::Menu mnuFileSaveGIF{"mnuFileSaveGIF", "Save As &GIF File ...."};
    pix::forms::Menu mnuFileSep3{"mnuFileSep3", "-"};
    pix::forms::Menu mnuFileExit{"mnuFileExit", "E&xit"};
    pix::forms::Menu mnuInquiry{"mnuInquiry", "&Inquiry"};
    pix::forms::Menu mnuInquiryColorCount{"mnuInquiryColorCount", "&Count Colors"};

    // ---- public members
    void cPAL_Progress(int32_t percent);
    void cPAL_ProgressEnd();
    void cPalDither_Progress(int32_t percent);
    void cPalDither_ProgressEnd();
    // The box of an unexpected error: mMsg, a line break, the error number, five blanks, its description.
    void ErrMsgProc(const std::string& mMsg, const std::exception& error);

    // ---- handlers
    void picStatusBar_Resize();
    void mnuFile_Click();
    void mnuFileOpen_Click();
    void mnuFileExit_Click();
    void mnuInquiry_Click();
    void mnuInquiryColorCount_Click();
    void mnuFileSaveBMP_Click();
    void mnuFileSavePNG_Click();
    void mnuFileSaveTIF_Click();
    void mnuFileSaveTGA_Click();
    void mnuFileSavePCX_Click();
    void mnuFileSaveJPGSub_Click(int index);
    void mnuFileSaveGIF_Click();

    // ---- window procedures
    void ClearConverterView();
    void ResetConverterFile();
    bool LoadIncomingImage(const std::string& inFileSpec);
    bool HoldsPicture() const { return Viewport.DIB.DIBhDIB() != nullptr; }

    // ---- state
    std::unique_ptr<pix::tools::IncomingImageLoader> Picture;  // the loader's bitmaps and codecs
    std::string CurrentFileSpec;  // the loaded file's path ("" none)
    int32_t SourceBPP = 0;
    bool PngNot32BPP = false;
    bool GdipStarted = false;
    uint32_t GdipToken = 0;
    int32_t StatusPanelsWidth = 0;
    bool FirstActivation = false;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_Unload(bool& cancel) override;

private:
    void BuildMenus();
    // The Save dialog of the common steps: "" when cancelled.
    std::string AskSavePath(pix::tools::ConvertFormat format);
    void RunSave(pix::tools::ConvertFormat format, const pix::tools::ConvertOptions& options,
                 const std::string& path);
    pix::tools::ConvertOptions Options() const;
    void SaveLettingEventsRun(pix::tools::ConvertFormat format);

    std::unique_ptr<clsWyPal> cPal;
    std::unique_ptr<clsWyPalDither> cPalDither;
    std::unique_ptr<clsJPG> cJPG;
    std::unique_ptr<clsWyGIF> cGIF;
    // The program's common-dialog object, or one of the window's own.
    clsWyDialog& Dialogs();
    std::unique_ptr<clsWyDialog> ownDialog_;
};
