// Which drawing tool is chosen: the raised tool image (at most one of
// 0..11; Clear Tools, 12, is never raised), the check mark of its Toolbox
// menu item and the frame drawn around it. The window mirrors this state on
// imgTool, mnuToolboxSub and shpGeneral.
#pragma once

namespace pix::editor {

constexpr int kToolPaint = 0;
constexpr int kToolErase = 1;
constexpr int kToolFill = 2;
constexpr int kToolReplaceColor = 3;
constexpr int kToolRestore = 4;
constexpr int kToolLine = 5;
constexpr int kToolLastShape = 9;
constexpr int kToolClearTools = 12;
constexpr int kToolImageCount = 13;

// The Toolbox menu: caption and shortcut of item i (0..12).
struct ToolboxItem {
    const char* caption;
    const char* shortcut;
};
extern const ToolboxItem kToolboxItems[kToolImageCount];

class ToolChoice {
public:
    // The raised tool, -1 when none.
    int Active() const { return active_; }
    bool Raised(int index) const { return active_ >= 0 && active_ == index; }
    // The Toolbox menu item's check mark follows the raised image.
    bool Checked(int index) const { return Raised(index); }
    // shpGeneral is shown around the raised image.
    bool FrameShown() const { return active_ >= 0; }

    // Every tool flat, no check mark, no frame.
    void Clear() { active_ = -1; }

    // ToggleTool: a raised image is flattened; a flat one is raised after the
    // caller has cleared the tools (ClearTools). Index 12 only clears.
    // Answers whether the caller must run ClearTools first.
    bool NeedsClearBeforeToggle(int index) const { return !Raised(index); }
    void Toggle(int index);

private:
    int active_ = -1;
};

// The frame around a raised tool image: 40 twips up and left of it.
struct FramePlace {
    int left, top;  // twips
};
FramePlace FrameToolImage(int imageLeftTwips, int imageTopTwips);

// Toolbox menu items are enabled exactly while an icon is in the editing area.
inline bool ToolboxItemEnabled(bool inEditingArea) { return inEditingArea; }

}  // namespace pix::editor
