#pragma once
// Asset roots for the length of a test: the given folders are where assets are looked up while
// the object lives, and the roots from before are back when it goes (also when an assertion
// ends the test early).
#include <string>
#include <utility>
#include <vector>

#include "platform/core/scene_manager.h"

namespace convoy::support {

class AssetRoots {
  public:
    explicit AssetRoots(std::vector<std::string> roots) : previous_(Assets::Roots()) {
        Assets::SetRoots(std::move(roots));
    }
    ~AssetRoots() { Assets::SetRoots(previous_); }
    AssetRoots(const AssetRoots&) = delete;
    AssetRoots& operator=(const AssetRoots&) = delete;

  private:
    std::vector<std::string> previous_;
};

}  // namespace convoy::support
