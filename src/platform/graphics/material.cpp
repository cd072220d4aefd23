#include "platform/graphics/material.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/core/debug.h"
#include "platform/core/registry.h"
#include "platform/core/scene_file.h"
#include "platform/core/scene_manager.h"

namespace convoy {

namespace {
struct Store {
    std::map<std::string, std::unique_ptr<Material>, std::less<>> byName;
    std::set<std::string, std::less<>> warned;
    bool fileRead = false;
};
// Built on first use, so it also works when called during the static initialisation of another
// source file.
Store& S() {
    static Store s;
    return s;
}

void ReadAssetsFileOnce() {
    Store& s = S();
    if (s.fileRead) return;
    // Set before loading, so a missing or malformed file is tried once and not again on each
    // lookup.
    s.fileRead = true;
    std::string path = Assets::Resolve("materials.json");
    if (path.empty()) return;
    std::string error;
    if (!Materials::LoadFile(path, &error)) Debug::LogError(error);
}
}  // namespace

Material* Materials::Get(std::string_view name) {
    ReadAssetsFileOnce();
    Store& s = S();
    auto it = s.byName.find(name);
    if (it != s.byName.end()) return it->second.get();
    // The insert succeeds only for a name not yet in the set, which limits the warning to one per
    // name until Reset.
    if (s.warned.insert(std::string(name)).second)
        Debug::LogWarning("Material not found: " + std::string(name));
    return nullptr;
}

bool Materials::Has(std::string_view name) {
    ReadAssetsFileOnce();
    return S().byName.count(name) != 0;
}

Material* Materials::Define(const Material& m) {
    auto& slot = S().byName[m.name];
    if (slot)
        *slot = m;  // keep the address: renderers may hold it
    else
        slot = std::make_unique<Material>(m);
    return slot.get();
}

bool Materials::LoadFile(const std::string& path, std::string* error) {
    std::string text;
    if (!SceneFile::ReadFile(path, &text, error)) return false;
    Data doc;
    if (!SceneFile::ParseJson(text, path, &doc, error)) return false;
    if (!doc.IsMap()) {
        *error = path + ": expected an object of materials by name";
        return false;
    }
    for (auto& [name, entry] : doc.entries()) {
        ReadContext ctx;
        ctx.path = "/" + name;
        Material m;
        m.name = name;
        if (!entry.IsMap()) {
            *error = path + ": /" + name + ": expected an object";
            return false;
        }
        for (auto& [key, v] : entry.entries()) {
            ctx.path = "/" + name + "/" + key;
            bool ok = true;
            if (key == "color")
                ok = codec::ReadColor(v, m.color, ctx);
            else if (key == "emission")
                ok = codec::ReadColor(v, m.emission, ctx);
            else if (key == "unlit")
                ok = codec::ReadBool(v, m.unlit, ctx);
            else if (key == "transparent")
                ok = codec::ReadBool(v, m.transparent, ctx);
            else if (key == "smoothness")
                ok = codec::ReadFloat(v, m.smoothness, ctx);
            else if (key == "texture") {
                int k = 0;
                ok = codec::ReadEnum(v, k, EnumNames<SurfaceTexture>::names(), ctx);
                m.texture = SurfaceTexture(k);
            } else if (key == "tiling") {
                ok = codec::ReadFloat(v, m.tiling, ctx);
                if (ok && !(m.tiling > 0)) ok = ctx.Fail("tiling must be more than 0 metres");
            } else
                ok = ctx.Fail(
                    "unknown key (color, emission, unlit, transparent, smoothness, texture, "
                    "tiling)");
            if (!ok) {
                *error = path + ": " + ctx.error;
                return false;
            }
        }
        Define(m);
    }
    return true;
}

void Materials::Reset() {
    Store& s = S();
    // Destroys the materials, so pointers from Get or Define must not be used afterwards.
    s.byName.clear();
    s.warned.clear();
    s.fileRead = false;
}

std::vector<std::string> Materials::Names() {
    ReadAssetsFileOnce();
    std::vector<std::string> out;
    for (auto& [n, m] : S().byName) out.push_back(n);
    return out;
}

}  // namespace convoy
