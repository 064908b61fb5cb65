/*
 * Paints and fills the small About window, which doubles as the splash picture shown while the
 * program loads. The constructor places the controls and draws the banner; Form_Load then scales,
 * sizes and centres everything, and basWyMain::gSplashMode decides what follows. As a splash it
 * hides the buttons and prints a loading line; otherwise it gathers system, memory and display
 * facts into members. The System Info button joins those facts into a memo, shows it, and writes
 * an enciphered copy to the data folder. The basWyReg functions at the end work out the locale's
 * date order for that memo.
 */
#include "app/frmWyAbout.h"

#include <langinfo.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <vector>

#include "bitmap/basWinVer.h"
#include "app/basWyGlobals.h"
#include "app/clsWyRC4.h"
#include "bitmap/basWyMain.h"
#include "platform/fileio.h"
#include "platform/forms/escape_key.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/qt/app_icon.h"
#include "platform/screen.h"
#include "platform/vb.h"

namespace {

constexpr int kAppMajor = 1, kAppMinor = 0, kAppRevision = 0;
// Sizes in pixels before Form_Load scales them for denser screens.
constexpr int kBannerWidth = 360, kBannerHeight = 96;
constexpr int kLowerHeight = 84;
const std::string kCrLf = "\r\n";

// Runs a step and goes on when it fails.
template <typename F>
void Try(F f) {
    // Swallows every exception, so one failed layout or query step does not stop the later ones.
    // What the step did before it threw stays done.
    try {
        f();
    } catch (...) {
    }
}

}  // namespace

frmWyAbout::frmWyAbout() : Form("frmWyAbout") {
    SetCaption("Pixolune By Belvarco");
    SetBorderStyle(4);  // fixed tool window
    SetShowInTaskbar(false);
    SetBackColor(0xC0C0C0);
    cmdOk.Click = [this] { cmdOk_Click(); };
    CmdSystemInfo.Click = [this] { CmdSystemInfo_Click(); };
    imgLogo.Click = [this] { imgLogo_Click(); };
    cmdOk.SetCaption("OK");
    CmdSystemInfo.SetCaption("System Info");
    lblVersion.SetFont("Verdana", 8.25, true);
    lblVersion.SetForeColor(0xC00000);
    lblVersion.Move(150, 70, 200, 16);
    // Never shown: the label only marks the spot where Form_Load prints the version text on the
    // banner. lblWarning does the same for the height of the loading line.
    lblVersion.SetVisible(false);
    lblWarning.SetFont("Arial", 9, false);
    lblWarning.Move(10, 30, 200, 16);
    lblWarning.SetVisible(false);
    picTemp.SetVisible(false);
    picAbout.MoveBox(2, 2, kBannerWidth, kBannerHeight);
    picLower.MoveBox(2, 2 + kBannerHeight, kBannerWidth, kLowerHeight);
    picLower.SetBackColor(0xC0C0C0);
    // Comes last because the gradient is drawn to the size that picAbout was given above.
    DrawBanner();
}

void frmWyAbout::DrawBanner() {
    // The banner: a light blue band with the product name in dark blue, so
    // the version line (dark blue too) reads on it; texts anti-aliased.
    pix::PictureBox& s = picAbout.Surface();
    win::HDC dc = s.hDC();
    const int h = std::max(1, s.ScaleHeight());
    for (int y = 0; y < s.ScaleHeight(); ++y) {
        const int t = (y * 255) / h;
        // The colour fades from (240, 245, 255) at the top. With 96 rows, the last one (y = 95)
        // has t = 252 and gets (191, 211, 246).
        win::HBRUSH b = win::CreateSolidBrush(
            win::RGB(240 - t * 50 / 255, 245 - t * 35 / 255, 255 - t * 10 / 255));
        win::RECT r{0, y, s.ScaleWidth(), y + 1};
        win::FillRect(dc, r, b);
        // One brush is made for each row, so it must be deleted here or a window's worth of GDI
        // objects would pile up.
        win::DeleteObject(b);
    }
    s.Font.lfFaceName = "Arial";
    s.Font.lfQuality = win::ANTIALIASED_QUALITY;
    // A negative height asks for the character height in pixels, without the font's internal
    // leading.
    s.Font.lfHeight = -30;
    s.Font.lfWeight = 700;
    s.ForeColor = win::RGB(20, 40, 110);
    s.CurrentX = 20;
    s.CurrentY = 16;
    s.Print("Pixolune");
    s.Font.lfHeight = -12;
    s.Font.lfWeight = 400;
    s.ForeColor = win::RGB(30, 41, 59);
    s.CurrentX = 22;
    s.CurrentY = 54;
    s.Print("Icon and cursor editor");
    s.PersistDrawing();
    // The logo: the program's icon, its 32-pixel picture.
    const QImage icon = pix::qt::ProgramIconImage(32);
    // The loop below reads exactly 32 rows of 32 pixels, so an icon of another size, or an empty
    // one, leaves the logo unset. The banner is already finished by then.
    if (icon.width() != 32 || icon.height() != 32) return;
    std::vector<uint8_t> logo(32 * 32 * 4);
    for (int y = 0; y < 32; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(icon.constScanLine(y));
        for (int x = 0; x < 32; ++x) {
            // Four bytes a pixel in the order blue, green, red, alpha, top row first: x = 3, y = 2
            // starts at byte (2 * 32 + 3) * 4 = 268.
            uint8_t* p = &logo[(y * 32 + x) * 4];
            p[0] = static_cast<uint8_t>(qBlue(row[x]));
            p[1] = static_cast<uint8_t>(qGreen(row[x]));
            p[2] = static_cast<uint8_t>(qRed(row[x]));
            p[3] = static_cast<uint8_t>(qAlpha(row[x]));
        }
    }
    imgLogo.SetPicture(32, 32, logo);
}

