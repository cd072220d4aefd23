#include "platform/ui/ui_clicks.h"

#include <utility>
#include <vector>

namespace convoy {

namespace {
struct Listener {
    int id;
    std::function<void(const Behaviour&)> fn;
};
std::vector<Listener>& Listeners() {
    static std::vector<Listener> l;
    return l;
}
int g_next = 1;
}  // namespace

int UIClicks::AddListener(std::function<void(const Behaviour& control)> listener) {
    Listeners().push_back({g_next, std::move(listener)});
    return g_next++;
}

void UIClicks::RemoveListener(int id) {
    std::erase_if(Listeners(), [id](const Listener& l) { return l.id == id; });
}

void UIClicks::Notify(const Behaviour& control) {
    auto copy = Listeners();  // a listener may add or remove listeners
    for (auto& l : copy) l.fn(control);
}

}  // namespace convoy
