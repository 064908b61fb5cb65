// The message box of the GIF readers' result codes (kept apart so the codec
// links without the window layer).
#include "animation/clsWyGIF.h"
#include "platform/msgbox.h"

void clsWyGIF::FlagErrMessage(int32_t inRef, const std::string& inText, const std::string& inTitle) {
    std::string text = gif::MessageOf(inRef, MaxFrames);
    if (!inText.empty()) text = inText + vbCrLf + text;
    text += vbCrLf;
    pix::MsgBox(text, vbInformation + vbOKOnly, inTitle);
}
