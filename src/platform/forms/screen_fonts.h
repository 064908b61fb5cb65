// The screen fonts the windows may offer: the faces installed on the
// desktop and the classic face names the program maps to installed ones.
#pragma once

#include <string>
#include <vector>

namespace pix::forms {

// Every screen font name, each once, sorted without regard to case.
std::vector<std::string> ScreenFonts();
// The family a font made with `name` really gets (a mapped classic name
// answers itself when its substitute is installed).
std::string ResolvedFontName(const std::string& name);

}  // namespace pix::forms
