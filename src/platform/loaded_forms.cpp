/*
 * Keeps one process-wide list of window records in registration order, each removed by its token.
 */
#include "platform/loaded_forms.h"

#include <algorithm>
#include <utility>

namespace pix {

namespace {
std::vector<LoadedWindow>& List() {
    static std::vector<LoadedWindow> windows;
    return windows;
}
}  // namespace

int RegisterLoadedWindow(const std::string& name, std::function<void()> focus, void* window) {
    static int next = 0;
    LoadedWindow w;
    // Counts from 1 without reuse, so an old token matches no newer entry.
    w.token = ++next;
    w.name = name;
    w.focus = std::move(focus);
    w.window = window;
    List().push_back(std::move(w));
    return next;
}

void UnregisterLoadedWindow(int token) {
    auto& list = List();
    list.erase(std::remove_if(list.begin(), list.end(), [token](const LoadedWindow& w) { return w.token == token; }),
               list.end());
}

// A copy, so callers can unregister entries while walking it.
std::vector<LoadedWindow> LoadedWindows() { return List(); }

}  // namespace pix
