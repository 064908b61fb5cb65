#include "editor/shell/frmPixolune.h"

#include <algorithm>
#include <cctype>

#include "app/basWyGlobals.h"
#include "bitmap/basWyMain.h"

namespace {

std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

std::string UpperExt(const std::string& path) {
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string e = path.substr(dot);
    for (char& c : e) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return e;
}

}  // namespace

frmPixolune::frmPixolune() : Form("frmPixolune") {
    SetCaption(" Pixolune");
    txbCommandHidden.SetVisible(false);
    txbCommandHidden.Change = [this] { txbCommandHidden_Change(); };
}

void frmPixolune::Form_Load() { basWyMain::ResetAlphaValues(); }

void frmPixolune::txbCommandHidden_Change() {
    const std::string text = Trim(txbCommandHidden.Text());
    if (text.empty()) return;
    // While a dialog is open the path is dropped.
    if (pix::forms::LoadedForms().size() > 1) {
        txbCommandHidden.SetText("");
        return;
    }
    OpenFileByPath(text);
}

void frmPixolune::OpenFileByPath(std::string path) {
    path.erase(std::remove(path.begin(), path.end(), '"'), path.end());
    if (path.size() <= 4 || !basWyMain::FileExists(path)) return;
    const std::string ext = UpperExt(path);
    int kind = 0;
    if (ext == ".ICO") kind = 1;
    else if (ext == ".CUR") kind = 2;
    else if (ext == ".ANI") kind = 3;
    if (kind && OpenAccepted) OpenAccepted(path, kind);
}
