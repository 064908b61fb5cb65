// What the library window's files share: its message texts and the beep.
#pragma once

#include <QApplication>

namespace libext {

inline constexpr char kNoItem[] = "No item on list yet.";
inline constexpr char kNoHighlight[] = "No item highlighted yet.";

inline void Beep() { QApplication::beep(); }

}  // namespace libext