// Enlarges a picture together with its control. The scaled copy goes to picTemp first, because the
// control's own surface is both the source and the target; only after the control has its new size
// is the copy brought back.
void frmWyAbout::StretchPicture(pix::forms::PictureBoxControl& pic, int width, int height) {
    pix::PictureBox& src = pic.Surface();
    pix::PictureBox& tmp = picTemp.Surface();
    tmp.SetInnerSize(width, height);
    win::SetStretchBltMode(tmp.hDC(), win::HALFTONE);
    win::StretchBlt(tmp.hDC(), 0, 0, width, height, src.hDC(), 0, 0, src.ScaleWidth(), src.ScaleHeight(),
                    win::SRCCOPY);
    // The width and height given are for the inside, while MoveBox takes the outer size, so the
    // border is added for both sides.
    int border = 2 * src.BorderWidth();
    pic.MoveBox(pic.Left(), pic.Top(), width + border, height + border);
    win::BitBlt(src.hDC(), 0, 0, width, height, tmp.hDC(), 0, 0, win::SRCCOPY);
    src.PersistDrawing();
    tmp.SetInnerSize(1, 1);  // clear the work picture
}

// The order matters: scaling comes before the window is sized, sizing before centring, and the
// texts are printed after the stretch so that they are not enlarged with the picture.
void frmWyAbout::Form_Load() {
    pix::forms::CancelWithEscape(*this, {&cmdOk});
    using basWyMain::gSplashMode;
    Try([] { pix::forms::DoEvents(); });
    Try([&] {
        picAbout.Move(2, 2);
        picLower.MoveBox(2, picAbout.Top() + picAbout.Height(), picAbout.Width(), picLower.Height());
    });
    Try([&] {
        if (gDpiX > 100) {
            // 96 dots per inch is the unscaled size. At 144 the factor is 1.5, so an inner banner
            // of 360 x 96 becomes 540 x 144.
            double fx = gDpiX / 96.0, fy = gDpiY / 96.0;
            int w = static_cast<int>(vb::CLng(picAbout.ScaleWidth() * fx));
            int h = static_cast<int>(vb::CLng(picAbout.ScaleHeight() * fy));
            StretchPicture(picAbout, w, h);
            if (gSplashMode)
                StretchPicture(picLower, picAbout.Width(), static_cast<int>(vb::CLng(picLower.ScaleHeight() * fy)));
            else
                picLower.MoveBox(picLower.Left(), picAbout.Top() + picAbout.Height(), picAbout.Width(),
                                 picLower.Height());
        }
    });
    Try([&] {
        // Leaves the same 2-pixel margin at the right and bottom as at the left and top. Unscaled,
        // this gives 364 x 184.
        SetClientSize(picAbout.Width() + 4, picLower.Top() + picLower.Height() + 2);
        CenterOnScreen();
    });
    // Lower part: logo at the left, the buttons at the right.
    Try([&] {
        int lw = picLower.ScaleWidth(), lh = picLower.ScaleHeight();
        // 480 twips are a third of an inch, 32 pixels at 96 dots per inch. On denser screens the
        // box grows, and stretching makes the 32-pixel logo fill it.
        imgLogo.Move(12, 12, pix::forms::TwipsToPixelsX(480), pix::forms::TwipsToPixelsY(480));
        imgLogo.SetStretch(true);
        // The buttons are placed from the lower right corner. In an area 360 x 84, OK spans x 264
        // to 348 and System Info 170 to 258, which leaves 6 pixels between them.
        picCmdOKContainer.MoveBox(lw - 96, lh - 36, 84, 28);
        cmdOk.Move(0, 0, 84, 28);
        picCmdSystemInfoContainer.MoveBox(lw - 190, lh - 36, 88, 28);
        CmdSystemInfo.Move(0, 0, 88, 28);
    });
    std::string version = "Professional Version " + VersionNumber();
    if (gSplashMode) {
        SetCaption("");
        for (pix::forms::Control* c : std::initializer_list<pix::forms::Control*>{
                 &cmdOk, &CmdSystemInfo, &picCmdOKContainer, &picCmdSystemInfoContainer})
            c->SetVisible(false);
    } else {
        Try([&] { picLower.Surface().ClearPicture(); });
    }
    Try([&] {
        pix::PictureBox& s = picAbout.Surface();
        s.Font.lfFaceName = "Verdana";
        // Turns 8.25 points into pixels at 72 points to the inch: at 96 dots per inch the height
        // is -11.
        s.Font.lfHeight = -static_cast<int32_t>(vb::CLng(8.25 * gDpiY / 72.0));
        s.Font.lfWeight = 700;
        s.Font.lfQuality = win::ANTIALIASED_QUALITY;
        s.ForeColor = 0xC00000;
        s.CurrentX = lblVersion.Left() + 1;
        s.CurrentY = lblVersion.Top() + 1;
        s.Print(version);
        s.PersistDrawing();
        picAbout.Refresh();
    });
    if (gSplashMode) {
        Try([&] {
            pix::PictureBox& s = picLower.Surface();
            s.Font.lfFaceName = "Sans Serif";
            s.Font.lfHeight = -static_cast<int32_t>(vb::CLng(12.0 * gDpiY / 72.0));
            s.Font.lfWeight = 700;
            s.ForeColor = win::RGB(255, 255, 0);
            const std::string loading = "L o a d i n g . . . . . .";
            // Centred, then moved 10 pixels to the right: a text 200 wide in an area of 360 starts
            // at 90.
            s.CurrentX = (s.ScaleWidth() - s.TextWidth(loading)) / 2 + 10;
            s.CurrentY = lblWarning.Top() + 1;
            s.Print(loading);
            s.PersistDrawing();
            picLower.Refresh();
        });
    } else {
        // BuildMemo reads what these three store, so they must have run before System Info is
        // clicked. Each has its own Try, so a failed query does not cost the others.
        Try([&] { GetOSInfo(); });
        Try([&] { GetMemoryInfo(); });
        Try([&] { GetDisplayInfo(); });
    }
}

