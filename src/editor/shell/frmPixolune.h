// The main window (first part): the hidden box through which a later copy
// of the program hands over a command line, and opening a file by its path.
// The rest of the window (containers, canvas, panels, menus) grows here.
#pragma once

#include <functional>
#include <string>

#include "editor/shell/ContainerRecord.h"
#include "platform/forms/forms.h"

class frmPixolune : public pix::forms::Form {
public:
    frmPixolune();

    // Hidden single-line box: a later copy's command line arrives as its text.
    pix::forms::TextBox txbCommandHidden{*this, "txbCommandHidden"};

    // Opens a file named on a command line: quotes removed; a missing file or
    // a name of 4 characters or fewer is ignored without a message. ".ICO"
    // and ".CUR" files open into the current container, ".ANI" files in the
    // animated-cursor screen.
    void OpenFileByPath(std::string path);

    // Where an accepted path goes until the container loader and the
    // animated-cursor screen are part of this window: kind 1 icon, 2 cursor,
    // 3 animated cursor.
    std::function<void(const std::string& path, int kind)> OpenAccepted;

    // The six containers of the icons panel and the one being edited.
    ContainerRecord Containers[6];
    int16_t CurrentContainer = 0;

    // Help menu: item 1 opens the about box. Inquiry menu: item 5 shows the
    // header entries of the file the current icon came from.
    pix::forms::Menu mnuHelp{"mnuHelp", "&Help"};
    pix::forms::ControlArray<pix::forms::Menu> mnuHelpSub;
    pix::forms::Menu mnuInquiry{"mnuInquiry", "&Inquiry"};
    pix::forms::ControlArray<pix::forms::Menu> mnuInquirySub;
    void mnuHelpSub_Click(int index);
    void mnuInquirySub_Click(int index);

    // Opens an icon file in the current container (messages shown, no
    // forced list, icon file type); goes through OpenAccepted until the
    // container loader is part of this window.
    void LoadIconFile(const std::string& path);

protected:
    void Form_Load() override;

private:
    void txbCommandHidden_Change();
};
