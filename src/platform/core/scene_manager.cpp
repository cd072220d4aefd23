#include "platform/core/scene_manager.h"

#include <filesystem>

#include "platform/core/debug.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_file.h"
#include "platform/core/transcript.h"

namespace convoy {

namespace {
SceneManager& SM() {
    return Engine::Current().scenes();
}
std::string ScenePath(const BuildEntry& e) {
    std::string p = Assets::Resolve("scenes/" + e.file);
    return p.empty() ? Assets::Primary() + "/scenes/" + e.file : p;
}
}  // namespace

bool SceneManager::LoadBuildTable(std::string* error) {
    std::string path = Assets::Resolve("scenes/build.json");
    if (path.empty()) {
        *error = "no build table (scenes/build.json) in the assets folder " + Assets::Primary();
        return false;
    }
    std::string text;
    Data doc;
    if (!SceneFile::ReadFile(path, &text, error) || !SceneFile::ParseJson(text, path, &doc, error))
        return false;
    const Data* scenes = doc.IsMap() ? doc.Find("scenes") : nullptr;
    if (!scenes || !scenes->IsList()) {
        *error = path + ": /scenes: expected a list of {\"index\", \"file\", \"names\"}";
        return false;
    }
    std::vector<BuildEntry> table;
    for (size_t i = 0; i < scenes->size(); ++i) {
        const Data& s = (*scenes)[i];
        std::string where = path + ": /scenes/" + std::to_string(i);
        const Data* idx = s.IsMap() ? s.Find("index") : nullptr;
        const Data* file = s.IsMap() ? s.Find("file") : nullptr;
        if (!idx || !idx->IsIntegral() || !file || !file->IsString()) {
            *error = where + ": needs an integer \"index\" and a \"file\"";
            return false;
        }
        if (idx->AsInt() != int(i)) {
            *error = where + "/index: build indices must run 0, 1, 2, ... in order";
            return false;
        }
        BuildEntry e;
        e.index = idx->AsInt();
        e.file = file->AsString();
        if (const Data* names = s.Find("names")) {
            for (auto& n : names->items())
                if (n.IsString()) e.names.push_back(n.AsString());
        }
        table.push_back(std::move(e));
    }
    table_ = std::move(table);
    return true;
}

// The pointer leads into table_, so it must not be kept across a change of the table.
const BuildEntry* SceneManager::Entry(int index) const {
    for (auto& e : table_)
        if (e.index == index) return &e;
    return nullptr;
}

// If two entries share a name, the one earlier in the table wins.
const BuildEntry* SceneManager::Entry(std::string_view name) const {
    for (auto& e : table_)
        for (auto& n : e.names)
            if (n == name) return &e;
    return nullptr;
}

// Nothing is loaded here. The request waits for EndOfFrame, and a later request in the same frame
// replaces it. An unknown index is logged and leaves an earlier request untouched.
void SceneManager::LoadScene(int buildIndex) {
    SceneManager& sm = SM();
    if (!sm.Entry(buildIndex)) {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) +
                        " couldn't be loaded because it is not in the build table");
        return;
    }
    sm.requestedIndex_ = buildIndex;
    sm.requestedFile_.clear();
}

void SceneManager::LoadScene(std::string_view name) {
    const BuildEntry* e = SM().Entry(name);
    if (!e) {
        Debug::LogError("Scene '" + std::string(name) +
                        "' couldn't be loaded because it is not in the build table");
        return;
    }
    LoadScene(e->index);
}

// The path is not checked until EndOfFrame builds the file. An empty path counts as no request,
// and it also cancels one noted earlier.
void SceneManager::LoadSceneFile(const std::string& path) {
    SceneManager& sm = SM();
    sm.requestedIndex_ = -1;
    sm.requestedFile_ = path;
}

// The caller always gets an operation back, never null; on failure it is already done and carries
// the error. An unknown index is only logged, while a scene file that fails to build also sets the
// engine's fatalError.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    SceneManager& sm = SM();
    auto op = std::make_shared<AsyncOperation>();
    op->buildIndex_ = buildIndex;
    const BuildEntry* e = sm.Entry(buildIndex);
    if (!e) {
        op->error_ = "build index " + std::to_string(buildIndex) + " is not in the build table";
        op->done_ = true;
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) +
                        " couldn't be loaded because it is not in the build table");
        return op;
    }
    // Built at once and checked; it waits detached until activation.
    std::string error;
    op->pending_ = SceneFile::Build(ScenePath(*e), &error);
    if (!op->pending_) {
        op->error_ = error;
        op->done_ = true;
        Debug::LogError(error);
        Engine::Current().fatalError = error;
        return op;
    }
    op->pending_->buildIndex = e->index;
    op->pending_->name = e->names.empty() ? std::string() : e->names.front();
    // The queue shares ownership, so the load goes on even if the caller drops the returned
    // operation.
    sm.async_.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    const BuildEntry* e = SM().Entry(name);
    if (!e) {
        auto op = std::make_shared<AsyncOperation>();
        op->error_ = "scene '" + std::string(name) + "' is not in the build table";
        op->done_ = true;
        Debug::LogError("Scene '" + std::string(name) +
                        "' couldn't be loaded because it is not in the build table");
        return op;
    }
    return LoadSceneAsync(e->index);
}

