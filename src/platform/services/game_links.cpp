#include "platform/services/game_links.h"

#include "platform/core/data.h"
#include "platform/core/debug.h"
#include "platform/core/scene_file.h"
#include "platform/core/scene_manager.h"

namespace convoy {

std::string GameLinks::Get(std::string_view key) {
    const std::string file = Assets::Resolve("links.json");
    if (file.empty()) {
        Debug::LogError("links.json not found in the assets folder " + Assets::Primary());
        return {};
    }
    std::string text, error;
    Data doc;
    if (!SceneFile::ReadFile(file, &text, &error) ||
        !SceneFile::ParseJson(text, file, &doc, &error)) {
        Debug::LogError(error);
        return {};
    }
    const Data* value = doc.IsMap() ? doc.Find(key) : nullptr;
    if (!value || !value->IsString()) {
        Debug::LogError(file + ": /" + std::string(key) + ": expected a text setting");
        return {};
    }
    return value->AsString();
}

}  // namespace convoy
