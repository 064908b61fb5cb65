// The plain rules of screen capture: the size text handed to the capture
// overlay, the menu items' enabling, and the record of a captured icon.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "editor/model/ContainerRecord.h"

namespace pix::editor {

// The icon size as the overlay reads it: width, two blanks, "x", two
// blanks, height ("32  x  32").
std::string CaptureSizeText(int32_t width, int32_t height);
// The overlay's reading: the first three characters and the last three,
// each trimmed; false when either is not a size of 1 or more.
bool ParseCaptureSize(const std::string& text, int32_t& width, int32_t& height);

// Enabling of the items Desktop, Desktop Including Layered Windows and
// Program Screen when the Capture menu opens. Without a screen grab every
// item stays enabled, so that choosing one can say why nothing happens.
std::array<bool, 3> CaptureMenuEnabled(bool inEditingArea, int16_t winVerCode);

// What the capture items say where the window system lets no program read
// the screen.
extern const char* const kNoScreenGrabMessage;

// The record of a captured icon: colorClass is the captured image's colour
// class (2, 16, 256 or -1); width and height stay.
void WriteCapturedRecord(ContainerRecord& rec, int32_t colorClass);

}  // namespace pix::editor