void frmWyAbout::Form_Activate() {
    picAbout.Refresh();
    picLower.Refresh();
}

std::string frmWyAbout::VersionNumber() {
    return std::to_string(kAppMajor) + "." + std::to_string(kAppMinor) + "." + std::to_string(kAppRevision);
}

std::string frmWyAbout::MemoTitle() { return "Pixolune - " + VersionNumber(); }

void frmWyAbout::GetOSInfo() {
    basWinVer::GetWinVersion();
    mOSName = basWinVer::GetWinVersionName();
    mOSNumber = basWinVer::GetWinVersionNumber();
    mOSSuite = basWinVer::GetWinSuiteMask();
    mOSSuite2 = basWinVer::GetWinSuiteMask2();
    mOSServicePack = basWinVer::GetWinServicePack();
}

void frmWyAbout::GetMemoryInfo() {
    pix::MemoryStatus m;
    if (!pix::GetMemoryStatus(m)) {
        // Cleared before the second query, which sets it again only if it succeeds. While it is
        // false, BuildMemo leaves out both memory lines.
        mHaveMemory = false;
        GetMemoryInfoLegacy();
        return;
    }
    mTotalPhys = m.totalPhys;
    mAvailPhys = m.availPhys;
    mTotalVirtual = m.totalVirtual;
    mAvailVirtual = m.availVirtual;
    mHaveMemory = true;
}