// Without a running engine this gives a default Scene, whose index of -1 makes IsValid false.
Scene SceneManager::GetActiveScene() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->scenes().active_ : Scene{};
}

void SceneManager::StepAsync() {
    // The first operation in line makes progress; it is let in at the end of a frame in which
    // activation is allowed.
    if (async_.empty()) return;
    auto& op = async_.front();
    // Progress stays at 0.9 while the built scene waits for permission; EndOfFrame sets it to 1
    // when the scene goes in.
    op->progress_ = 0.9f;
    // The mark is never taken back: clearing allowSceneActivation after this step does not stop
    // the activation.
    if (op->allowSceneActivation) op->activationRequested_ = true;
}

bool SceneManager::Switch(std::shared_ptr<PendingScene> pending, std::string* error) {
    (void)error;
    Engine& engine = Engine::Current();
    engine.DestroyEverythingExceptPersistent();
    // Loads still held back belong to the scene that is going: they end without a scene, so
    // that none of them lets an old request in later or blocks a new one.
    DropAsync("superseded by the load of " + pending->file);
    active_.buildIndex = pending->buildIndex;
    active_.name = pending->name;
    active_.path = pending->file;
    ++loadCount_;
    TranscriptEvent("scene_loaded")
        .Add("index", pending->buildIndex)
        .Add("name", pending->name)
        .Emit();
    // The engine owns the objects from here on.
    std::vector<GameObject*> roots;
    roots.swap(pending->roots);
    engine.AdoptAll(roots);
    engine.FlushDestroys();
    for (auto& s : engine.systemsForScene()) s->AfterSceneLoad();
    return true;
}

void SceneManager::DropAsync(const std::string& why) {
    // The queue is emptied first, so it holds none of these operations while their detached scenes
    // are being freed.
    std::vector<std::shared_ptr<AsyncOperation>> ops;
    ops.swap(async_);
    for (auto& op : ops) {
        op->pending_.reset();
        op->done_ = true;
        op->error_ = why;
    }
}

void SceneManager::EndOfFrame() {
    if (!async_.empty() && async_.front()->activationRequested_) {
        auto op = async_.front();
        // Taken out of the queue before Switch runs, since DropAsync would otherwise mark this
        // operation as superseded by its own load.
        async_.erase(async_.begin());
        // A synchronous request in the same frame wins over the asynchronous one.
        if (requestedIndex_ < 0 && requestedFile_.empty()) {
            op->progress_ = 1.0f;
            op->done_ = true;
            Switch(op->pending_, nullptr);
        } else {
            op->done_ = true;
            op->error_ = "superseded by a load asked for in the same frame";
        }
        op->pending_.reset();
    }
    // Checked after the asynchronous switch, so a request made while that switch runs is carried
    // out in this same call.
    if (requestedIndex_ >= 0 || !requestedFile_.empty()) {
        int index = requestedIndex_;
        std::string file = requestedFile_;
        // Cleared before loading, so a failed load is not tried again each frame and a request
        // made during the load survives until the next EndOfFrame.
        requestedIndex_ = -1;
        requestedFile_.clear();
        std::string error;
        bool ok = index >= 0 ? LoadNow(index, &error) : LoadFileNow(file, &error);
        if (!ok) {
            Debug::LogError(error);
            Engine::Current().fatalError = error;
        }
    }
}

// The new scene is built completely before Switch destroys the old one, so a bad file leaves the
// current scene running.
bool SceneManager::LoadNow(int buildIndex, std::string* error) {
    const BuildEntry* e = Entry(buildIndex);
    if (!e) {
        *error = "build index " + std::to_string(buildIndex) + " is not in the build table";
        return false;
    }
    auto pending = SceneFile::Build(ScenePath(*e), error);
    if (!pending) return false;
    pending->buildIndex = e->index;
    pending->name = e->names.empty() ? std::string() : e->names.front();
    return Switch(pending, error);
}

bool SceneManager::LoadFileNow(const std::string& path, std::string* error) {
    auto pending = SceneFile::Build(path, error);
    if (!pending) return false;
    // A scene loaded by path keeps index -1, so its IsValid is false even while it is active. Its
    // name is the file name without extension: "maps/test.json" gives "test".
    pending->buildIndex = -1;
    pending->name = std::filesystem::path(path).stem().string();
    return Switch(pending, error);
}

// The mark goes on the root of the object's hierarchy, so passing a child keeps the whole tree it
// belongs to. Null is ignored.
void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    object->transform().root().gameObject().SetDontDestroyOnLoad();
}

}  // namespace convoy
