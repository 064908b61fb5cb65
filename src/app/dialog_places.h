// Where a file dialog of the program opens and what name it proposes: one
// rule that every open, save and folder dialog asks (through clsWyDialog,
// the folder pickers of frmDirDialog.h, and the windows that browse folders
// themselves).
//
// The folder: the one the caller wants (the folder of the file the dialog
// is about) when it is usable; else the folder last used for a file of the
// dialog's kind; else the home folder. A usable folder exists, the user can
// write to it, it is no system folder and none of the program's own
// folders (settings, temporary files, the program's), and the dialog can
// show it: Qt's dialogs show only paths that are UTF-8.
//
// The kind of a dialog: the extensions of its file types ("ico", "cur");
// a dialog without any (a folder picker for any folder) takes the folder
// last used for any kind.
//
// The name: the file's own name, bytes as they are, without its folder; an
// open dialog proposes none for a file that is not in the folder it opens
// in. Names made from an icon's source (BaseNameOf) are never a
// placeholder in brackets ("(Extracted)").
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/answer_within.h"

namespace pix::dialogs {

// The program's own folders, which no dialog proposes.
struct OwnFolders {
    std::string settings;
    std::string temp;
    std::string program;
};

// True for "/" and for what lies in the system's trees (/usr, /etc, /bin,
// /sbin, /lib*, /boot, /dev, /proc, /sys, /run but /run/media, /var, /opt,
// /srv, /snap), whatever links lead there.
bool IsSystemFolder(const std::string& folder);
// Whether a dialog may open in `folder` (see above). `qtShown`: the dialog
// is one of Qt's, which cannot show a path that is not UTF-8. This looks at
// the folder on the caller's thread.
bool Usable(const std::string& folder, const OwnFolders& own, bool qtShown);
// The same for each of `folders`, all asked at once off the caller's thread
// within pix::kFileAnswerLimit: not known for a folder that did not answer
// (which no dialog is offered).
std::vector<pix::Known<bool>> UsableWithin(const std::vector<std::string>& folders, const OwnFolders& own,
                                           bool qtShown);

// The kinds of a dialog: the extensions of its patterns ("*.ico;*.cur" ->
// "ico", "cur"), lower case, in order, each once; "*.*" and "*" add none.
std::vector<std::string> KindsOfFilter(const std::vector<std::pair<std::string, std::string>>& filters);
// The extension of a path's name in lower case ("" for none).
std::string KindOfPath(const std::string& path);

// A folder last used for a kind of file ("" for any kind), as the settings
// keep it from one run of the program to the next.
struct KeptFolder {
    std::string kind;
    std::string folder;
    bool operator==(const KeptFolder&) const = default;
};

// The folders last used, by kind. One per program: see DialogPlaces() in
// app/clsWyDialog.h.
class Places {
public:
    // The folder a dialog of `kinds` opens in: `wanted` when usable, else
    // the usable folder used last for one of `kinds` (for any kind when
    // `kinds` is empty), else `home`. Both are looked at when a dialog
    // opens, at once and within the limit (UsableWithin): a folder that
    // does not answer is passed over.
    std::string FolderFor(const std::vector<std::string>& kinds, const std::string& wanted, const OwnFolders& own,
                          bool qtShown, const std::string& home) const;
    // The folders remembered, the latest used first, each once: the places
    // a dialog offers (none is looked at until the user chooses it).
    std::vector<std::string> Folders() const;
    // A dialog of `kinds` chose `folder` (for a file: the file's folder,
    // remembered for its own extension too).
    void Remember(const std::vector<std::string>& kinds, const std::string& folder,
                  const std::string& ownKind = "");
    // Nothing used yet (a program starts so).
    void Forget();
    // What was used, the oldest use first; the folder used last for any
    // kind ends the list (kind "").
    std::vector<KeptFolder> Kept() const;
    // Everything forgotten, then the uses of `kept` (as Kept gives them)
    // remembered in their order.
    void Restore(const std::vector<KeptFolder>& kept);

private:
    struct Use {
        std::string folder;
        uint64_t when = 0;
    };
    std::map<std::string, Use> last_;
    Use any_;
    uint64_t clock_ = 0;
};

// A file's base name made from the name of its source (a path or a name):
// the last component without its extension; "" for a placeholder in
// brackets ("(Extracted)", "(From ANI frame 1)"), which names no file (a
// file of such a name in a folder is a name like any other).
std::string BaseNameOf(const std::string& source);
// True for a placeholder in brackets.
bool IsPlaceholder(const std::string& name);

// What a file dialog shows first.
struct Proposal {
    std::string folder;
    std::string name;
};
// The proposal of a file dialog asked for `fileName` (a name, or a path
// whose folder is the wanted one) in `initialDir` (the wanted folder, ""
// none): the folder by the rule above, the name as it stands without its
// folder; in an open dialog (`mustExist`) none unless that file exists in
// the folder proposed.
Proposal ProposeFor(const Places& places, const std::vector<std::string>& kinds, const std::string& initialDir,
                    const std::string& fileName, bool mustExist, const OwnFolders& own, bool qtShown,
                    const std::string& home);
// The folder a request wants: `initialDir`, else the folder of `fileName`
// when it names one, else "".
std::string WantedFolder(const std::string& initialDir, const std::string& fileName);

// Whether a save dialog adds the extension of its file type to a name the
// user typed: only to one without any dot ("new"); a name with a dot
// anywhere is written as typed ("dot.", ".ico", "a.b"). A name the dialog
// proposed is always written as it showed it.
bool TypedWithoutExtension(const std::string& name);
// The extension a save dialog adds to a name typed without one when the
// caller gave none: that of the first pattern of file type `index`
// (1-based) when it names one ("*.ico" -> "ico"; "*.*" none).
std::string ExtensionOfFilter(const std::vector<std::pair<std::string, std::string>>& filters, int index);
// A save dialog's proposed name that the system can take: cut before its
// extension (pix::FitName) when it is too long, at its end when it has
// none. The name proposed is written as it is shown: it keeps no room.
std::string FittedProposal(const std::string& name);
// The name a save dialog proposes for the file `path` itself (saved again
// as what it is): the name as it stands, whatever it ends in ("a.ico",
// "trail.ico ", "A.ICO", "noext", "dot."), so Enter writes that file and
// no other. "" for a placeholder.
std::string OwnNameProposal(const std::string& path);

// A name a Qt dialog can show and write as it is: bytes that are not UTF-8
// read as Windows-1252 (the program's "ANSI" text).
std::string ShowableName(const std::string& name);

}  // namespace pix::dialogs
