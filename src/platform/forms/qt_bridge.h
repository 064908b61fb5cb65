// Qt helpers of the window layer (only for src/platform/forms and the test
// driver): text and colour conversion, and a bitmap as a QImage.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QVariant>
#include <string>

#include "platform/gdi.h"

namespace pix::forms {

QColor ToQColor(win::COLORREF c);
QString ToQ(const std::string& s);
std::string FromQ(const QString& s);
// A text Qt cannot keep as it is (bytes that are not UTF-8, such as a file
// name) is kept beside the form it shows in: KeptBytes is what a control
// stores with the shown text (nothing for a text Qt keeps), and TextOf
// answers the kept bytes while the shown text is still the one they show
// as, else the shown text.
QVariant KeptBytes(const std::string& text);
std::string TextOf(const QString& shown, const QVariant& kept);
// The pixels of a device bitmap (any depth the device reads) as RGB32.
QImage ImageOfBitmap(win::HBITMAP bmp);

}  // namespace pix::forms
