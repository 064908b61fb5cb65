// Answers the program's real printer dialog: the Qt print dialog that
// main() installs (pix::InstallQtDialogs), shown by the program and filled
// in as a user does it, so that the program builds its printer from what
// the dialog itself reports. (With CUPS, Qt's dialog offers the colour
// mode only among the printer's own properties, not driven here.) Only the printer dialog is replaced; message
// boxes and the other dialogs stay with whatever the test installed.
#pragma once

#include <string>
#include <vector>

#include "platform/forms/commondlg.h"

class QTimer;

namespace pix::test {

struct PrintDialogChoice {
    bool accept = true;       // Print, else Cancel
    std::string printer{};    // "" keeps the one the dialog proposes
    int copies = 0;           // 0 keeps the dialog's
    int duplex = 0;           // 0 keeps; 1 none, 2 long side, 3 short side
    std::string pageSet{};    // a Page Set entry to choose where the dialog offers one ("Even Pages"); "" keeps
};

class RealPrintDialog {
public:
    explicit RealPrintDialog(std::vector<PrintDialogChoice> choices);
    ~RealPrintDialog();
    RealPrintDialog(const RealPrintDialog&) = delete;
    RealPrintDialog& operator=(const RealPrintDialog&) = delete;

    // Every choice was used.
    bool done() const { return next_ == choices_.size(); }
    size_t shown() const { return next_; }
    // What went wrong answering a dialog ("" none): a control not found, a
    // printer not offered, a box the dialog raised.
    const std::string& error() const { return error_; }
    // The page choices ("Pages from ... to", a page list, the Page Set) the
    // dialogs offered, by the names of their controls; empty when none did.
    const std::vector<std::string>& pageChoicesOffered() const { return pageChoicesOffered_; }

private:
    void Poll();

    std::vector<PrintDialogChoice> choices_;
    size_t next_ = 0;
    std::string error_;
    std::vector<std::string> pageChoicesOffered_;
    CommonDialogHandlers saved_;
    QTimer* timer_ = nullptr;
    void* answering_ = nullptr;
};

}  // namespace pix::test
