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

// Whether the record's FileSpec is the path of the icon's own file, not a
// placeholder ("Untitled", "(Imported)", "(From ANI frame 1)").
bool HasOwnFile(const ContainerRecord& rec);

// The folder where the icon's files are proposed: that of its own file
// (an item's too); for an icon changed from its own file into a placeholder
// (a resize), the folder kept with its source name; "" for an icon no file
// holds (a new icon, an import, a capture, an extracted icon, a frame).
std::string SourceFolder(const ContainerRecord& rec);

// The record's source name and folder kept before its FileSpec becomes a
// placeholder.
void KeepSourceName(ContainerRecord& rec);
// The source name of an icon that comes from no file of its own (an import,
// an extractor, a frame of an animation): `name`, without a folder.
void SetSourceName(ContainerRecord& rec, const std::string& name);

}  // namespace pix::editor
