#include "platform/graphics/gui.h"

#include "platform/graphics/material.h"

namespace convoy {

namespace {
GUIBackend* gBackend = nullptr;
}

Color GUI::color = Color::white();
Color GUI::backgroundColor{0.1f, 0.1f, 0.12f, 0.8f};
int GUI::fontSize = 18;
GUIAlign GUI::alignment = GUIAlign::UpperLeft;

// These values repeat the static initialisers above; change both together, or the first style
// differs from a reset one.
void GUI::ResetStyle() {
    color = Color::white();
    backgroundColor = {0.1f, 0.1f, 0.12f, 0.8f};
    fontSize = 18;
    alignment = GUIAlign::UpperLeft;
}

void GUI::Label(const Rect& r, std::string_view text) {
    if (gBackend) gBackend->Label(r, text, color, fontSize, alignment);
}
void GUI::Box(const Rect& r, std::string_view text) {
    if (gBackend) gBackend->Box(r, text, backgroundColor, color, fontSize);
}
bool GUI::Button(const Rect& r, std::string_view text) {
    return gBackend ? gBackend->Button(r, text, backgroundColor, color, fontSize) : false;
}
void GUI::DrawTexture(const Rect& r, std::string_view texture, std::string_view material) {
    if (!gBackend) return;
    Color tint = Color::white();
    if (!material.empty())
        if (const Material* m = Materials::Get(material)) tint = m->color;
    gBackend->DrawTexture(r, texture, tint);
}
void GUI::SetBackend(GUIBackend* backend) {
    gBackend = backend;
}
GUIBackend* GUI::backend() {
    return gBackend;
}

}  // namespace convoy
