// One print job: a page on the chosen printer, measured in its own
// device's units. Each job asks the device for its resolution and printable
// area (PrintPage), so nothing a job sets carries over to the next one. Used by every command that prints.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/files/print_geometry.h"
#include "platform/forms/commondlg.h"
#include "platform/picturebox.h"

class QImage;
class QPainter;
class QPrinter;
class QRect;

namespace pix::editor {

// The printer dialog's choices (orientation 1 portrait, 2 landscape;
// quality the dots per inch to print at, 0 the printer's own; paper size a
// DMPAPER code, 0 the printer's own; copies at least 1; colour mode 1
// monochrome, 2 colour; duplex 1 one-sided, 2 long edge, 3 short edge;
// options the spooler options of the dialog's printer properties,
// "name=value").
struct PrinterSettings {
    std::string printerName;
    int orientation = 1;
    int quality = 0;
    int paperSize = 0;
    int copies = 1;
    bool collate = false;
    int colorMode = 2;
    int duplex = 1;
    std::vector<std::string> options;
};

// The settings of a printer dialog's answer.
PrinterSettings PrinterSettingsOf(const pix::PrinterDialogAnswer& answer);

// Gives a printer device every setting (printer, resolution, paper,
// orientation, copies, colour mode, duplex, spooler options).
void ConfigurePrinter(QPrinter& printer, const PrinterSettings& settings);

// Draws `image` onto the device rectangle `where` pixel for pixel: each of
// its pixels becomes a sharp block of the device's pixels, stored without
// loss (no smoothing, no JPEG).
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
