#pragma once
// What a level button of the combat menu tells the menu when pressed: the level's number, title,
// description and picture.
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace convoy {

class ChangeLevelDescription : public Behaviour {
  public:
    int levelNumber = 1;
    std::string title;
    std::string description;
    std::string levelImage;
    // Labels of the button's own; the menu writes into its shared panel instead.
    ObjectRef titleText;
    ObjectRef descriptionText;
    ObjectRef largeImage;
};

}  // namespace convoy
