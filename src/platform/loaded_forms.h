// The program's one list of loaded windows, in loading order. A window adds
// itself when it loads (with its name, how to give it the focus and, for
// the form run time, the form itself) and leaves with the token it got.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pix {

struct LoadedWindow {
    int token = 0;
    std::string name;
    std::function<void()> focus;
    void* window = nullptr;  // the form run time's Form, else null
};

int RegisterLoadedWindow(const std::string& name, std::function<void()> focus, void* window = nullptr);
void UnregisterLoadedWindow(int token);
// A copy, so that callers may load and unload windows while they walk it.
std::vector<LoadedWindow> LoadedWindows();

}  // namespace pix
