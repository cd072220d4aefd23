#pragma once
// A small world for the menu tests: a fresh engine and in-memory preferences, the fixture assets
// of tests/fixtures/menus in front of the game's own, a build table whose level scenes are all
// one stub, and every transcript event kept for the test to read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/back_button.h"
#include "flow/loading.h"
#include "flow/velmora_script.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/transcript.h"
#include "platform/input/input.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/button.h"
#include "shooter/main_menu_controller.h"

namespace convoy::testing {

struct Event {
    std::string kind;
    std::string fields;  // the inside of the JSON object
    double realtime = 0;
    double time = 0;
    bool Has(const std::string& text) const { return fields.find(text) != std::string::npos; }
};

std::string Fixture(const std::string& relative);

class MenuWorld {
  public:
    // A new launch of the game; keepPrefs keeps what the store holds (a second launch with the
    // same data folder).
    explicit MenuWorld(bool keepPrefs = false);
    ~MenuWorld();

    // Loads tests/fixtures/menus/scenes/<file> as the running scene; fails the test on a fault.
    void Load(const std::string& file);
    // Runs frames of 1/60 s of real time.
    void Run(double seconds);
    // Runs until the predicate holds (true) or `limit` seconds of real time pass (false).
    template <class F>
    bool RunUntil(F done, double limit) {
        for (double t = 0; t < limit; t += kStep) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    void Frame();

    // An object by path from its root, active or not; nullptr if there is none.
    GameObject* Obj(const std::string& path) const;
    bool Active(const std::string& path) const;
    // Clicks a button the way a player would (only an active, interactable button takes it).
    bool Click(const std::string& path) const;
    // Events of a kind whose fields contain `text`.
    std::vector<Event> Events(const std::string& kind, const std::string& text = "") const;
    int Count(const std::string& kind, const std::string& text = "") const;
    void ClearEvents() { events_.clear(); }
    double realtime() const;

    static constexpr double kStep = 1.0 / 60.0;
    Engine engine;

  private:
    int listener_ = -1;
    std::vector<Event> events_;
};

inline std::string Fixture(const std::string& relative) {
    return std::string(CONVOY_SOURCE_DIR) + "/tests/fixtures/menus/" + relative;
}

inline MenuWorld::MenuWorld(bool keepPrefs) {
    if (!keepPrefs) PlayerPrefs::UseMemory();
    Assets::SetRoots({Fixture(""), std::string(CONVOY_SOURCE_DIR) + "/assets",
                      std::string(CONVOY_BINARY_DIR) + "/assets"});
    // What a fresh process starts with.
    VelmoraScript::GameStart = true;
    loading::mIsFirstTime = true;
    CombatMenu::selectionshow = false;
    Input::Reset();
    std::vector<BuildEntry> table;
    table.push_back({0, "scene0.json", {"MainMenu"}});  // the game's own
    const char* names[] = {"",       "Level1", "Scene2", "Level3", "Level5", "Level6",  "Scene6",
                           "Scene7", "Scene8", "Level7", "Level8", "Level9", "Level10", "Scene13"};
    for (int i = 1; i <= 13; ++i) {
        std::vector<std::string> n{names[i]};
        if (i == 1) n = {"Level1", "Level2", "Level4"};
        table.push_back({i, "stub_level.json", n});
    }
    engine.scenes().SetBuildTable(table);
    listener_ = Transcript::AddListener([this](const TranscriptEvent& e) {
        events_.push_back(
            {e.kind(), e.fields(), Time::state().realtime.seconds(), Time::state().time.seconds()});
    });
}

inline MenuWorld::~MenuWorld() {
    Transcript::RemoveListener(listener_);
}

inline void MenuWorld::Load(const std::string& file) {
    std::string error;
    ASSERT_TRUE(engine.scenes().LoadFileNow(Fixture("scenes/" + file), &error)) << error;
}

inline void MenuWorld::Frame() {
    engine.Frame(kStep);
}

inline void MenuWorld::Run(double seconds) {
    const int frames = int(seconds / kStep + 0.5);
    for (int i = 0; i < frames; ++i) Frame();
}

inline double MenuWorld::realtime() const {
    return Time::state().realtime.seconds();
}

inline GameObject* MenuWorld::Obj(const std::string& path) const {
    const auto slash = path.find('/');
    const std::string root = path.substr(0, slash);
    for (GameObject* go : engine.RootObjects()) {
        if (go->name != root || go->destroyed()) continue;
        if (slash == std::string::npos) return go;
        if (Transform* t = go->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

inline bool MenuWorld::Active(const std::string& path) const {
    GameObject* go = Obj(path);
    return go && go->activeInHierarchy();
}

inline bool MenuWorld::Click(const std::string& path) const {
    GameObject* go = Obj(path);
    Button* b = go ? go->GetComponent<Button>() : nullptr;
    return b && b->Click();
}

inline std::vector<Event> MenuWorld::Events(const std::string& kind,
                                            const std::string& text) const {
    std::vector<Event> out;
    for (const Event& e : events_)
        if (e.kind == kind && e.Has(text)) out.push_back(e);
    return out;
}

inline int MenuWorld::Count(const std::string& kind, const std::string& text) const {
    return int(Events(kind, text).size());
}

}  // namespace convoy::testing
