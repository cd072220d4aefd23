#include "story/auto_type.h"

#include <set>

#include "platform/audio/audio_mixer.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "story/hint_text_changer.h"
#include "story_scene.h"

namespace convoy::testing {
namespace {

class TypewriterTest : public StoryScene {
  protected:
    void SetUp() override {
        StoryScene::SetUp();
        Load("dialogue.json");
        typer = Get<AutoType>("Canvas/Panel/PointText");
        label = Get<Text>("Canvas/Panel/PointText");
        ok = Get<Image>("Canvas/Panel/OK");
    }
    // Replaces the line on the panel, as the dialogue triggers do.
    void Say(const std::string& line) {
        typer->StopCoroutine("PlayText");
        typer->StartCoroutine("PlayText", Data(line));
    }
    AutoType* typer = nullptr;
    Text* label = nullptr;
    Image* ok = nullptr;
};

TEST_F(TypewriterTest, EnablingTypesTheStoryAndHidesOkUntilTheEnd) {
    // "First line": 10 letters from load, 0.3 s; OK back 0.03 s after the last one.
    EXPECT_FALSE(ok->enabled());
    EXPECT_LT(label->text.size(), 10u);
    ASSERT_TRUE(RunUntil([&] { return ok->enabled(); }, 2));
    EXPECT_EQ(label->text, "First line");
    EXPECT_NEAR(Time::realtimeSinceStartup(), 0.30, 0.021);

    // Re-enabling is how a caller restarts it: the label empties and types again.
    Obj("Canvas/Panel")->SetActive(false);
    Obj("Canvas/Panel")->SetActive(true);
    EXPECT_EQ(label->text, "F");
    EXPECT_FALSE(ok->enabled());
}

TEST_F(TypewriterTest, AHundredLettersTakeThreeSecondsOfRealTimeEvenWhilePaused) {
    const std::string line(100, 'x');
    for (float scale : {1.0f, 0.0f}) {
        SCOPED_TRACE(scale);
        Time::SetTimeScale(scale);
        double gameStart = Time::time(), start = Time::realtimeSinceStartup();
        Say(line);
        Run(1.5);
        EXPECT_GE(label->text.size(), 50u);
        EXPECT_LE(label->text.size(), 51u);
        EXPECT_FALSE(ok->enabled());
        Run(1.46);  // 2.96 s: the hundredth letter is due at 2.97
        EXPECT_EQ(label->text.size(), 99u);
        ASSERT_TRUE(RunUntil([&] { return ok->enabled(); }, 1));
        EXPECT_EQ(label->text, line);
        EXPECT_NEAR(Time::realtimeSinceStartup() - start, 3.0, 0.021);
        EXPECT_NEAR(Time::time() - gameStart, 3.0 * scale, 0.021);
    }
}

TEST_F(TypewriterTest, KeysTickAtEveryOtherLetterAndSpacesAreSilent) {
    SetAudioMixer(nullptr);
    Say("ab cd e");  // five letters and two spaces: ticks at a, c, e
    Run(1);
    int ticks = 0;
    for (auto& e : RecordingAudioMixer()->entries())
        if (e.what == "start" && e.clip == "Audio/Typewriter") ++ticks;
    EXPECT_EQ(ticks, 3);
    typer->keySound.clear();  // a silent typewriter
    Say("abcdef");
    Run(1);
    EXPECT_EQ(RecordingAudioMixer()->entries().size(), 3u);
}

TEST_F(TypewriterTest, AnEmptyLineClearsTheLabelAndShowsOkAtOnce) {
    RunUntil([&] { return ok->enabled(); }, 2);
    Say("");
    EXPECT_EQ(label->text, "");
    EXPECT_TRUE(ok->enabled());
}

TEST_F(TypewriterTest, TwoLinesStartedOverEachOtherInterleave) {
    RunUntil([&] { return ok->enabled(); }, 2);
    // Without stopping the first: the second empties the label, then both append in turn.
    typer->StartCoroutine("PlayText", Data(std::string("aaaa")));
    typer->StartCoroutine("PlayText", Data(std::string("bbbb")));
    Run(0.5);
    EXPECT_EQ(label->text, "bababab");
    EXPECT_TRUE(ok->enabled());
    // Stopping the running line first leaves only the new one.
    typer->StartCoroutine("PlayText", Data(std::string("aaaa")));
    Say("bbbb");
    Run(0.5);
    EXPECT_EQ(label->text, "bbbb");
}

TEST_F(TypewriterTest, AMenuDescriptionBlocksItsStartButtonInstead) {
    auto* menu = Get<AutoType>("Canvas/Menu/Description");
    auto* start = Get<Button>("Canvas/Menu/LevelStartButton");
    auto* startImage = Get<Image>("Canvas/Menu/LevelStartButton");
    menu->StartCoroutine("PlayText", Data(std::string("Level 3: the checkpoints")));
    EXPECT_FALSE(start->interactable);
    EXPECT_TRUE(startImage->enabled());
    Run(1.0);
    EXPECT_TRUE(start->interactable);
    EXPECT_EQ(Get<Text>("Canvas/Menu/Description")->text, "Level 3: the checkpoints");
}

TEST_F(TypewriterTest, ALabelWithNothingToBlockStillTypesAndSaysSoOnce) {
    auto* lonely = Get<AutoType>("Canvas/Lonely/Label");
    for (const char* line : {"one", "two"}) {
        lonely->StartCoroutine("PlayText", Data(std::string(line)));
        Run(0.5);
        EXPECT_EQ(Get<Text>("Canvas/Lonely/Label")->text, line);
    }
    EXPECT_EQ(Count("log", "Canvas/Lonely/Label"), 1);
}

TEST_F(TypewriterTest, HintsChangeEveryThreeSecondsOfGameTimeWhileEnabled) {
    auto* hints = Get<HintTextChanger>("Canvas/Hints");
    Text* text = Get<Text>("Canvas/Hints");
    auto seen = [&](double seconds) {
        std::set<std::string> shown;
        for (double t = 0; t < seconds; t += kFrame) {
            Frame();
            shown.insert(text->text);
        }
        return shown;
    };
    std::set<std::string> shown = seen(30);
    EXPECT_GE(shown.size(), 2u);
    for (const std::string& s : shown)
        EXPECT_NE(std::find(hints->hints.begin(), hints->hints.end(), s), hints->hints.end()) << s;
    Time::SetTimeScale(0);
    EXPECT_EQ(seen(30).size(), 1u);
    Time::SetTimeScale(1);
    hints->SetEnabled(false);
    EXPECT_EQ(seen(30).size(), 1u);
}

}  // namespace
}  // namespace convoy::testing
