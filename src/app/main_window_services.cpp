#include "app/main_window_services.h"

namespace pix {

MainWindowServices& MainWindow() {
    static MainWindowServices services;
    return services;
}

int32_t MainWindowLoadIcon2(clsWyICO& inICO, const std::string& inFileSpec, clsWyDIB& inDIB, int16_t inFileType,
                            bool inAllowPNG, bool inAlphaInTranspAreaFrom0To255, bool inForceNoAlphaEffect) {
    const auto& load = MainWindow().loadIcon;
    if (!load) return -1;
    return load(inICO, inFileSpec, inDIB, inFileType, inAllowPNG, inAlphaInTranspAreaFrom0To255,
                inForceNoAlphaEffect);
}

bool MainWindowHoldsUnsavedWork(const std::string& path) {
    const auto& held = MainWindow().holdsUnsavedWork;
    return held && held(path);
}

void MainWindowFileRewritten(const std::string& path) {
    if (const auto& told = MainWindow().fileRewritten) told(path);
}

}  // namespace pix
