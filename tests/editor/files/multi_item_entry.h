// An item of a multi-item file decoded as the main window loads it: written
// as a one-item temporary file (as the manager's Load hands it over),
// decoded by the loaders with messages off, the file removed, and the
// record naming the multi-item file and the item.
#pragma once

#include <unistd.h>

#include <string>

#include "editor/files/icon_open.h"
#include "editor/files/multi_rewrite.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/vb.h"

namespace edtest {

// Item `index` of the file at `path` as a one-item file of the same kind
// in `tempFolder`; `temp` names it.
inline pix::Status WriteMultiItemTemp(const std::string& path, int32_t index, const std::string& tempFolder,
                                      std::string& temp) {
    namespace ed = pix::editor;
    ed::IconFileImage image;
    PIX_TRY(ed::ReadIconDirectory(path, image));
    if (index < 0 || index >= image.IconDir.idCount) return pix::Fail("no item " + std::to_string(index));
    const bool cursorFile = path.size() >= 5 && vb::EqualsNoCase(path.substr(path.size() - 4), ".CUR");
    ed::IconFileImage one;
    one.IconDir.idType = cursorFile ? 2 : 1;
    one.Entries = {image.Entries[static_cast<size_t>(index)]};
    one.Blocks = {image.Blocks[static_cast<size_t>(index)]};
    temp = pix::UniqueTempFile(tempFolder, "tmpFromMultiItem-", cursorFile ? ".cur" : ".ico");
    if (temp.empty()) return pix::Fail("no temporary file in " + tempFolder);
    pix::AtomicWriteOptions scratch;
    scratch.durable = false;
    return pix::WriteFileAtomic(temp, one.Serialize(), scratch);
}

inline pix::Status DecodeMultiItemEntry(const std::string& path, int32_t index, const std::string& tempFolder,
                                        pix::editor::LoadedIcon& out) {
    namespace ed = pix::editor;
    std::string temp;
    if (const pix::Status written = WriteMultiItemTemp(path, index, tempFolder, temp); !written.ok())
        return written;
    const bool cursor = temp.size() > 4 && temp.substr(temp.size() - 4) == ".cur";
    const pix::Status st = ed::DecodePlannedIcon(ed::PlanIconOpen(temp, false, false, cursor ? 2 : 1), out);
    ::unlink(temp.c_str());
    if (!st.ok()) return st;
    out.record.FileSpec = path;
    out.record.IsMultiItem = true;
    out.record.ItemIndex = static_cast<int16_t>(index);
    return {};
}

}  // namespace edtest
