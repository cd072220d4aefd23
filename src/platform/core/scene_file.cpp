#include "platform/core/scene_file.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/debug.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/core/registry.h"
#include "platform/core/scene_manager.h"

namespace convoy {

namespace {

// A file a scene names (a part, a prefab) stays inside the assets folder it belongs to: a relative
// path that never climbs out with "..". Anything else is refused before it is opened.
bool StaysInside(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos)
        return false;
    for (const auto& part : std::filesystem::path(name))
        if (part == "..") return false;
    return true;
}

// "line:column" (from 1) of the byte at `index`.
std::string LineColumn(const std::string& text, size_t index) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < index && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return std::to_string(line) + ":" + std::to_string(col);
}

// Where a text first opens its (limit + 1)-th nested object or list, for text the parser has
// read without fault up to there.
size_t DepthFaultAt(const std::string& text, int limit) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (inString) {
            if (ch == '\\')
                ++i;
            else if (ch == '"')
                inString = false;
        } else if (ch == '"') {
            inString = true;
        } else if (ch == '[' || ch == '{') {
            if (++depth > limit) return i;
        } else if (ch == ']' || ch == '}') {
            --depth;
        }
    }
    return text.size();
}

// Builds plain values straight from the parser's events, keeping the keys of an object in their
// written order. Open objects and lists wait on a stack of their own (never on the call stack),
// and nesting stops at the depth limit, so no text can exhaust the stack here or further on.
class DataBuilder {
  public:
    using Json = nlohmann::ordered_json;
    Data result;
    bool tooDeep = false;
    bool faulted = false;
    size_t faultPosition = 0;
    std::string faultToken;
    int faultId = 0;
    std::string faultText;

    bool null() { return Add(Data()); }
    bool boolean(bool v) { return Add(Data(v)); }
    bool number_integer(Json::number_integer_t v) { return Add(Data(int64_t(v))); }
    bool number_unsigned(Json::number_unsigned_t v) { return Add(Data(uint64_t(v))); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return Add(Data(v)); }
    bool string(Json::string_t& v) { return Add(Data(std::move(v))); }
    bool binary(Json::binary_t&) { return Add(Data()); }
    bool start_object(size_t) { return Open(Data::Map()); }
    bool key(Json::string_t& k) {
        keys_.back() = std::move(k);
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(size_t) { return Open(Data::List()); }
    bool end_array() { return Close(); }
    bool parse_error(size_t position, const std::string& token,
                     const nlohmann::detail::exception& e) {
        faulted = true;
        faultPosition = position;
        faultToken = token;
        faultId = e.id;
        faultText = e.what();
        return false;
    }

  private:
    bool Open(Data container) {
        if (int(open_.size()) >= SceneFile::kMaxDepth) {
            tooDeep = true;
            return false;
        }
        open_.push_back(std::move(container));
        keys_.emplace_back();
        return true;
    }
    bool Close() {
        Data done = std::move(open_.back());
        open_.pop_back();
        keys_.pop_back();
        return Add(std::move(done));
    }
    bool Add(Data v) {
        if (open_.empty())
            result = std::move(v);
        else if (open_.back().IsMap())
            open_.back().Set(std::move(keys_.back()), std::move(v));
        else
            open_.back().Push(std::move(v));
        return true;
    }
    std::vector<Data> open_;
    std::vector<std::string> keys_;  // the pending key of each open object
};

}  // namespace

