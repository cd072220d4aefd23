#pragma once
// A scene that plays several levels keeps each level's own objects under a root of their own
// (the drives of levels 1, 2 and 4 share the world map). When the scene starts, this switches
// on the roots of the stored level ("LevelNumber") and switches the others off; the roots are
// saved switched off, so nothing of another level wakes up. A root may serve several levels.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/core/object.h"

namespace convoy {

struct LevelRoot {
    int level = 0;
    ObjectRef root;
    template <class B>
    static void Describe(B& t) {
        t.field("level", &LevelRoot::level, "the level id it belongs to");
        t.field("root", &LevelRoot::root, "the root of that level's objects");
    }
};

class LevelRoots : public Behaviour {
  public:
    std::vector<LevelRoot> roots;

    void Awake() override;
};

}  // namespace convoy
