#pragma once
// Scenes by build index or name. Loads are carried out at the end of the frame; an asynchronous
// load builds the scene at once (checked, detached) and lets it in only when allowed.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace convoy {

class GameObject;
struct PendingScene;

class AsyncOperation {
  public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    // Set when the scene could not be loaded, or when another load replaced the scene first
    // (the operation is then done, without its scene).
    const std::string& error() const { return error_; }

  private:
    friend class SceneManager;
    float progress_ = 0;
    bool done_ = false;
    bool activationRequested_ = false;
    std::string error_;
    int buildIndex_ = -1;
    std::shared_ptr<PendingScene> pending_;
};

struct Scene {
    int buildIndex = -1;
    std::string name;
    std::string path;
    bool IsValid() const { return buildIndex >= 0; }
};

struct BuildEntry {
    int index = -1;
    std::string file;                // relative to assets/scenes/
    std::vector<std::string> names;  // the first is the scene's own name
};

class SceneManager {
  public:
    // The build table is read from assets/scenes/build.json.
    bool LoadBuildTable(std::string* error);
    void SetBuildTable(std::vector<BuildEntry> table) { table_ = std::move(table); }
    const std::vector<BuildEntry>& buildTable() const { return table_; }
    int sceneCountInBuildSettings() const { return int(table_.size()); }
    const BuildEntry* Entry(int index) const;
    const BuildEntry* Entry(std::string_view name) const;

    static void LoadScene(int buildIndex);
    static void LoadScene(std::string_view name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    static Scene GetActiveScene();
    // Loads a scene file that is not in the build table (tests, fixtures).
    static void LoadSceneFile(const std::string& path);

    // Carried out by the engine: the asynchronous step and the end-of-frame switch.
    void StepAsync();
    void EndOfFrame();
    // Loads immediately (start-up and tests). Returns false with the error on a bad file.
    bool LoadNow(int buildIndex, std::string* error);
    bool LoadFileNow(const std::string& path, std::string* error);

    int loadCount() const { return loadCount_; }

  private:
    bool Switch(std::shared_ptr<PendingScene> pending, std::string* error);
    void DropAsync(const std::string& why);
    std::vector<BuildEntry> table_;
    Scene active_;
    int requestedIndex_ = -1;
    std::string requestedFile_;
    std::vector<std::shared_ptr<AsyncOperation>> async_;
    int loadCount_ = 0;
};

void DontDestroyOnLoad(GameObject* object);

// Where assets are found: the --assets folder first, then the build's generated assets (sounds).
namespace Assets {
void SetRoots(std::vector<std::string> roots);
const std::vector<std::string>& Roots();
// The first existing file for a path relative to an assets root ("scenes/scene1.json"),
// or "" when none has it.
std::string Resolve(std::string_view relative);
std::string Primary();  // the first root
}  // namespace Assets

// The data folder of this run (preferences, analytics log).
namespace DataFolder {
void SetPath(std::string path);
const std::string& Path();
}  // namespace DataFolder

}  // namespace convoy
