// One print job: a page on the chosen printer, measured in its own
// device's units. Each job asks the device for its resolution and printable
// area (PrintPage), so nothing a job sets carries over to the next one. Used by every command that prints.
#pragma once

#include <memory>
#include <string>

#include "editor/files/print_geometry.h"
#include "platform/forms/commondlg.h"
#include "platform/picturebox.h"

class QImage;
class QPainter;
class QPrinter;
class QRect;

namespace pix::editor {

// A job's settings are the printer dialog's choices (its page range and
// answer are not used).
using PrinterSettings = pix::PrinterDialogAnswer;

// Gives a printer device every setting (printer, resolution, paper,
// orientation, copies, colour mode, duplex, spooler options).
void ConfigurePrinter(QPrinter& printer, const PrinterSettings& settings);

// Draws `image` from the top left corner of the device rectangle `where`
// pixel for pixel: each of its pixels becomes a sharp block of the same
// whole number of device pixels (the nearest to `where`'s size), stored
// without loss (no smoothing, no JPEG).
void DrawPixelsExactly(QPainter& painter, const QRect& where, const QImage& image);

class PrintJob {
public:
    explicit PrintJob(const PrinterSettings& settings);
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // Starts the page; false (with Error()) when the device cannot print.
    bool Begin();
    PrintPage Page() const;
    // The face (mapped like the windows' faces) and size of later texts.
    void SetFont(const std::string& face, double points);
    // A line of text whose top-left corner is at (x, y).
    void Text(double x, double y, const std::string& text);
    // The picture stretched onto the rectangle, pixel for pixel (no smoothing).
    void Picture(pix::PictureBox& picture, const PrintRect& where);
    // Ends the page and sends the document; false when the device failed.
    bool End();
    const std::string& Error() const { return error_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string error_;
};

}  // namespace pix::editor
