// The clipboard calls, handed to the installed system clipboard.
#include "platform/clipboard.h"

namespace pix::clipboard {

namespace {
Backend* gBackend = nullptr;
}  // namespace

void SetBackend(Backend* backend) { gBackend = backend; }

bool SetImage32(int32_t width, int32_t height, const std::vector<uint8_t>& bgra) {
    return gBackend && gBackend->SetImage32(width, height, bgra);
}
bool GetImage32(int32_t& width, int32_t& height, std::vector<uint8_t>& bgra) {
    return gBackend && gBackend->GetImage32(width, height, bgra);
}
bool HasImage() { return gBackend && gBackend->HasImage(); }
void SetText(const std::string& utf8) {
    if (gBackend) gBackend->SetText(utf8);
}
std::string GetText() { return gBackend ? gBackend->GetText() : std::string(); }
void Clear() {
    if (gBackend) gBackend->Clear();
}

}  // namespace pix::clipboard
