/*
 * Gathers the file-system answers about one path in a single AnswerWithin task, then turns them
 * into yes or no, with a message box that fits the kind of no.
 */
#include "app/named_file.h"

#include "bitmap/basWyMain.h"
#include "platform/msgbox.h"
#include "platform/paths.h"

namespace pix {

Known<NamedFileLook> LookAtNamedFile(const std::string& path, bool readContent) {
    // Both arguments are captured by value, so the task does not lean on the caller's variables if
    // the wait ends before it does.
    return AnswerWithin<NamedFileLook>({path, [path, readContent] {
                                            NamedFileLook look;
                                            look.at = LookAtPath(path);
                                            look.there = look.at.There();
                                            look.folder = look.at.IsFolder();
                                            look.opens = look.there && basWyMain::FileExists(path);
                                            if (!look.opens) look.cannotOpen = basWyMain::CannotOpenPrompt(path, look.at);
                                            else if (readContent) look.content = sniff::SniffFile(path);
                                            return look;
                                        }});
}

bool OpensElseSays(const std::string& path, const std::string& missing, bool orFolder) {
    const Known<NamedFileLook> look = LookAtNamedFile(path);
    if (!look.IsKnown()) {
        MsgBox(FileDidNotAnswer(path), vbExclamation, kAppTitle);
        return false;
    }
    const bool there = look.Value().opens || (orFolder && look.Value().folder);
    // A folder met while orFolder is false also counts as a no and gets the text in missing.
    if (!there) MsgBox(look.Value().CannotTell() ? look.Value().cannotOpen : missing, vbExclamation, kAppTitle);
    return there;
}

}  // namespace pix
