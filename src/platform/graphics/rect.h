#pragma once
// A rectangle (x, y, width, height). Camera viewports use it in normalised units (0..1 of the
// window, origin bottom-left); the immediate-mode GUI uses it in reference-canvas pixels
// (1024 x 576, origin top-left).
#include "platform/core/field_types.h"

namespace convoy {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    bool operator==(const Rect&) const = default;
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    bool Contains(float px, float py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
    static void Describe(StructBuilder<Rect>& t);
};

}  // namespace convoy
