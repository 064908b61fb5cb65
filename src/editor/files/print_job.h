// One print job: a page on the chosen printer (or, where set, a PDF file),
// measured in its own device's units. Each job asks the device for its
// resolution and printable area (PrintPage), so nothing a job sets carries
// over to the next one. Used by every command that prints.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "editor/files/print_geometry.h"
#include "platform/picturebox.h"

namespace pix::editor {

// The printer dialog's choices (orientation 1 portrait, 2 landscape;
// paper size a DMPAPER code, 0 the printer's own; copies at least 1).
struct PrinterSettings {
    std::string printerName;
    int orientation = 1;
    int quality = 0;
    int paperSize = 0;
    int copies = 1;
};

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

// Jobs go to this PDF file instead of a printer (letter paper, `resolution`
// units per inch, a quarter-inch unprintable margin); nullptr restores the
// printer.
void SetPrintToPdfFile(const std::string* path, int resolution = 600);
// The PDF file jobs go to in place of a printer, when one is set.
struct PdfTarget {
    std::string path;
    int resolution = 600;
};
std::optional<PdfTarget> PrintToPdfTarget();

}  // namespace pix::editor
