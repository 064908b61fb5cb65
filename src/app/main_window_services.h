// Services of the main window that the dialogs of lower layers use. The
// program installs them where it builds the main window
// (PixoluneProgram); while none is installed a service answers as on
// failure.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class clsWyDIB;
class clsWyICO;

namespace pix {

// A file a container of the main window holds with unsaved work: its path
// and, when its attributes answered, its device and inode.
struct HeldFile {
    std::string path;
    bool identified = false;
    uint64_t device = 0, inode = 0;
};
// Whether `path` names one of `held`: the same device and inode, or, for a
// held file whose attributes did not answer, the same place by name. The
// path's device and inode are as a look already found them (`identified`
// false: nothing there).
bool IsHeldFile(const std::vector<HeldFile>& held, const std::string& path, bool identified, uint64_t device,
                uint64_t inode);

struct MainWindowServices {
    // The main window's icon loader (frmPixolune::doLoadIcon2): opens an icon (inFileType 1) or cursor file
    // into inICO and draws its first image into inDIB over white; 0, or -1.
    std::function<int32_t(clsWyICO& inICO, const std::string& inFileSpec, clsWyDIB& inDIB, int16_t inFileType,
                          bool inAllowPNG, bool inAlphaInTranspAreaFrom0To255, bool inForceNoAlphaEffect)>
        loadIcon;
    // The files the containers of the main window hold with unsaved work,
    // found once for a whole command (frmPixolune::FilesHeldWithUnsavedWork:
    // each container's file read once, off the window's thread, within the
    // time limit; a file that does not answer counts as held).
    std::function<std::vector<HeldFile>()> filesHeldWithUnsavedWork;
    // The multi-item manager rewrote the file at a path (an item removed,
    // added or moved): the containers that hold items of it follow their
    // items to their new places (frmPixolune::TieContainersAfterRewrite).
    std::function<void(const std::string& path)> fileRewritten;
};

// The program's one set of main-window services.
MainWindowServices& MainWindow();

// The main window's icon loader; -1 while no main window offers it.
int32_t MainWindowLoadIcon2(clsWyICO& inICO, const std::string& inFileSpec, clsWyDIB& inDIB, int16_t inFileType,
                            bool inAllowPNG, bool inAlphaInTranspAreaFrom0To255, bool inForceNoAlphaEffect);
// The files the main window holds with unsaved work; none while no main
// window answers.
std::vector<HeldFile> MainWindowFilesHeld();
// Tells the main window that a file was rewritten (nothing while none listens).
void MainWindowFileRewritten(const std::string& path);

}  // namespace pix
