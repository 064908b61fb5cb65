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
    List().push_back({++next, name, std::move(focus), window});
    return next;
}

void UnregisterLoadedWindow(int token) {
    auto& list = List();
    list.erase(std::remove_if(list.begin(), list.end(), [token](const LoadedWindow& w) { return w.token == token; }),
               list.end());
}

std::vector<LoadedWindow> LoadedWindows() { return List(); }

}  // namespace pix