void frmWyAbout::GetMemoryInfoLegacy() {
    // The older query: the same values, each limited to 32 bits.
    pix::MemoryStatus m;
    if (!pix::GetMemoryStatus(m)) return;
    // Values above 4294967295 stop there, so 8 GB in bytes is kept as just under 4 GB and shows as
    // 4096.0 MB.
    auto cap = [](uint64_t v) { return std::min<uint64_t>(v, 0xFFFFFFFFull); };
    mTotalPhys = cap(m.totalPhys);
    mAvailPhys = cap(m.availPhys);
    mTotalVirtual = cap(m.totalVirtual);
    mAvailVirtual = cap(m.availVirtual);
    mHaveMemory = true;
}

void frmWyAbout::GetDisplayInfo() {
    pix::ScreenInfo s = pix::GetScreenInfo();
    mScreenWidth = s.width;
    mScreenHeight = s.height;
    switch (s.bitsPerPixel) {
        case 4: mDepthText = "4 BPP (16 Color)"; break;
        case 8: mDepthText = "8 BPP (256 Color)"; break;
        case 16: mDepthText = "16 BPP (High color)"; break;
        case 24: mDepthText = "24 BPP (True color)"; break;
        case 32: mDepthText = "32 BPP (True color)"; break;
        // Any other depth, such as 30, gives an empty text, and the memo's BPP line then has no
        // value.
        default: mDepthText = ""; break;
    }
}

std::string frmWyAbout::FormatMB(double bytes) {
    char buf[64];
    // 1048576 is 1024 * 1024, so 17179869184 bytes print as 16384.0. The decimal mark follows the
    // C locale.
    std::snprintf(buf, sizeof buf, "%.1f", bytes / 1048576.0);
    return buf;
}

std::string frmWyAbout::FormatKB(double bytes) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", bytes / 1024.0);
    return buf;
}

std::string frmWyAbout::FormatGB(double bytes) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", bytes / 107374182.0);
    return buf;
}

// The share of total that is available, on a scale where base means all of it: 4096 of 16384 with
// base 100 gives 25. A total of 0 gives 0 instead of a division by zero.
int32_t frmWyAbout::PercentFree(double total, double available, double base) {
    if (total == 0) return 0;
    return static_cast<int32_t>(vb::CLng(base * available / total));
}

// Mixes facts stored by Form_Load with values read at the time of the call: the folders, the date
// order and the user name.
std::string frmWyAbout::BuildMemo() const {
    std::string t;
    t += kCrLf + mOSName + " -- " + mOSNumber + " -- " + mOSSuite + " -- " + mOSSuite2 + " -- " + mOSServicePack +
         kCrLf + kCrLf;
    if (mHaveMemory) {
        t += "Total RAM (MB):   " + FormatMB(double(mTotalPhys)) + "   " + " (" +
             std::to_string(PercentFree(double(mTotalPhys), double(mAvailPhys), 100)) + " %  free)    " + kCrLf + kCrLf;
        t += "Virtual Memory (MB):   " + FormatMB(double(mTotalVirtual)) + "   " + " (" +
             std::to_string(PercentFree(double(mTotalVirtual), double(mAvailVirtual), 100)) + " %  free)    " + kCrLf +
             kCrLf;
    }
    if (mScreenWidth > 0)
        t += "Screen Resolution (Pixel):   " + std::to_string(mScreenWidth) + " x " + std::to_string(mScreenHeight) +
             kCrLf + kCrLf;
    t += "BPP Set:   " + mDepthText + "     " + kCrLf + kCrLf;
    t += "Pixels/Inch Set:   " + std::to_string(gDpiX) + kCrLf + kCrLf;
    t += "Prog Path:   " + pix::ShownPath(gAppFolder) + kCrLf + kCrLf;
    t += "Prog Data Path:   " + pix::ShownPath(gDataFolder) + kCrLf + kCrLf;
    t += "System folder:   " + pix::ShownPath(gWinFolder) + kCrLf + kCrLf;
    t += "System library folder:   " + pix::ShownPath(gSysFolder) + kCrLf + kCrLf;
    t += "Date order:   " + basWyReg::GetShortDateOrder() + kCrLf + kCrLf;
    std::string user;
    // If the lookup throws, user stays empty and the line is still written without a name.
    Try([&] { user = basWyMain::GetLoginUserName(); });
    t += "User:   " + user + kCrLf + kCrLf;
    return t;
}

