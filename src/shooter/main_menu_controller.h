#pragma once
// The combat mode's menu: a main panel and a level-selection panel whose buttons open one by one
// as combat levels are won ("LevelsUnlocked"; only buttons that exist are touched). Pressing a
// level shows its title, picture and typed description; Start loads the scene "Level" + n behind
// the loading panel (after writing "LevelNumber" = n and "GameMode" = "Campaign", so that the
// level's scene plays that level). The survival button loads build index 12, the last stand
// (level 10). Every other level load asks for a rating ("NUMBER" counts loads; at more than one,
// the next Play opens the request unless "RATED" is 1, and the count restarts). Panel changes are
// covered by a full-screen fade.
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "flow/combat_menu.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace convoy {

class Button;
class Image;
class PlayUIAnim;
class Text;

class MainMenuController : public CombatMenu, public IRewardedVideoListener {
  public:
    int LevelsUnlocked = 1;  // read from "LevelsUnlocked" (default 1) when the menu starts
    std::string Button_Sound;
    std::vector<Ref<PlayUIAnim>> MMItems;
    std::vector<Ref<PlayUIAnim>> LSItems;
    ObjectRef MMPanel;
    ObjectRef LSPanel;
    ObjectRef FadePanel;
    std::vector<Ref<Button>> allLevels;
    ObjectRef rateUsPanel;
    ObjectRef rewardPanel;
    Ref<Text> TitleText;
    ObjectRef DescriptionText;  // label with an AutoType: typed afresh when switched on
    Ref<Image> LevelImage;
    ObjectRef LevelStartButton;
    ObjectRef loading;
    int numberOfTimes = 0;
    int levelSelected = 0;
    ObjectRef appExitPopUp;

    void Start() override;
    void ShowMainPanel() override { SetActive(MMPanel, true); }
    void ShowLevelSelection() override { SetActive(LSPanel, true); }

    void PlayButton();
    void BackToMM();
    void More();
    void Rate();
    void PrivacyPolicy();
    void LevelPressed(GameObject* levelDetails);
    void LoadLevel();  // nothing (one log line) when no scene is named after the level
    void LoadSurvivalLevel();
    void ShowRewardedPopup();
    // Asks for a rewarded video when the pressed level's offer can be granted; the reward is
    // stored when the video has been watched to its end (RewardedVideoComplete).
    void WatchVideoPressed();
    void RewardedVideoComplete() override;
    void AppExitClicked(std::string senderPAram);

    Routine MMToLS();
    Routine LSToMM();
    Routine LoadingLevel(int levelno);
    Routine ActuallyLoadSurvivalLevel();
    Routine CallAdLoadingScene1();
    Routine AdWatchedLoadLevel();

    // The offer text for a level, or "" for a level without an offer.
    static std::string OfferText(int level);
    // The build index of the survival level.
    static constexpr int kSurvivalScene = 12;
    static constexpr int kSurvivalLevel = 10;

  private:
    void PlayButtonSound();
    void ScheduleAnims(const std::vector<Ref<PlayUIAnim>>& items);
    Routine PlayAfter(Ref<PlayUIAnim> item, float delay);
    void ToggleFade();
    void LeavePanel(const std::vector<Ref<PlayUIAnim>>& items);
    void EnterPanel(const ObjectRef& panel, const std::vector<Ref<PlayUIAnim>>& items);
    void SetActive(const ObjectRef& o, bool on);
};

}  // namespace convoy
