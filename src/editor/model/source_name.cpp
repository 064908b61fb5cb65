/*
 * Works out the name and folder proposed for an icon from its FileSpec, falling back on what the
 * record keeps when FileSpec yields none.
 */
#include "editor/model/source_name.h"

#include "app/dialog_places.h"
#include "platform/paths.h"

namespace pix::editor {

std::string SourceBaseName(const ContainerRecord& rec) {
    const std::string own = pix::dialogs::BaseNameOf(rec.FileSpec);
    return own.empty() ? rec.SourceName : own;
}

bool HasOwnFile(const ContainerRecord& rec) { return !rec.FileSpec.empty() && rec.FileSpec[0] == '/'; }

std::string SourceFolder(const ContainerRecord& rec) {
    if (HasOwnFile(rec)) return pix::FolderOf(rec.FileSpec);
    // A FileSpec that is neither a path starting with '/' nor a placeholder gives "", even if the
    // record still keeps a folder.
    return pix::dialogs::IsPlaceholder(rec.FileSpec) ? rec.SourceFolder : std::string();
}

void KeepSourceName(ContainerRecord& rec) {
    rec.SourceFolder = SourceFolder(rec);
    rec.SourceName = SourceBaseName(rec);
}

void SetSourceName(ContainerRecord& rec, const std::string& name) {
    rec.SourceName = name;
    rec.SourceFolder.clear();
}

}  // namespace pix::editor
