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
#include "platform/input/input.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/button.h"
#include "shooter/main_menu_controller.h"
#include "support/asset_roots.h"
#include "support/transcript_recorder.h"
#include "support/world.h"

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
        return support::RunUntil(engine, done, limit, kStep);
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
    void ClearEvents() { recorder_.Clear(); }
    double realtime() const;

    static constexpr double kStep = 1.0 / 60.0;
    Engine engine;

  private:
    support::AssetRoots roots_{
        {Fixture(""), CONVOY_SOURCE_DIR "/assets", CONVOY_BINARY_DIR "/assets"}};
    support::TranscriptRecorder recorder_;
};

inline std::string Fixture(const std::string& relative) {
    return std::string(CONVOY_SOURCE_DIR) + "/tests/fixtures/menus/" + relative;
}

inline MenuWorld::MenuWorld(bool keepPrefs) {
    if (!keepPrefs) PlayerPrefs::UseMemory();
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
}

inline MenuWorld::~MenuWorld() = default;

inline void MenuWorld::Load(const std::string& file) {
    std::string error;
    ASSERT_TRUE(engine.scenes().LoadFileNow(Fixture("scenes/" + file), &error)) << error;
}

inline void MenuWorld::Frame() {
    engine.Frame(kStep);
}

inline void MenuWorld::Run(double seconds) {
    support::RunFor(engine, seconds, kStep);
}

inline double MenuWorld::realtime() const {
    return Time::state().realtime.seconds();
}

inline GameObject* MenuWorld::Obj(const std::string& path) const {
    return support::Obj(path);
}

inline bool MenuWorld::Active(const std::string& path) const {
    return support::Active(path);
}

inline bool MenuWorld::Click(const std::string& path) const {
    Button* b = support::Get<Button>(path);
    return b && b->Click();
}

inline std::vector<Event> MenuWorld::Events(const std::string& kind,
                                            const std::string& text) const {
    std::vector<Event> out;
    for (const support::RecordedEvent& e : recorder_.Of(kind, text))
        out.push_back({e.kind, e.fields, e.rt, e.t});
    return out;
}

inline int MenuWorld::Count(const std::string& kind, const std::string& text) const {
    return recorder_.Count(kind, text);
}

}  // namespace convoy::testing
