#pragma once
// The designer's reference, read from the registry: for every registered component type its
// fields (type, the default a new component has, what it means), its operations (what calling
// each does) and its callback lists. `convoy-sim --describe [TYPE]` prints it;
// assets/scenes/REFERENCE.md is this text for every type (scripts/reference writes it anew).
#include <string>
#include <string_view>

namespace convoy {

// Markdown for one type, or for every type when `type` is empty. False (with a message) for a
// name no type is registered under.
bool DescribeTypes(std::string_view type, std::string* out, std::string* error);

}  // namespace convoy
