// The about box, also shown modeless as the start-up splash
// (gSplashMode), and its System Info memo.
#pragma once

#include <cstdint>
#include <string>

#include "platform/forms/forms.h"

class frmWyAbout : public pix::forms::Form {
public:
    frmWyAbout();

    // Controls.
    pix::forms::PictureBoxControl picAbout{*this, "picAbout"};
    pix::forms::PictureBoxControl picLower{*this, "picLower"};
    pix::forms::Label lblVersion{picAbout, "lblVersion"};
    pix::forms::ImageControl imgLogo{picLower, "imgLogo"};
    pix::forms::Label lblWarning{picLower, "lblWarning"};
    pix::forms::PictureBoxControl picCmdSystemInfoContainer{picLower, "picCmdSystemInfoContainer"};
    pix::forms::PictureBoxControl picCmdOKContainer{picLower, "picCmdOKContainer"};
    pix::forms::CommandButton CmdSystemInfo{picCmdSystemInfoContainer, "CmdSystemInfo"};
    pix::forms::CommandButton cmdOk{picCmdOKContainer, "cmdOk"};
    pix::forms::PictureBoxControl picTemp{*this, "picTemp"};

    void GetOSInfo();
    void GetMemoryInfo();
    void GetMemoryInfoLegacy();
    void GetDisplayInfo();
    static std::string FormatMB(double bytes);
    static std::string FormatKB(double bytes);
    static std::string FormatGB(double bytes);
    static int32_t PercentFree(double total, double available, double base);
    // The memo text (without the title) from the gathered values.
    std::string BuildMemo() const;
    // The title of the memo: "Pixolune - " and the version.
    static std::string MemoTitle();
    static std::string VersionNumber();

    // Gathered values (about box only).
    std::string mOSName, mOSNumber, mOSSuite, mOSSuite2, mOSServicePack;
    bool mHaveMemory = false;
    uint64_t mTotalPhys = 0, mAvailPhys = 0, mTotalVirtual = 0, mAvailVirtual = 0;
    int32_t mScreenWidth = 0, mScreenHeight = 0;
    std::string mDepthText;

    void CmdSystemInfo_Click();
    void cmdOk_Click() { Unload(); }
    void imgLogo_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void DrawBanner();
    void StretchPicture(pix::forms::PictureBoxControl& pic, int width, int height);
};

namespace basWyReg {
// The order of day, month and year in the short date format: "dd/mm/yy",
// "mm/dd/yy", "yy/mm/dd", "yy/dd/mm" or "".
std::string GetShortDateOrder();
// The same for a given format text (exposed for tests).
std::string ShortDateOrderOf(const std::string& format);
}  // namespace basWyReg

// The System Info memo file is written only enciphered: this is its name.
inline constexpr const char* kSysInfoPlainName = "zzSysInfoA.txt";
inline constexpr const char* kSysInfoEncName = "zzSysInfoA.enc";
