// The peer of the start row: a minimal Qt Widgets program that shows one
// window and ends at its first paint, printing its CPU time up to then in
// the form the program prints it ("first paint: CPU N ms").
#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

class Window : public QWidget {
protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            timespec cpu{};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
            std::printf("first paint: CPU %.1f ms\n", static_cast<double>(cpu.tv_sec) * 1e3 + cpu.tv_nsec / 1e6);
            std::fflush(stdout);
            std::_Exit(0);
        }
        return QWidget::event(e);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Window w;
    w.resize(800, 600);
    w.setWindowTitle("Qt window");
    w.show();
    return app.exec();
}
