#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "support/transcript_recorder.h"
#include "support/world.h"

namespace convoy {
namespace {

class AnimTest : public ::testing::Test {
  protected:
    void SetUp() override { go = GameObject::Create("Soldier"); }
    void Run(double seconds) { support::RunFor(engine, seconds, 0.02); }
    Engine engine;
    GameObject* go = nullptr;
    support::TranscriptRecorder transcript{support::TranscriptRecorder::Logs::Apart};
    std::vector<std::string>& logs = transcript.logs;
};

TEST_F(AnimTest, AnimatorParametersByNameAndType) {
    auto* a = go->AddComponent<Animator>();
    std::string error;
    ASSERT_TRUE(Registry::SetField(
        *a, "parameters",
        [] {
            Data list = Data::List();
            for (auto [n, t] :
                 std::vector<std::pair<const char*, const char*>>{{"Walk", "Bool"},
                                                                  {"Speed", "Float"},
                                                                  {"Lives", "Int"},
                                                                  {"Death", "Trigger"}}) {
                Data p = Data::Map();
                p.Set("name", n);
                p.Set("type", t);
                list.Push(p);
            }
            return list;
        }(),
        &error))
        << error;
    a->states = {"Idle", "Walking", "Dead"};
    EXPECT_EQ(a->currentState(), "Idle");  // the entry state
    a->SetBool("Walk", true);
    a->SetFloat("Speed", 2.5f);
    a->SetInteger("Lives", 3);
    a->SetTrigger("Death");
    EXPECT_TRUE(a->GetBool("Walk"));
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 2.5f);
    EXPECT_EQ(a->GetInteger("Lives"), 3);
    EXPECT_TRUE(a->IsTriggerSet("Death"));
    a->Play("Dead");  // takes the trigger
    EXPECT_EQ(a->currentState(), "Dead");
    EXPECT_FALSE(a->IsTriggerSet("Death"));

    // Wrong names or types: nothing changes, one line per name and call.
    a->SetBool("Attacking", true);
    a->SetBool("Attacking", true);
    a->SetFloat("Walk", 1);
    a->Play("Flying");
    EXPECT_FALSE(a->GetBool("Attacking"));
    EXPECT_TRUE(a->GetBool("Walk"));
    EXPECT_EQ(a->currentState(), "Dead");
    EXPECT_EQ(logs.size(), 3u);
    EXPECT_EQ(a->history()[0], (Animator::Call{"SetBool", "Walk", "true"}));
    EXPECT_EQ(a->history().size(), 9u);

    // Asked in one look whether it has a parameter and its bool: as the two questions answer.
    for (const char* name : {"Walk", "Speed", "Death", "Attacking"}) {
        SCOPED_TRACE(name);
        bool value = true;
        EXPECT_EQ(a->GetBoolIfParameter(name, value), a->HasParameter(name));
        EXPECT_EQ(value, a->GetBool(name));
    }
}

TEST_F(AnimTest, ClipsPlayForTheirLengthAndQueueInOrder) {
    auto* an = go->AddComponent<Animation>();
    an->clips = {{"Open", 1.0f, false}, {"Shake", 0.5f, false}, {"Idle", 1.0f, true}};
    EXPECT_TRUE(an->Play("Open"));
    an->PlayQueued("Shake");
    an->PlayQueued("Idle");
    EXPECT_FALSE(an->Play("Missing"));
    EXPECT_EQ(an->current(), "Open");  // a failed Play changes nothing
    // 45 frames reach 0.9 s of Open's 1.0 s. The 0.2 s after that ends at 1.1 s, 0.1 s into Shake.
    Run(0.9);
    EXPECT_TRUE(an->IsPlaying("Open"));
    Run(0.2);
    EXPECT_TRUE(an->IsPlaying("Shake"));
    Time::SetTimeScale(0);  // game time: paused clips stand still
    Run(1.0);
    EXPECT_TRUE(an->IsPlaying("Shake"));
    Time::SetTimeScale(1);
    // The paused second counted for nothing, so this reaches 1.6 s, past the 1.5 s at which Shake
    // ends.
    Run(0.5);
    EXPECT_TRUE(an->IsPlaying("Idle"));
    Run(5);
    EXPECT_TRUE(an->isPlaying());  // loops
    an->Stop();
    EXPECT_FALSE(an->isPlaying());
    EXPECT_EQ(an->history().front(), (Animation::Call{"Play", "Open"}));
}

}  // namespace
}  // namespace convoy
