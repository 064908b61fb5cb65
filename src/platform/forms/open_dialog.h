// The program's open dialog: Qt's own file dialog that also lists files
// whose names are not UTF-8.
//
// A Linux file name is bytes. Qt reads a folder through names decoded as
// UTF-8 and leaves out every name that is not UTF-8, whatever the locale
// (LANG unset, C or a UTF-8 one), and its decoded names do not turn back
// into the same bytes. The open dialog therefore reads the shown folder
// itself as well and lists each such file after Qt's rows, under its name
// with every byte that is no UTF-8 shown as U+FFFD (and with its size, type
// and date). Choosing one (a click and Open, a double click, Enter) answers
// its exact bytes. Such files are listed only where the file-type filter
// and the hidden-file setting let a file of that name show; folders whose
// names are not UTF-8 are not listed (Qt cannot enter them).
#pragma once

#include <QFileDialog>
#include <QIdentityProxyModel>
#include <QString>

#include <string>

namespace pix::forms {

class ByteNameRows;

// Qt's file-system rows as they are, but the size of what is not a file or
// a folder (a named pipe, a device, a socket) is left blank: Qt knows none
// and would show "-1 bytes". Every file dialog of the program lists
// through it (the open dialog through ByteNameRows, which is one).
class SizesOfFilesOnly : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override;
};

class OpenFileDialog : public QFileDialog {
public:
    OpenFileDialog(QWidget* parent, const QString& caption, const QString& directory);

    // Lists the names Qt leaves out (called once the dialog is set up).
    void ListNamesOfAnyBytes();
    // The file chosen among those names, as bytes; "" when the choice was
    // one of Qt's rows (then selectedFiles() holds it).
    const std::string& ChosenBytes() const { return chosen_; }
    // The path of the current entry as bytes: that of a listed name when
    // it is current, else `qtPath` (the dialog's own current path).
    std::string CurrentPathBytes(const QString& qtPath) const;

    // A listed name (in the order listed) as shown, for tests.
    QStringList ByteNamesShown() const;

protected:
    void accept() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The listed name that is current and named in the file-name box
    // (which choosing it fills), as bytes; "" none.
    std::string ByteChoice() const;
    void FollowCurrent();

    ByteNameRows* rows_ = nullptr;
    std::string chosen_;
    // The name the list last put in the file-name box.
    QString shownByList_;
    // The listed name last made current (bytes), until another entry is.
    std::string byteCurrent_;
};

}  // namespace pix::forms
