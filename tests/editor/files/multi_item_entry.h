// An item of a multi-item file decoded as the main window loads it: written
// as a one-item temporary file (WriteMultiItemTemp), decoded by the loaders
// with messages off, the file removed, and the record naming the multi-item
// file and the item.
#pragma once

#include <unistd.h>

#include <string>

#include "editor/files/icon_open.h"

namespace edtest {

inline pix::Status DecodeMultiItemEntry(const std::string& path, int32_t index, const std::string& tempFolder,
                                        pix::editor::LoadedIcon& out) {
    namespace ed = pix::editor;
    std::string temp;
    if (const pix::Status written = ed::WriteMultiItemTemp(path, index, tempFolder, temp); !written.ok())
        return written;
    const bool cursor = temp.size() > 4 && temp.substr(temp.size() - 4) == ".cur";
    const pix::Status st =
        cursor ? ed::DecodeCursorFile(temp, false, out) : ed::DecodePlannedIcon(ed::PlanIconOpen(temp, false, false, 1), out);
    ::unlink(temp.c_str());
    if (!st.ok()) return st;
    out.record.FileSpec = path;
    out.record.IsMultiItem = true;
    out.record.ItemIndex = static_cast<int16_t>(index);
    return {};
}

}  // namespace edtest
