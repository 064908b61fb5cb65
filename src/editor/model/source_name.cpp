#include "editor/model/source_name.h"

#include "app/dialog_places.h"

namespace pix::editor {

std::string SourceBaseName(const ContainerRecord& rec) {
    const std::string own = pix::dialogs::BaseNameOf(rec.FileSpec);
    return own.empty() ? rec.SourceName : own;
}

void KeepSourceName(ContainerRecord& rec) { rec.SourceName = SourceBaseName(rec); }

}  // namespace pix::editor
