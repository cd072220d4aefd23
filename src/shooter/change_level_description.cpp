#include "shooter/change_level_description.h"

#include "platform/core/registry.h"

namespace convoy {

CONVOY_COMPONENT(ChangeLevelDescription) {
    t.field("levelNumber", &ChangeLevelDescription::levelNumber, "the level this button starts");
    t.field("title", &ChangeLevelDescription::title, "the level's title");
    t.field("description", &ChangeLevelDescription::description,
            "the level's description, typed by the menu");
    t.field("levelImage", &ChangeLevelDescription::levelImage,
            "sprite name of the level's picture");
    t.field("titleText", &ChangeLevelDescription::titleText, "unused by the menu");
    t.field("descriptionText", &ChangeLevelDescription::descriptionText, "unused by the menu");
    t.field("largeImage", &ChangeLevelDescription::largeImage, "unused by the menu");
}

}  // namespace convoy
