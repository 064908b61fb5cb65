// Pixolune: an editor for icons, cursors and animated cursors.
#include <QApplication>

#include "platform/qt_text_renderer.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    pix::InstallQtTextRenderer();
    QApplication::setApplicationName("Pixolune");
    return 0;
}
