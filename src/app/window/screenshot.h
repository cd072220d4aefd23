#pragma once
// A PNG of what the window's back buffer holds now (before the swap), top row first, opaque.
#include <string>

namespace convoy {

bool SavePng(const std::string& path, int width, int height);

}  // namespace convoy
