// Qt helpers of the window layer (only for src/platform/forms and the test
// driver): text and colour conversion, and a bitmap as a QImage.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <string>

#include "platform/gdi.h"

namespace pix::forms {

QColor ToQColor(win::COLORREF c);
QString ToQ(const std::string& s);
std::string FromQ(const QString& s);
// The pixels of a device bitmap (any depth the device reads) as RGB32.
QImage ImageOfBitmap(win::HBITMAP bmp);

}  // namespace pix::forms
