#include "story/dm_dialogue_script.h"

#include "platform/ui/button.h"
#include "story_scene.h"

namespace convoy::testing {
namespace {

class PersistentDialogTest : public StoryScene {};

TEST_F(PersistentDialogTest, TheDialogOutlivesSceneLoadsUntilItsOkIsPressed) {
    Load("persist.json");
    for (int index : {2, 0}) {
        std::string error;
        ASSERT_TRUE(engine.scenes().LoadNow(index, &error)) << error;
        Frame();
        EXPECT_NE(Obj("Marker"), nullptr);
        EXPECT_EQ(Obj("Canvas"), nullptr);  // the scene's own panels went with it
        ASSERT_NE(Obj("Dialog/Box/OK"), nullptr) << "after loading " << index;
        EXPECT_TRUE(Obj("Dialog")->activeInHierarchy());
    }
    ASSERT_TRUE(Get<Button>("Dialog/Box/OK")->Click());
    Frame();
    EXPECT_EQ(Obj("Dialog"), nullptr);
    std::string error;
    ASSERT_TRUE(engine.scenes().LoadNow(2, &error)) << error;
    Frame();
    EXPECT_EQ(Obj("Dialog"), nullptr);
}

}  // namespace
}  // namespace convoy::testing
