// The Effects and Rotate menus: their items, the enabling rules when they
// drop down, and the question asked before the shading effects of an alpha
// icon.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace pix::editor {

// Effects menu items 0..24 ("-" separators) and the Reduce Colors submenu.
extern const std::array<const char*, 25> kEffectsMenuItems;
extern const std::array<const char*, 3> kReduceColorsItems;
constexpr int kEffectsReduceColorsItem = 20;

// Rotate menu items 0..5 (4 a separator).
extern const std::array<const char*, 6> kRotateMenuItems;
constexpr int kRotateAnyAngleItem = 5;

struct EffectsMenuStates {
    std::array<bool, 25> item{};  // separators false, never applied
    // The Reduce Colors targets; nothing while there is no icon (they keep
    // their last state under the disabled submenu).
    std::optional<std::array<bool, 3>> reduce;
};

// The enabling when the menu drops down: `inEditingArea` and the icon's
// size; `colourClass` (2, 16, 256 or -1 for more) of the image, read only
// when there is an icon.
EffectsMenuStates EffectsMenuEnabling(bool inEditingArea, int width, int height, int colourClass);

// Items 9..12 (emboss, engrave, raise, shadow) ask first on a true-colour
// icon with alpha.
bool EffectAsksAboutAlpha(int item, bool hasAlpha, int colorCount);
std::string EffectAlphaQuestion();

}  // namespace pix::editor
