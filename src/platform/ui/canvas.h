#pragma once
// The root of a UI tree. Everything below it is laid out on a 1024 x 576 reference screen that
// the window scales to its own size (keeping the aspect, letterboxed).
#include "platform/core/component.h"

namespace convoy {

class Canvas : public Behaviour {
  public:
    static constexpr float kReferenceWidth = 1024.0f;
    static constexpr float kReferenceHeight = 576.0f;

    int sortingOrder = 0;  // canvases with a higher order are drawn on top
};

}  // namespace convoy
