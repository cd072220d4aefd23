#pragma once
// Building objects from scene and prefab files (format: assets/scenes/README.md).
#include <memory>
#include <string>
#include <vector>

#include "platform/core/data.h"

namespace convoy {

class GameObject;

// A scene built from its file but not yet running: detached objects, every field and reference
// checked. Destroying it frees them.
struct PendingScene {
    std::string file;
    int buildIndex = -1;
    std::string name;
    std::vector<GameObject*> roots;
    ~PendingScene();
};

struct SceneFile {
    // How deep objects and lists may nest in a scene, prefab or script file: far beyond any real
    // scene (the deepest is under 20), and shallow enough that nothing built from it can run out
    // of stack.
    static constexpr int kMaxDepth = 256;
    // Parses JSON text into plain values; on a syntax error, a number beyond a double's range or
    // nesting deeper than kMaxDepth, "file:line:column: message".
    static bool ParseJson(const std::string& text, const std::string& file, Data* out,
                          std::string* error);
    static bool ReadFile(const std::string& path, std::string* text, std::string* error);
    // Builds a scene file. On a fault: nullptr and "file: /json/path: message".
    static std::shared_ptr<PendingScene> Build(const std::string& path, std::string* error);
    // Builds from already parsed values (tests).
    static std::shared_ptr<PendingScene> BuildData(const Data& doc, const std::string& file,
                                                   std::string* error);
};

// Prefab templates by name (assets/prefabs/<name>.json), loaded once per engine and never live.
struct Prefabs {
    static GameObject* Get(const std::string& name, std::string* error = nullptr);
    // Frees the running engine's templates (the engine does when it ends).
    static void Clear();
};

}  // namespace convoy
