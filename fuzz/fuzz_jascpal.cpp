// Any bytes as a palette file: read, and write what was read back again.
#include <cstddef>
#include <cstdint>

#include "editor/colour/jasc_pal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto r = pix::colour::ReadJascPal(data, size);
    if (r.ok()) {
        const std::string text = pix::colour::WriteJascPal(*r);
        auto again = pix::colour::ReadJascPal(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        if (!again.ok() || *again != *r) __builtin_trap();
    }
    return 0;
}