// Shows the memo first, so the user sees it whether or not it can be saved afterwards.
void frmWyAbout::CmdSystemInfo_Click() {
    picCmdSystemInfoContainer.SetFocus();
    std::string title = MemoTitle();
    std::string memo = BuildMemo();
    pix::MsgBox(memo, vbOKOnly + vbInformation, title);
    // Without a data folder the memo is kept nowhere.
    if (gDataFolder.empty()) return;

    // The file: built in memory and enciphered before anything is written,
    // so the plain text never lands on disk.
    std::string bytes;
    try {
        std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        char date[32];
        std::string sep = "/";
        const char* fmt = nl_langinfo(D_FMT);
        // Takes the first character of the locale's date format that is neither % nor a letter or
        // digit: "%d.%m.%Y" gives a dot. If there is none, the slash set above stays.
        for (const char* p = fmt; p && *p; ++p)
            if (*p != '%' && !std::isalnum(static_cast<unsigned char>(*p))) {
                sep = std::string(1, *p);
                break;
            }
        // The order is month, day, year in every locale; only the separator varies. tm_mon counts
        // from 0 and tm_year from 1900, so 2 prints as 03 and 100 as 2000.
        std::snprintf(date, sizeof date, "%02d%s%02d%s%04d", tm.tm_mon + 1, sep.c_str(), tm.tm_mday, sep.c_str(),
                      tm.tm_year + 1900);
        bytes = "----------" + kCrLf + date + kCrLf + kCrLf + title + kCrLf + memo + kCrLf + "----------" + kCrLf;
    } catch (...) {
        // Nothing has been written yet, so the click ends here without a message.
        return;
    }
    std::string plainPath = gDataFolder + kSysInfoPlainName;
    std::string encPath = gDataFolder + kSysInfoEncName;
    bool ok = false;
    try {
        std::vector<uint8_t> data(bytes.begin(), bytes.end());
        clsRC4 rc4;
        // Must come before the write, which is handed this same buffer. If it throws, the write is
        // skipped and ok stays false.
        rc4.EncryptByte(data, clsWyRC4Key::MemoKey());
        pix::AtomicWriteOptions own;
        own.programsOwn = true;  // the program's memo, not a user's file
        ok = pix::WriteFileAtomic(encPath, data, own).ok();
    } catch (...) {
        ok = false;
    }
    // A plain memo left by an earlier version of the program goes too.
    Try([&] { basWyMain::DeleteFileIfWritable(plainPath); });
    // Both the write's own result and the file's presence are needed; if either fails, the user is
    // told that the memo was only shown.
    if (!ok || !basWyMain::FileExists(encPath))
        pix::MsgBox("Memo only:  Info not saved to file.", vbOKOnly + vbInformation, "Pixolune");
}

void frmWyAbout::imgLogo_Click() {
    // The splash ignores clicks, so no message box gets in the way of loading.
    if (basWyMain::gSplashMode) return;
    pix::MsgBox(std::string("To place an order or for technical support, etc,") + kCrLf + kCrLf +
                    "please refer to Help for the respective contact" + kCrLf + kCrLf + "addresses.",
                vbOKOnly + vbInformation, "Belvarco");
}

namespace basWyReg {

// Compares where the first d, m and y stand in the format, in either case. "%d/%m/%Y" puts them at
// 2, 5 and 8 and gives "dd/mm/yy"; "%Y-%m-%d" puts y at 2, m at 5 and d at 8 and gives "yy/mm/dd".
std::string ShortDateOrderOf(const std::string& format) {
    std::string f;
    for (char c : format) f += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto pos = [&](char c) {
        size_t p = f.find(c);
        // Positions count from 1, so 0 is left to mean that the letter is absent. With all three
        // absent no comparison holds and the answer is "".
        return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
    };
    int d = pos('d'), m = pos('m'), y = pos('y');
    if (d < m && m < y && d < y) return "dd/mm/yy";
    if (m < d && d < y && m < y) return "mm/dd/yy";
    if (y < d && m < d) return "yy/mm/dd";
    if (y < d && d < m && y < m) return "yy/dd/mm";
    return "";
}

std::string GetShortDateOrder() {
    try {
        const char* fmt = nl_langinfo(D_FMT);
        // A null format is passed on as an empty one, since building a std::string from a null
        // pointer is not allowed.
        return ShortDateOrderOf(fmt ? fmt : "");
    } catch (...) {
        return "";
    }
}

}  // namespace basWyReg
