// The name an icon's files are proposed under in the save dialogs (Save
// As, the BMP saves, the exports): the base name of the file it came from,
// bytes as they are ("Untitled" for a new icon); for an icon no file holds
// (its FileSpec a placeholder such as "(Extracted)"), the name of its
// source kept in the record; never a placeholder in brackets.
#pragma once

#include <string>

#include "editor/model/ContainerRecord.h"

namespace pix::editor {

std::string SourceBaseName(const ContainerRecord& rec);

// The record's source name kept before its FileSpec becomes a placeholder.
void KeepSourceName(ContainerRecord& rec);

}  // namespace pix::editor
