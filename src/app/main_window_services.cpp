/*
 * Passes requests from lower layers to handlers kept in one shared record, and gives a neutral
 * answer where a handler is empty: -1, an empty list or no action.
 */
#include "app/main_window_services.h"

#include <filesystem>

namespace pix {

MainWindowServices& MainWindow() {
    // Built on the first call with its handlers empty; the returned reference lets whoever
    // installs them write into this same object.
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

std::vector<HeldFile> MainWindowFilesHeld() {
    const auto& held = MainWindow().filesHeldWithUnsavedWork;
    return held ? held() : std::vector<HeldFile>{};
}

bool IsHeldFile(const std::vector<HeldFile>& held, const std::string& path, bool known, uint64_t device,
                uint64_t inode) {
    if (held.empty() || path.empty()) return false;
    for (const HeldFile& h : held) {
        // Device and inode decide when both sides have them, so a hard link with another name
        // matches. An identified entry matches nothing when known is false, even under an equal
        // path.
        if (h.identified && known) {
            if (h.device == device && h.inode == inode) return true;
        } else if (!h.identified &&
                   std::filesystem::path(h.path).lexically_normal() == std::filesystem::path(path).lexically_normal()) {
            // Not stat()ed again here: that file system did not answer.
            return true;
        }
    }
    return false;
}

void MainWindowFileRewritten(const std::string& path) {
    if (const auto& told = MainWindow().fileRewritten) told(path);
}

}  // namespace pix
