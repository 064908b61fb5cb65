// Pixolune: an editor for icons, cursors and animated cursors.
#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Pixolune");
    return 0;
}
