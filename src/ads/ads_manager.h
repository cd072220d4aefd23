#pragma once
// The game's one ad manager, in front of the ad-mediation service. Every ad request of the game
// names a place in the game (AdPlacement) and goes through AdsManager::Instance; callers never
// talk to the service. The manager initialises the service, keeps one interstitial and one
// rewarded video loading in the background (at Default), owns the single banner the game shows
// (each banner request replaces the previous one), and turns a completed rewarded video into a
// RewardedVideoComplete() call on the script that asked for it. It also brings up analytics.
//
// The first manager created in a run stays for the whole run (DontDestroyOnLoad); a manager in a
// later scene removes its own object when it is created. Scenes that hold a caller carry the
// prefab "AdsManager".
//
// Every request is recorded in the transcript as ads {call, placement}.
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/services/ad_mediation.h"

namespace convoy {

// Places in the game. The numbers are passed unchanged to the mediation service, which keys its
// per-placement configuration on them; they are fixed (Default is 27, not 0).
enum class AdPlacement : int {
    MainMenu = 1,
    SelectionScene = 2,
    OnSuccess = 4,
    OnFailure = 5,
    OnPause = 6,
    Gameplay = 8,
    AppExit = 12,
    onReward = 15,
    Default = 27,
};

// "OnSuccess" for AdPlacement::OnSuccess; the number as text for a value the game never uses.
std::string AdPlacementName(AdPlacement p);
// A placement by name ("OnPause") or by number ("6"); nothing for anything else.
std::optional<AdPlacement> ParseAdPlacement(std::string_view text);

// A script that grants something once a rewarded video has been watched to the end.
class IRewardedVideoListener {
  public:
    virtual ~IRewardedVideoListener() = default;
    virtual void RewardedVideoComplete() = 0;
};

class AdsManager : public Behaviour {
  public:
    // The live manager, empty until the first one is created. Prefer the Ads:: helpers below,
    // which log "AdsManager Not Found" instead of failing when a scene lacks the prefab.
    static Ref<AdsManager> Instance;
    // The listener told when a rewarded video completes; written only by CallRewardedAd and
    // not cleared after a reward. Empty when the listener's object is gone.
    static Ref<Component> RewardedcallbackObj;
    // The listener RewardedcallbackObj refers to, if it still exists.
    static IRewardedVideoListener* RewardedListener();

    // The service's handle of the banner last requested; empty until the first banner request.
    BannerView adsBannerView;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

    // Requests. Each records ads {call, placement}.
    void CallBannerAd(AdPlacement placeHolder);        // banner, replacing the one shown
    void CallInterstitialAd(AdPlacement placeHolder);  // shown only when one is ready there
    void HIDE_BANNER();                                // hides the held banner, keeps the handle
    void HIDE_ALL_ADS();
    // Rewarded video. callingScript: the listener to tell when it completes (a component that
    // is no IRewardedVideoListener clears the stored listener; nullptr keeps it).
    void CallRewardedAd(Component* callingScript);
    // Entry points for buttons bound to the manager.
    void CallBannerAd();     // banner at MainMenu
    void CallBigBannerAd();  // banner at SelectionScene (the same banner slot)
    void CallIntAd();        // interstitial at MainMenu
    void CallRewardedAd();   // rewarded video with the manager itself as calling script

    // Internal steps, on service events.
    void InitialiseAds();
    void LOAD_INTERSTITIAL(AdPlacement p);
    void LOAD_REWARDED();
    void SHOW_INTERTITIAL(AdPlacement placeHolder);
    void SHOW_REWARDED(AdPlacement placeHolder);
    void SHOW_BANNER(AdPlacement placeHolder);
    void internalRewardedComplete(AdPlacement p);

    // Registered forms (scene bindings and scripts): a placement by name or number; an empty
    // argument selects the entry point without one.
    void CallBannerAdNamed(std::string placeHolder);
    void CallInterstitialAdNamed(std::string placeHolder);
    void CallRewardedAdFrom(GameObject* callingObject);

  private:
    bool IsLive() const;
    // The service event subscriptions of this manager (0: none).
    int failedToLoad_ = 0;
    int interstitialClosed_ = 0;
    int initialised_ = 0;
    int rewardedCompleted_ = 0;
    void Subscribe();
    void Unsubscribe();
};

// Callers' helpers: the request on AdsManager::Instance, or one log line when there is none.
namespace Ads {
void Banner(AdPlacement placement);
void Interstitial(AdPlacement placement);
void HideBanner();
void Rewarded(Component* callingScript);
}  // namespace Ads

}  // namespace convoy
