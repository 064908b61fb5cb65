// The text tool's dialog "Text": the text, font, size, bold, italic and
// underline, one of six write styles, the text and border colours, the
// border thickness and an angle, with the "Aa" sample and the turned word
// Angle as previews. Every choice lives on in the text-tool globals for the
// next opening. Proceed renders the text (tools/text_render.h) into the two
// pictures given to the constructor (the main window's picImageRegion and
// picMaskRegion) and sets gDialogCancelled False; Cancel, or any other way
// the dialog closes, leaves gDialogCancelled True.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/forms/forms.h"
#include "platform/picturebox.h"
#include "tools/text_render.h"

class clsWyDialog;

class frmWyText : public pix::forms::Form {
public:
    // `currentColour` answers the editor's current drawing colour.
    frmWyText(pix::PictureBox& handBackImage, pix::PictureBox& handBackMask,
              std::function<win::COLORREF()> currentColour);
    ~frmWyText() override;

    // ---- controls
    pix::forms::ComboBox cboTextWriteStyle{*this, "cboTextWriteStyle"};
    pix::forms::Label lblWriteText{*this, "lblWriteText"};
    pix::forms::TextBox txbTextEntry{*this, "txbTextEntry"};
    pix::forms::Frame fraText{*this, "fraText"};
    pix::forms::Frame fraFontName{fraText, "fraFontName"};
    pix::forms::ComboBox cboFontName{fraFontName, "cboFontName"};
    pix::forms::ControlArray<pix::forms::ImageControl> imgFontStyle;
    pix::forms::PictureBoxControl picTextColor{fraFontName, "picTextColor"};
    pix::forms::ControlArray<pix::forms::PictureBoxControl> cmdSelectedColor;
    pix::forms::CommandButton cmdTextColor{fraFontName, "cmdTextColor"};
    pix::forms::ControlArray<pix::forms::Label> lblBorder;
    pix::forms::ComboBox cboBorderThickness{fraFontName, "cboBorderThickness"};
    pix::forms::PictureBoxControl picBorderColor{fraFontName, "picBorderColor"};
    pix::forms::CommandButton cmdBorderColor{fraFontName, "cmdBorderColor"};
    pix::forms::ControlArray<pix::forms::Frame> fraFont;
    pix::forms::Label lblFontSize{fraText, "lblFontSize"};
    pix::forms::ComboBox cboFontSize{fraText, "cboFontSize"};
    pix::forms::CheckBox ckbSuspendClearType{fraText, "ckbSuspendClearType"};
    pix::forms::Shape shpTextSample{fraText, "shpTextSample"};
    pix::forms::PictureBoxControl picSample{fraText, "picSample"};
    pix::forms::CommandButton cmdBackColor{fraText, "cmdBackColor"};
    pix::forms::PictureBoxControl picTextWriteAngleSampleBgd{fraText, "picTextWriteAngleSampleBgd"};
    pix::forms::ComboBox cboTextAngle{fraText, "cboTextAngle"};
    pix::forms::CommandButton cmd0{fraText, "cmd0"};
    pix::forms::ScrollBar hsrTextWriteSampleAngle{fraText, "hsrTextWriteSampleAngle", true};
    pix::forms::CommandButton cmdCancel{*this, "cmdCancel"};
    pix::forms::CommandButton cmdProceed{*this, "cmdProceed"};
    // Hidden: the angle preview's source and the work pictures.
    pix::PictureBox picTextWriteAngleSample, picText, picTextMask, picTemp, picTemp2;

    // ---- handlers
    void cboTextWriteStyle_Click();
    void cboFontName_Click();
    void cboFontSize_Click();
    void imgFontStyle_Click(int index);
    void cboBorderThickness_Click();
    void ckbSuspendClearType_Click();
    void txbTextEntry_Change();
    void hsrTextWriteSampleAngle_Change();
    void cboTextAngle_Click();
    void cmd0_Click();
    void cmdTextColor_Click();
    void cmdSelectedColor_Click(int index);
    void cmdBorderColor_Click();
    void cmdBackColor_Click();
    void cmdProceed_Click();
    void cmdCancel_Click();

    // ---- procedures
    void ShowBorderOptions();
    void DrawTextSample();
    void DrawAngleSample();
    // The dialog's settings as the renderer takes them.
    pix::tools::TextSettings CurrentSettings() const;
    void AcceptTextColor(win::COLORREF colour);
    void AcceptBorderColor(win::COLORREF colour);
    // The text (0) or border (1) colour from a picked value (negative: none).
    void AcceptColour(int which, int32_t picked);

    // ---- state
    bool SuppressEvents = false;
    win::COLORREF TextColor = 0, BorderColor = 0, SampleBackColor = 0xFFFFFF;
    int32_t BorderWidth = 1;
    std::array<bool, 3> StylePressed{};

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void ShowToggle(int index);
    int32_t AskColour();
    void FocusText();
    pix::PictureBox& handBackImage_;
    pix::PictureBox& handBackMask_;
    std::function<win::COLORREF()> currentColour_;
    std::unique_ptr<clsWyDialog> ownDialog_;  // when the program has none
};
