/*
 * Holds the menu texts and decides, from plain values and without touching the window, which
 * effects an icon allows. An entry's array position is its item number, which the enabling rules,
 * the alpha question and the window's dispatch all use, so inserting or moving an entry means
 * changing those numbers too.
 */
#include "editor/effects/effects_menu.h"

namespace pix::editor {

const std::array<const char*, 25> kEffectsMenuItems = {
    "Crea&te Circle Border ....",
    "Auto-Draw &Sphere ....",
    "-",
    "&Buttonize Icon ....",
    "Gradient &Unpainted Area ....",
    "-",
    "&Adjust Brightness Of Colors ....",
    "Shar&pen / Soften Image ....",
    "-",
    "Emb&ossed ....",
    "Engra&ved ....",
    "&Raised ....",
    "Shado&wed ....",
    "-",
    "&Cast ....",
    "&Grayscale ....",
    "&Invert / Negative ....",
    "-",
    "Image For &Disabled Button ....",
    "-",
    "Reduce Co&lors Used  (Change BPP / Color Depth)",
    "-",
    "Shift I&mage ....",
    "-",
    "Resi&ze ....",
};

// In a menu caption & marks the access key, and && stands for one visible ampersand.
const std::array<const char*, 3> kReduceColorsItems = {
    "Confine Colors To &256-Color-Palette ....",
    "Confine Colors To &16-Color-Palette ....",
    "Confine To &Mono (Black && White) ....",
};

const std::array<const char*, 6> kRotateMenuItems = {
    "Flip &Horizontal  (Region Or Whole)",
    "Flip &Vertical  (Region Or Whole)",
    "Rotate &Left 90 Degrees  (Region Or Whole)",
    "Rotate &Right 90 Degrees  (Region Or Whole)",
    "-",
    "Rotate At Any &Selected Angle ....",
};

EffectsMenuStates EffectsMenuEnabling(bool e, int width, int height, int colourClass) {
    EffectsMenuStates s;
    // Without an icon the size counts as 0 x 0, which is square, so the square rules must test e
    // as well.
    const int w = e ? width : 0, h = e ? height : 0;
    const bool square = w == h;
    auto set = [&](int i, bool v) { s.item[static_cast<size_t>(i)] = v; };
    set(0, e && square && w >= 32);
    set(1, e && square && w >= 32);
    set(3, e);
    set(4, e && square);
    for (int i : {6, 7, 9, 10, 11, 12, 14, 15, 16, 18, 20, 22}) set(i, e);
    set(24, e && square && (w == 32 || w == 48 || w == 64 || w == 96 || w == 128));
    if (e) {
        const int c = colourClass;
        // A target is offered when the image has more colours than it: class 256 gives false,
        // true, true, class 16 leaves just mono, and -1 allows all three.
        s.reduce = std::array<bool, 3>{c == -1, c > 16 || c == -1, c > 2 || c == -1};
    }
    return s;
}

bool EffectAsksAboutAlpha(int item, bool hasAlpha, int colorCount) {
    return item >= 9 && item <= 12 && hasAlpha && colorCount == -1;
}

std::string EffectAlphaQuestion() {
    return std::string("Current icon is with alpha channel, it is not ") +
           "suitable to run Emboss, Engrave, Raise or Shadow function for it.  We recommend " +
           "that you convert it to 24-BPP first." + "\r\n\r\nProceed anyway?";
}

}  // namespace pix::editor
