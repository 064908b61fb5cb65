// The program's file dialog (open, save, folder): a compact dialog of its
// own whose every look at the file system runs off the window's thread
// through the file layer (ListFolderWithin, LookAtPath within a limit).
//
// It shows a "Look in" box (the folders above the shown one, the places and
// the folders gone into before), the places beside the list, the folder's
// entries (one listing read off the window's thread; a folder of tens of
// thousands of files is one model, not a widget a file), the file-name box,
// the file-type box and Open or Save and Cancel. A name typed into the box
// is completed in memory from the listing of the folder it is typed into
// (read off the window's thread once). A folder that takes long to list
// says it is being read; one that does not answer is named in the dialog
// as not answering, and the dialog stays open for another choice. It reads
// no settings of Qt's own (no sidebar, no history of Qt's).
//
// A file name is bytes: every entry is listed whatever bytes its name
// holds (each byte that is no UTF-8 shown as U+FFFD), and choosing one
// answers its exact bytes.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QDialogButtonBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QModelIndex;
class QPushButton;
class QToolButton;
class QTreeView;

namespace pix::forms {

class FolderRows;
struct ReadFolder;
struct DialogRelay;
struct ShownListing;

class FileDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Open, Save, Folder };
    struct Setup {
        Mode mode = Mode::Open;
        std::string folder;  // the folder shown first
        std::string name;    // the name proposed (a path: its folder is shown)
        // (description, patterns separated by ";") in order.
        std::vector<std::pair<std::string, std::string>> filters;
        int filterIndex = 1;  // 1-based
        bool fileMustExist = false;
        bool multiSelect = false;
        // The folders the program offers beside the home folder and "/".
        std::vector<std::string> places;
    };

    FileDialog(QWidget* owner, const QString& title, Setup setup);
    ~FileDialog() override;

    // Once accepted: the path chosen (bytes) and the file type (1-based).
    const std::string& ChosenPath() const { return chosen_; }
    int ChosenFilter() const;
    // The folder shown.
    const std::string& Folder() const { return folder_; }

    // A panel at the right of the list (lent while the dialog shows).
    void AddPanel(QWidget* panel);
    void RemovePanel(QWidget* panel);
    // The current entry changed (its path's bytes; "" none).
    std::function<void(const std::string& path)> currentChanged;
    // Another folder was gone into or another file type chosen (the
    // file-name box has been emptied).
    std::function<void()> folderOrTypeChanged;

    // The folders gone into during this run of the program, the latest
    // first.
    static std::vector<std::string> History();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void BuildControls();
    void GoTo(const std::string& folder);
    void Read(const std::string& folder);
    void Arrived(const ReadFolder& read);
    void DetailsArrived(const std::string& folder, size_t from, const std::vector<std::pair<int64_t, int64_t>>& details);
    void ShowListing();
    void FitColumns();
    void FillLookIn();
    void Say(const QString& text);
    void SayReading();
    void Confirm();
    void DecideOn(const std::string& path);
    void Answer(const std::string& path);
    void Activated(const QModelIndex& index);
    void CurrentRowChanged(const QModelIndex& index);
    void TypeChanged();
    void Typed(const QString& text);
    void Complete();
    std::string PathOfTyped(const QString& text) const;
    bool IsFolderMode() const { return setup_.mode == Mode::Folder; }

    Setup setup_;
    std::shared_ptr<DialogRelay> relay_;
    std::string folder_;                    // the folder shown
    std::map<std::string, std::shared_ptr<ShownListing>> listings_;  // read so far
    std::vector<std::string> reading_;      // reads out
    std::vector<std::string> silent_;       // folders that did not answer
    std::string pendingDecision_;           // a path to decide on once its folder is read
    std::string chosen_;
    QString shownByList_;                   // the name the list put in the box
    std::string bytesByList_;               // its path's bytes
    QString lastTyped_;                     // the box's text after the last key

    QComboBox* lookIn_ = nullptr;
    QToolButton* up_ = nullptr;
    QListWidget* places_ = nullptr;
    QTreeView* list_ = nullptr;
    FolderRows* rows_ = nullptr;
    QLabel* status_ = nullptr;
    QLineEdit* name_ = nullptr;
    QComboBox* types_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
    QLabel* nameLabel_ = nullptr;
    QPushButton* accept_ = nullptr;
    QHBoxLayout* middle_ = nullptr;
};

}  // namespace pix::forms