bool SceneFile::ParseJson(const std::string& text, const std::string& file, Data* out,
                          std::string* error) {
    DataBuilder b;
    if (nlohmann::ordered_json::sax_parse(text, &b)) {
        *out = std::move(b.result);
        return true;
    }
    if (b.tooDeep) {
        *error = file + ":" + LineColumn(text, DepthFaultAt(text, kMaxDepth)) +
                 ": objects and lists nest deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    }
    if (b.faultId == 406) {
        // A number beyond the range of a double (1e999): the position is just past it.
        size_t at =
            b.faultPosition >= b.faultToken.size() ? b.faultPosition - b.faultToken.size() : 0;
        *error = file + ":" + LineColumn(text, at) + ": number out of range: " + b.faultToken;
        return false;
    }
    std::string msg = b.faultText;
    auto p = msg.find("parse error");
    if (p != std::string::npos) msg = msg.substr(p);
    *error = file + ":" + LineColumn(text, b.faultPosition > 0 ? b.faultPosition - 1 : 0) +
             ": malformed JSON: " + msg;
    return false;
}

// Opened as binary so that the bytes, and with them the error positions, match the file on disk.
// An empty file still counts as read: the text is empty and ParseJson then rejects it.
bool SceneFile::ReadFile(const std::string& path, std::string* text, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot be read";
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    *text = ss.str();
    return true;
}

// ---- building ------------------------------------------------------------------------------

namespace {

// An object named by an "id", and the file that named it.
struct IdEntry {
    GameObject* object = nullptr;
    std::string file;
};

struct Scope {
    std::string file;
    GameObject* prefabRoot = nullptr;  // set in a prefab's own scope
    std::string prefabRootName;        // the root's name in the prefab file
    std::vector<GameObject*>* sceneRoots = nullptr;
    // A scene file and its parts share one set of ids; a prefab has its own.
    std::shared_ptr<std::map<std::string, IdEntry>> ids =
        std::make_shared<std::map<std::string, IdEntry>>();
};

// A reference waiting for ResolveAll. It shares ownership of the scope because a prefab's scope
// would otherwise be gone when BuildPrefab returns. `assign` stores the target in the field and
// returns an error text, empty on success.
struct DeferredRef {
    Data ref;
    std::string path;
    GameObject* self;
    std::shared_ptr<Scope> scope;
    std::function<std::string(GameObject*)> assign;
};

// A check that waits for the whole file (and its references), with the file it reports in.
struct DeferredCheck {
    std::string file;
    std::function<bool(ReadContext&)> check;
};

class Builder {
  public:
    std::string error;
    std::vector<DeferredRef> refs;
    std::vector<DeferredCheck> checks;
    std::vector<GameObject*> created;  // every object made, to free on failure
    int prefabDepth = 0;

    // The first message is kept because it comes from the deepest, most exact place. It returns
    // false so that callers can report and leave in one statement.
    bool Fail(const std::string& file, const std::string& path, const std::string& msg) {
        if (error.empty()) error = file + ": " + (path.empty() ? "/" : path) + ": " + msg;
        return false;
    }

    // A fault found by a field reader: its message already starts with the JSON path.
    bool FailRead(const std::string& file, const ReadContext& c) {
        if (error.empty()) error = file + ": " + c.error;
        return false;
    }

    ReadContext Ctx(const std::shared_ptr<Scope>& scope, GameObject* self, std::string path) {
        ReadContext c;
        c.path = std::move(path);
        c.self = self;
        c.deferReference = [this, scope, self](const Data& ref, std::string p,
                                               std::function<std::string(GameObject*)> a) {
            refs.push_back({ref, std::move(p), self, scope, std::move(a)});
        };
        c.deferCheck = [this, file = scope->file](std::function<bool(ReadContext&)> check) {
            checks.push_back({file, std::move(check)});
        };
        return c;
    }

    static bool CheckKeys(const Data& node, std::initializer_list<const char*> allowed,
                          std::string* bad) {
        for (auto& [k, v] : node.entries()) {
            bool ok = false;
            for (const char* a : allowed)
                if (k == a) ok = true;
            if (!ok) {
                *bad = k;
                return false;
            }
        }
        return true;
    }

    // Applies the object-level keys (everything but children and prefab) to `go`.
    bool ApplyObject(const Data& node, GameObject* go, const std::shared_ptr<Scope>& scope,
                     const std::string& path, bool isOverride) {
        std::string bad;
        if (!CheckKeys(node,
                       {"name", "id", "tag", "layer", "active", "position", "rotation", "scale",
                        "components", "children", "prefab"},
                       &bad))
            return Fail(scope->file, path + "/" + bad,
                        "unknown key (name, id, tag, layer, active, position, "
                        "rotation, scale, components, children, prefab)");
        ReadContext c = Ctx(scope, go, path);
        if (const Data* v = node.Find("name")) {
            c.path = path + "/name";
            if (!codec::ReadString(*v, go->name, c)) return FailRead(scope->file, c);
        } else if (!isOverride) {
            return Fail(scope->file, path, "an object needs a \"name\"");
        }
        if (const Data* v = node.Find("id")) {
            if (!v->IsString()) return Fail(scope->file, path + "/id", "expected a string");
            auto [it, fresh] = scope->ids->try_emplace(v->AsString(), IdEntry{go, scope->file});
            if (!fresh)
                return Fail(
                    scope->file, path + "/id",
                    "id used twice: " + v->AsString() +
                        (it->second.file == scope->file ? std::string()
                                                        : " (also in " + it->second.file + ")"));
        }
        if (const Data* v = node.Find("tag")) {
            c.path = path + "/tag";
            if (!codec::ReadString(*v, go->tag, c)) return FailRead(scope->file, c);
        }
        if (const Data* v = node.Find("layer")) {
            if (v->IsString()) {
                int l = LayerMask::NameToLayer(v->AsString());
                if (l < 0)
                    return Fail(scope->file, path + "/layer", "unknown layer " + v->Describe());
                go->layer = l;
            } else if (v->IsIntegral() && v->AsInt() >= 0 && v->AsInt() < 32) {
                go->layer = v->AsInt();
            } else {
                return Fail(scope->file, path + "/layer", "expected a layer name or 0..31");
            }
        }
        if (const Data* v = node.Find("active")) {
            bool a = true;
            c.path = path + "/active";
            if (!codec::ReadBool(*v, a, c)) return FailRead(scope->file, c);
            go->SetActiveDetached(a);
        }
        Transform& t = go->transform();
        if (const Data* v = node.Find("position")) {
            Vector3 p;
            c.path = path + "/position";
            if (!codec::ReadVector3(*v, p, c)) return FailRead(scope->file, c);
            t.SetLocalPosition(p);
        }
        if (const Data* v = node.Find("rotation")) {
            Quaternion q;
            c.path = path + "/rotation";
            if (!codec::ReadQuaternion(*v, q, c)) return FailRead(scope->file, c);
            t.SetLocalRotation(q);
        }
        if (const Data* v = node.Find("scale")) {
            Vector3 s;
            c.path = path + "/scale";
            if (!codec::ReadVector3(*v, s, c)) return FailRead(scope->file, c);
            t.SetLocalScale(s);
        }
        if (const Data* comps = node.Find("components")) {
            if (!comps->IsList())
                return Fail(scope->file, path + "/components", "expected a list of components");
            std::map<std::string, int> seenOfType;
            for (size_t i = 0; i < comps->size(); ++i) {
                if (!ApplyComponent((*comps)[i], go, scope,
                                    path + "/components/" + std::to_string(i), isOverride,
                                    seenOfType))
                    return false;
            }
        }
        return true;
    }

    bool ApplyComponent(const Data& cd, GameObject* go, const std::shared_ptr<Scope>& scope,
                        const std::string& path, bool isOverride,
                        std::map<std::string, int>& seenOfType) {
        if (!cd.IsMap())
            return Fail(scope->file, path, "expected {\"type\": ..., \"fields\": {...}}");
        std::string bad;
        if (!CheckKeys(cd, {"type", "enabled", "fields"}, &bad))
            return Fail(scope->file, path + "/" + bad, "unknown key (type, enabled, fields)");
        const Data* typeName = cd.Find("type");
        if (!typeName || !typeName->IsString())
            return Fail(scope->file, path + "/type", "a component needs a \"type\"");
        const TypeInfo* type = Registry::Find(typeName->AsString());
        if (!type)
            return Fail(scope->file, path + "/type",
                        "unknown component type \"" + typeName->AsString() + "\"");
        if (!type->create)
            return Fail(scope->file, path + "/type",
                        "\"" + type->name + "\" cannot be created (abstract)");
        Component* comp = nullptr;
        if (isOverride) {
            // The n-th component of this type in the prefab instance, else a new one.
            int n = seenOfType[type->name]++;
            for (auto& c : go->components())
                if (c->typeInfo() == type && n-- == 0) {
                    comp = c.get();
                    break;
                }
        }
        if (!comp) {
            comp = type->create();
            go->AttachComponentDetached(comp, type);
        }
        if (const Data* en = cd.Find("enabled")) {
            if (!en->IsBool())
                return Fail(scope->file, path + "/enabled", "expected true or false");
            if (auto* b = dynamic_cast<Behaviour*>(comp)) b->SetEnabledDetached(en->AsBool());
        }
        if (const Data* fields = cd.Find("fields")) {
            if (!fields->IsMap())
                return Fail(scope->file, path + "/fields", "expected an object of field values");
            for (auto& [k, v] : fields->entries()) {
                std::string fp = path + "/fields/" + k;
                if (k == "enabled") {
                    if (!v.IsBool()) return Fail(scope->file, fp, "expected true or false");
                    if (auto* b = dynamic_cast<Behaviour*>(comp)) b->SetEnabledDetached(v.AsBool());
                    continue;
                }
                const FieldInfo* f = type->Field(k);
                if (!f)
                    return Fail(scope->file, fp, "unknown field \"" + k + "\" of " + type->name);
                ReadContext c = Ctx(scope, go, fp);
                if (!f->read(type->self(comp), v, c)) return FailRead(scope->file, c);
            }
        }
        return true;
    }

    GameObject* BuildNode(const Data& node, Transform* parent, const std::shared_ptr<Scope>& scope,
                          const std::string& path) {
        if (!node.IsMap()) {
            Fail(scope->file, path, "expected an object {\"name\": ...}");
            return nullptr;
        }
        GameObject* go = nullptr;
        if (const Data* prefab = node.Find("prefab")) {
            if (!prefab->IsString()) {
                Fail(scope->file, path + "/prefab", "expected a prefab name");
                return nullptr;
            }
            go = BuildPrefab(prefab->AsString(), scope->file, path + "/prefab");
            if (!go) return nullptr;
            if (parent) go->transform().SetParentDetached(parent);
            if (!ApplyObject(node, go, scope, path, true)) return nullptr;
            if (!MergeChildren(node, go, scope, path)) return nullptr;
            return go;
        }
        go = GameObject::CreateDetached();
        created.push_back(go);
        if (parent) go->transform().SetParentDetached(parent);
        if (!ApplyObject(node, go, scope, path, false)) return nullptr;
        if (const Data* children = node.Find("children")) {
            if (!children->IsList()) {
                Fail(scope->file, path + "/children", "expected a list of objects");
                return nullptr;
            }
            for (size_t i = 0; i < children->size(); ++i)
                if (!BuildNode((*children)[i], &go->transform(), scope,
                               path + "/children/" + std::to_string(i)))
                    return nullptr;
        }
        return go;
    }

    // Children of a prefab instance: a name that exists merges into that child, a new name adds
    // one.
    bool MergeChildren(const Data& node, GameObject* go, const std::shared_ptr<Scope>& scope,
                       const std::string& path) {
        const Data* children = node.Find("children");
        if (!children) return true;
        if (!children->IsList())
            return Fail(scope->file, path + "/children", "expected a list of objects");
        for (size_t i = 0; i < children->size(); ++i) {
            const Data& cn = (*children)[i];
            std::string cp = path + "/children/" + std::to_string(i);
            const Data* name = cn.IsMap() ? cn.Find("name") : nullptr;
            Transform* existing = name && name->IsString() && !cn.Find("prefab")
                                      ? go->transform().Find(name->AsString())
                                      : nullptr;
            if (existing && existing->parent() == &go->transform()) {
                if (!ApplyObject(cn, &existing->gameObject(), scope, cp, true)) return false;
                if (!MergeChildren(cn, &existing->gameObject(), scope, cp)) return false;
            } else if (!BuildNode(cn, &go->transform(), scope, cp)) {
                return false;
            }
        }
        return true;
    }

    GameObject* BuildPrefab(const std::string& name, const std::string& fromFile,
                            const std::string& path) {
        if (++prefabDepth > 16) {
            Fail(fromFile, path, "prefabs nest too deep (a prefab that contains itself?)");
            return nullptr;
        }
        if (!StaysInside(name)) {
            Fail(fromFile, path,
                 "\"" + name + "\": a prefab is named as it is in assets/prefabs, without \"..\"");
            return nullptr;
        }
        std::string file = Assets::Resolve("prefabs/" + name + ".json");
        if (file.empty()) {
            Fail(fromFile, path, "no prefab \"" + name + "\" (assets/prefabs/" + name + ".json)");
            return nullptr;
        }
        std::string text, err;
        Data doc;
        if (!SceneFile::ReadFile(file, &text, &err) ||
            !SceneFile::ParseJson(text, file, &doc, &err)) {
            if (error.empty()) error = err;
            return nullptr;
        }
        auto scope = std::make_shared<Scope>();
        scope->file = file;
        GameObject* go = BuildNode(doc, nullptr, scope, "");
        if (go) {
            scope->prefabRoot = go;
            scope->prefabRootName = go->name;  // before an instance renames it
        }
        --prefabDepth;
        return go;
    }

    GameObject* ResolvePath(const std::string& text, const DeferredRef& r) {
        if (text == ".") return r.self;
        if (text.rfind("./", 0) == 0) {
            Transform* t = r.self->transform().Find(text.substr(2));
            return t ? &t->gameObject() : nullptr;
        }
        if (!text.empty() && text[0] == '#') {
            auto it = r.scope->ids->find(text.substr(1));
            return it == r.scope->ids->end() ? nullptr : it->second.object;
        }
        std::string_view p = text;
        if (!p.empty() && p[0] == '/') p.remove_prefix(1);
        size_t slash = p.find('/');
        std::string_view first = p.substr(0, slash);
        std::string_view rest =
            slash == std::string_view::npos ? std::string_view{} : p.substr(slash + 1);
        auto descend = [&](GameObject* root) -> GameObject* {
            if (rest.empty()) return root;
            Transform* t = root->transform().Find(rest);
            return t ? &t->gameObject() : nullptr;
        };
        if (r.scope->prefabRoot) {
            // Inside a prefab: paths start below its root (the root's name in the prefab file may
            // lead, whatever the instance is called).
            GameObject* root = r.scope->prefabRoot;
            if (Transform* t = root->transform().Find(p)) return &t->gameObject();
            if (first == r.scope->prefabRootName) return descend(root);
            return nullptr;
        }
        if (r.scope->sceneRoots)
            for (GameObject* root : *r.scope->sceneRoots)
                if (root->name == first)
                    if (GameObject* g = descend(root)) return g;
        return nullptr;
    }

    bool ResolveAll() {
        for (auto& r : refs) {
            GameObject* target = nullptr;
            if (r.ref.IsNull()) {
                target = nullptr;
            } else if (r.ref.IsMap()) {
                const Data* prefab = r.ref.Find("prefab");
                if (!prefab || !prefab->IsString() || r.ref.size() != 1)
                    return Fail(r.scope->file, r.path, "expected {\"prefab\": \"Name\"}");
                std::string err;
                target = Prefabs::Get(prefab->AsString(), &err);
                if (!target)
                    return Fail(r.scope->file, r.path,
                                err.empty() ? "no prefab " + prefab->Describe() : err);
            } else if (r.ref.IsString()) {
                target = ResolvePath(r.ref.AsString(), r);
                if (!target)
                    return Fail(r.scope->file, r.path,
                                "reference " + r.ref.Describe() + " does not resolve");
            } else {
                return Fail(r.scope->file, r.path, "expected a reference");
            }
            std::string e = r.assign(target);
            if (!e.empty()) return Fail(r.scope->file, r.path, e);
        }
        for (auto& k : checks) {
            ReadContext c;
            if (!k.check(c)) return FailRead(k.file, c);
        }
        return true;
    }

    void FreeAll(const std::vector<GameObject*>& roots) {
        for (GameObject* r : roots) GameObject::DeleteDetached(r);
    }
};

}  // namespace

PendingScene::~PendingScene() {
    // Only scenes that never went live still own their objects.
    for (GameObject* r : roots)
        if (!r->isLive()) GameObject::DeleteDetached(r);
}

namespace {

// The root objects of one file of a scene, appended to the scene's roots in file order.
bool BuildRoots(Builder& b, const Data& doc, const std::shared_ptr<Scope>& scope) {
    const Data* objects = doc.Find("objects");
    if (!objects || !objects->IsList())
        return b.Fail(scope->file, "/objects", "expected a list of objects");
    for (size_t i = 0; i < objects->size(); ++i) {
        GameObject* go =
            b.BuildNode((*objects)[i], nullptr, scope, "/objects/" + std::to_string(i));
        if (!go) return false;
        scope->sceneRoots->push_back(go);
    }
    return true;
}

// The parts a scene file includes: each is read relative to the scene file's folder and its
// roots follow the scene's own, in include order. Parts share the scene's paths and ids; a part
// includes no further parts.
bool BuildParts(Builder& b, const Data& include, const std::shared_ptr<Scope>& scene) {
    if (!include.IsList()) return b.Fail(scene->file, "/include", "expected a list of part files");
    const std::filesystem::path folder = std::filesystem::path(scene->file).parent_path();
    std::vector<std::string> seen;
    for (size_t i = 0; i < include.size(); ++i) {
        const std::string where = "/include/" + std::to_string(i);
        if (!include[i].IsString() || include[i].AsString().empty())
            return b.Fail(scene->file, where, "expected a part file name");
        const std::string& name = include[i].AsString();
        if (!StaysInside(name))
            return b.Fail(scene->file, where,
                          "\"" + name +
                              "\": a part is named by a path relative to the scene's folder, "
                              "without \"..\"");
        if (std::find(seen.begin(), seen.end(), name) != seen.end())
            return b.Fail(scene->file, where, "\"" + name + "\" is included twice");
        seen.push_back(name);
        const std::string file = (folder / name).string();
        std::string text, err;
        Data doc;
        if (!SceneFile::ReadFile(file, &text, &err))
            return b.Fail(scene->file, where, "cannot read the part " + file);
        if (!SceneFile::ParseJson(text, file, &doc, &err)) {
            if (b.error.empty()) b.error = err;
            return false;
        }
        if (!doc.IsMap()) return b.Fail(file, "/", "expected {\"objects\": [...]}");
        for (auto& [k, v] : doc.entries()) {
            if (k == "include")
                return b.Fail(file, "/include",
                              "a part cannot include parts (only the scene file includes)");
            if (k != "objects" && k != "comment")
                return b.Fail(file, "/" + k, "unknown key (objects, comment)");
        }
        auto part = std::make_shared<Scope>();
        part->file = file;
        part->sceneRoots = scene->sceneRoots;
        part->ids = scene->ids;
        if (!BuildRoots(b, doc, part)) return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<PendingScene> SceneFile::BuildData(const Data& doc, const std::string& file,
                                                   std::string* error) {
    Builder b;
    auto pending = std::make_shared<PendingScene>();
    pending->file = file;
    auto scope = std::make_shared<Scope>();
    scope->file = file;
    scope->sceneRoots = &pending->roots;
    if (!doc.IsMap()) {
        *error = file + ": /: expected {\"objects\": [...]}";
        return nullptr;
    }
    for (auto& [k, v] : doc.entries())
        if (k != "objects" && k != "include" && k != "name" && k != "comment") {
            *error = file + ": /" + k + ": unknown key (objects, include, name, comment)";
            return nullptr;
        }
    bool ok = BuildRoots(b, doc, scope);
    if (ok)
        if (const Data* include = doc.Find("include")) ok = BuildParts(b, *include, scope);
    if (ok) ok = b.ResolveAll();
    if (!ok) {
        *error = b.error;
        // Free what was made: roots plus any partial tree.
        std::vector<GameObject*> tops = pending->roots;
        for (GameObject* g : b.created)
            if (!g->transform().parent() && std::find(tops.begin(), tops.end(), g) == tops.end())
                tops.push_back(g);
        pending->roots.clear();
        b.FreeAll(tops);
        return nullptr;
    }
    return pending;
}

std::shared_ptr<PendingScene> SceneFile::Build(const std::string& path, std::string* error) {
    std::string text;
    Data doc;
    if (!ReadFile(path, &text, error) || !ParseJson(text, path, &doc, error)) return nullptr;
    return BuildData(doc, path, error);
}

// ---- prefabs -------------------------------------------------------------------------------

namespace {
// Templates belong to the engine that loaded them (an engine's objects hold references to them),
// so each engine has its own cache, emptied when it ends.
std::map<const Engine*, std::map<std::string, ObjectRef>>& AllPrefabCaches() {
    static std::map<const Engine*, std::map<std::string, ObjectRef>> caches;
    return caches;
}
std::map<std::string, ObjectRef>& PrefabCache() {
    return AllPrefabCaches()[Engine::CurrentOrNull()];
}
}  // namespace

// Returns the shared template of a prefab, building it on first use. Callers must not delete it,
// as the cache frees it in Clear. A failed build stores nothing, so the next call reads the file
// again.
GameObject* Prefabs::Get(const std::string& name, std::string* error) {
    // Resolving references below can call Get for other prefabs and add to this same map. The
    // reference stays valid because std::map does not move its entries on insertion.
    auto& cache = PrefabCache();
    auto it = cache.find(name);
    // An entry whose object is gone tests false, so it is built again and replaced.
    if (it != cache.end() && it->second) return it->second.get();
    Builder b;
    // No file asked for this prefab, so the words stand in for a file name: a missing one reads
    // "prefab reference: /: no prefab ...".
    GameObject* go = b.BuildPrefab(name, "prefab reference", "");
    if (!go || !b.ResolveAll()) {
        if (error) *error = b.error;
        if (go) b.FreeAll({go});
        return nullptr;
    }
    // Marks the whole tree, not just the root, as fields may refer to any object inside it.
    std::function<void(GameObject*)> mark = [&](GameObject* g) {
        g->MarkAsset();
        for (Transform* t : g->transform().children()) mark(&t->gameObject());
    };
    mark(go);
    cache[name] = go;
    return go;
}

void Prefabs::Clear() {
    for (auto& [n, ref] : PrefabCache()) {
        GameObject::DeleteDetached(ref.get());
    }
    AllPrefabCaches().erase(Engine::CurrentOrNull());
}

// ---- layers --------------------------------------------------------------------------------

namespace {
const char* kLayerNames[32] = {
    "Default", "TransparentFX", "Ignore Raycast", "",        "Water",   "UI",     "",
    "",        "Radar",         "Invisible",      "Player",  "Vehicle", "Ground", "Road",
    "Trigger", "Character",     "Enemy",          "Minimap", "Weapons"};
}
// Exact, case-sensitive match. Unnamed slots are skipped, so an empty name gives -1 and not the
// first free layer.
int LayerMask::NameToLayer(std::string_view name) {
    for (int i = 0; i < 32; ++i)
        if (kLayerNames[i] && *kLayerNames[i] && name == kLayerNames[i]) return i;
    return -1;
}
// Out-of-range and unnamed layers both give an empty string, so -1 from NameToLayer can be passed
// in.
std::string LayerMask::LayerToName(int layer) {
    return layer >= 0 && layer < 32 && kLayerNames[layer] ? kLayerNames[layer] : "";
}
// Sets one bit per known name: "Water" (4) and "UI" (5) give 16 | 32 = 48. Unknown names are left
// out silently, so a list of nothing but unknown names gives 0.
int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int m = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        if (l >= 0) m |= 1 << l;
    }
    return m;
}

// ---- assets --------------------------------------------------------------------------------

namespace {
// A static inside a function is created at first use, so it works even when called while other
// statics are still being set up.
std::vector<std::string>& RootList() {
    static std::vector<std::string> roots;
    return roots;
}
}  // namespace

namespace {
std::string& DataPath() {
    static std::string p;
    return p;
}
}  // namespace
void DataFolder::SetPath(std::string path) {
    DataPath() = std::move(path);
}
const std::string& DataFolder::Path() {
    return DataPath();
}

void Assets::SetRoots(std::vector<std::string> roots) {
    RootList() = std::move(roots);
}
const std::vector<std::string>& Assets::Roots() {
    return RootList();
}
std::string Assets::Primary() {
    return RootList().empty() ? std::string("assets") : RootList().front();
}
std::string Assets::Resolve(std::string_view relative) {
    for (auto& r : RootList()) {
        std::filesystem::path p = std::filesystem::path(r) / relative;
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

}  // namespace convoy
