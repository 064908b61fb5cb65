// The program's file dialog (open, save, folder): a compact dialog of its
// own whose every look at the file system runs off the window's thread
// through the file layer (ListFolderWithin, LookAtPath within a limit).
//
// It shows a "Look in" box (the folders above the shown one, the places and
// the folders gone into before) with Back, Forward, Parent Folder and, where
// a folder may be made (save and folder dialogs), New Folder; the places
// beside the list; the folder's entries (one listing read off the window's
// thread; a folder of tens of thousands of files is one model, not a widget
// a file), sorted by a click on a column's title; the file-name box, the
// file-type box and Open or Save and Cancel. A name typed into the box is
// completed in memory from the listing of the folder it is typed into (read
// off the window's thread once). The list follows the shown folder: a look
// off the window's thread every second reads it again when it changed (F5
// reads it again at once). A folder that takes long to list says it is
// being read; one that does not answer is named in the dialog as not
// answering, and the dialog stays open for another choice. It reads no
// settings of Qt's own (no sidebar, no history of Qt's).
//
// Keys: Backspace (outside the name box) and Alt+Up the parent folder,
// Alt+Left and Alt+Right back and forward, F5 reads the folder again,
// Ctrl+L or "/" typed in the list puts a path in the name box, Ctrl+H shows
// the hidden (dot) files, also from the list's context menu.
//
// A file name is bytes: every entry is listed whatever bytes its name
// holds (each byte that is no UTF-8 shown as U+FFFD), and choosing one
// answers its exact bytes, whether it was clicked, completed or typed as
// the list shows it.
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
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
class QTimer;
class QToolButton;
class QTreeView;

namespace pix::forms {

class FolderRows;
struct ReadFolder;
struct DialogRelay;
struct ShownListing;
struct ShownEntry;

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

    // An empty title names the dialog by what it does ("Open", "Save As",
    // "Choose a Folder").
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
    // How often the shown folder is looked at for changes.
    static constexpr int kFollowEveryMs = 1000;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // How a folder is gone into: as a new step (Back comes back), back or
    // forward along the steps, or the shown one read again.
    enum class Move { Ahead, Back, Forward, Again };
    void BuildControls();
    void GoTo(const std::string& folder, Move how = Move::Ahead);
    void GoBack();
    void GoForward();
    void Read(const std::string& folder);
    void Arrived(const ReadFolder& read);
    void DetailsArrived(const std::string& folder, const std::shared_ptr<ShownListing>& listing, bool last);
    void ShowListing();
    void FitColumns();
    void FillLookIn();
    void UpdateButtons();
    void Say(const QString& text);
    void SayReading();
    void Follow();
    void FolderLooked(const std::string& folder, bool changed);
    void Confirm();
    void DecideOn(const std::string& path);
    void LookThenDecide(const std::string& path);
    void Answer(const std::string& path);
    void Activated(const QModelIndex& index);
    void CurrentRowChanged(const QModelIndex& index);
    void TypeChanged();
    void Typed(const QString& text);
    void Complete();
    void FollowBox();
    void SortBy(int column);
    void ShowHidden(bool show);
    void NewFolder();
    void ContextMenu(const QPoint& at);
    void PathIntoBox(const QString& start);
    bool DialogKey(QObject* from, QKeyEvent* e);
    std::string PathOfTyped(const QString& text) const;
    // The listed entry a name names: by its bytes, else the one entry shown
    // as it (several so shown: `several` set, none answered).
    const ShownEntry* EntryNamed(const ShownListing& l, const std::string& name, bool& several) const;
    bool IsFolderMode() const { return setup_.mode == Mode::Folder; }
    bool MayMakeFolders() const { return setup_.mode != Mode::Open; }

    Setup setup_;
    std::shared_ptr<DialogRelay> relay_;
    std::string folder_;                    // the folder shown
    std::vector<std::string> back_, forward_;  // the steps behind and ahead
    std::map<std::string, std::shared_ptr<ShownListing>> listings_;  // read so far
    std::vector<std::string> reading_;      // reads out
    std::vector<std::string> silent_;       // folders that did not answer
    std::string pendingDecision_;           // a path to decide on once its folder is read
    std::string chosen_;
    QString shownByList_;                   // the name the list put in the box
    std::string bytesByList_;               // its path's bytes
    QString shownByCompletion_;             // the name a completion put in the box
    std::string bytesByCompletion_;         // its path's bytes
    QString lastTyped_;                     // the box's text after the last key
    QString nameToSave_;                    // a save dialog's name, kept while it goes places
    bool showHidden_ = false;
    bool rowFromBox_ = false;               // the box moves the current row: it keeps its text
    bool looking_ = false;                  // a look at the shown folder is out
    int sortColumn_ = 0;
    bool sortDown_ = false;                 // descending

    QComboBox* lookIn_ = nullptr;
    QToolButton* back_button_ = nullptr;
    QToolButton* forward_button_ = nullptr;
    QToolButton* up_ = nullptr;
    QToolButton* newFolder_ = nullptr;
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
    QTimer* follow_ = nullptr;
};

}  // namespace pix::forms
