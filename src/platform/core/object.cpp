/*
 * Gives each Object a slot in a process-wide table and takes the slot back on destruction, so ids
 * of destroyed objects stop resolving.
 */
#include "platform/core/object.h"

namespace convoy {

std::vector<Object::Slot>& Object::Table() {
    static std::vector<Slot> table(1);  // slot 0 is never used
    return table;
}

std::vector<uint32_t>& Object::FreeList() {
    static std::vector<uint32_t> free;
    return free;
}

Object::Object() {
    auto& t = Table();
    auto& f = FreeList();
    uint32_t index;
    if (!f.empty()) {
        index = f.back();
        f.pop_back();
    } else {
        index = static_cast<uint32_t>(t.size());
        t.push_back({});
    }
    t[index].object = this;
    id_ = {index, t[index].generation};
}

Object::~Object() {
    auto& t = Table();
    Slot& s = t[id_.index];
    s.object = nullptr;
    // Old ids no longer match after this bump. Zero is skipped on wrap-around because it means no
    // object.
    if (++s.generation == 0) s.generation = 1;
    FreeList().push_back(id_.index);
}

}  // namespace convoy
