#include "ads/ads_manager.h"

#include <array>
#include <charconv>
#include <utility>

#include "ads/ad_calls.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene_manager.h"
#include "platform/core/transcript.h"
#include "platform/services/analytics.h"
#include "platform/services/application.h"

namespace convoy {

void ad_calls::Record(std::string_view call, std::string_view placement) {
    TranscriptEvent("ads").Add("call", call).Add("placement", placement).Emit();
}

using namespace ad_calls;

namespace {
// Read in both directions, by AdPlacementName and ParseAdPlacement. The size is written out, so
// keep it equal to the number of entries: a spare slot would hold a null name, which the text
// comparison cannot take.
constexpr std::array<std::pair<AdPlacement, const char*>, 9> kPlacements{{
    {AdPlacement::MainMenu, "MainMenu"},
    {AdPlacement::SelectionScene, "SelectionScene"},
    {AdPlacement::OnSuccess, "OnSuccess"},
    {AdPlacement::OnFailure, "OnFailure"},
    {AdPlacement::OnPause, "OnPause"},
    {AdPlacement::Gameplay, "Gameplay"},
    {AdPlacement::AppExit, "AppExit"},
    {AdPlacement::onReward, "onReward"},
    {AdPlacement::Default, "Default"},
}};

constexpr const char* kNoVideo = "No Video is Availble, Please Try Later.";

AdsManager* Live() {
    AdsManager* m = AdsManager::Instance.get();
    if (!m) Debug::LogError("AdsManager Not Found");
    return m;
}
}  // namespace

std::string AdPlacementName(AdPlacement p) {
    for (auto& [value, name] : kPlacements)
        if (value == p) return name;
    return std::to_string(Num(p));
}

// Names are tried first and match case-sensitively. A number must fill the whole text and belong
// to the table: "6" gives OnPause, while "6x", "3", an empty text and a number too large for int
// give nothing.
std::optional<AdPlacement> ParseAdPlacement(std::string_view text) {
    for (auto& [value, name] : kPlacements)
        if (text == name) return value;
    int n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec == std::errc() && end == text.data() + text.size())
        for (auto& [value, name] : kPlacements)
            if (Num(value) == n) return value;
    return std::nullopt;
}

Ref<AdsManager> AdsManager::Instance;
Ref<Component> AdsManager::RewardedcallbackObj;

// The cast goes sideways from Component to the listener interface; an empty reference or a
// component without that interface yields null.
IRewardedVideoListener* AdsManager::RewardedListener() {
    return dynamic_cast<IRewardedVideoListener*>(RewardedcallbackObj.get());
}

bool AdsManager::IsLive() const {
    return Instance.get() == this;
}

void AdsManager::Awake() {
    if (Instance && !IsLive()) {
        // The run's first manager stays; this scene's copy goes, with its object.
        Destroy(&gameObject());
        return;
    }
    Instance = this;
    DontDestroyOnLoad(&gameObject());
}

void AdsManager::OnEnable() {
    // A copy that lost in Awake must not subscribe, or it would answer the same service events as
    // the live manager.
    if (!IsLive()) return;
    Subscribe();
}

void AdsManager::Subscribe() {
    // Enabling the manager again comes back here. This one id stands for all three subscriptions
    // below; the rewarded one is handled in CallRewardedAd.
    if (failedToLoad_ != 0) return;  // once for the manager's life
    failedToLoad_ = Service().OnInterstitialFailedToLoad(
        [this](int p) { LOAD_INTERSTITIAL(static_cast<AdPlacement>(p)); });
    interstitialClosed_ = Service().OnInterstitialClosed(
        [this](int p) { LOAD_INTERSTITIAL(static_cast<AdPlacement>(p)); });
    initialised_ = Service().OnInitialisationSucceeded([this] { InitialiseAds(); });
}

void AdsManager::Unsubscribe() {
    // Going through pointers lets the loop zero the fields themselves, so a second call removes
    // nothing and Subscribe could register afresh.
    for (int* id : {&failedToLoad_, &interstitialClosed_, &initialised_, &rewardedCompleted_}) {
        if (*id) Service().RemoveListener(*id);
        *id = 0;
    }
}

void AdsManager::OnDestroy() {
    // The service must not call back into a manager that is gone.
    Unsubscribe();
    // A discarded copy is destroyed too and must leave the live manager's reference alone.
    if (IsLive()) Instance = nullptr;
}

void AdsManager::Start() {
    if (!IsLive()) return;
    // Subscribe must already have run, since the first loads are started by the success event.
    Service().Init(true);
    Analytics::CheckAndFixDependenciesAsync([](DependencyStatus status) {
        if (status == DependencyStatus::Available)
            Analytics::GetDefaultInstance();
        else
            Debug::LogError(std::string("Could not resolve all analytics dependencies: ") +
                            Analytics::StatusName(status));
    });
}

void AdsManager::InitialiseAds() {
    LOAD_INTERSTITIAL(AdPlacement::Default);
    LOAD_REWARDED();
}

// The placement is ignored: an interstitial closed at OnSuccess (4) still leads to a load at
// Default (27).
void AdsManager::LOAD_INTERSTITIAL(AdPlacement) {
    Service().LoadInterstitial(Num(AdPlacement::Default));
}

void AdsManager::LOAD_REWARDED() {
    Service().LoadRewardedVideo(Num(AdPlacement::Default));
}

// With nothing ready at this placement the request ends silently, and no load is started here.
void AdsManager::SHOW_INTERTITIAL(AdPlacement placeHolder) {
    if (Service().IsInterstitialAvailable(Num(placeHolder)))
        Service().ShowInterstitial(Num(placeHolder));
}

void AdsManager::SHOW_REWARDED(AdPlacement placeHolder) {
    if (Service().IsRewardedVideoAvailable(Num(placeHolder)))
        Service().ShowRewardedVideo(Num(placeHolder));
}

void AdsManager::SHOW_BANNER(AdPlacement placeHolder) {
    // The old banner is hidden while its handle is still held; once overwritten, it could no
    // longer be hidden individually.
    if (adsBannerView) {
        Service().HideBanner(adsBannerView);
        adsBannerView = {};
    }
    adsBannerView = Service().NewBannerView();
    Service().ShowBanner(adsBannerView, Num(placeHolder));
}

// The listener is looked up when the video completes, not when it was requested, so one destroyed
// in between is skipped. In that case no new video is loaded here either.
void AdsManager::internalRewardedComplete(AdPlacement) {
    IRewardedVideoListener* listener = RewardedListener();
    if (!listener) return;
    listener->RewardedVideoComplete();
    Service().LoadRewardedVideo(Num(AdPlacement::Default));
}

void AdsManager::CallBannerAd(AdPlacement placeHolder) {
    Record("CallBannerAd", placeHolder);
    SHOW_BANNER(placeHolder);
}

// The record shows that an ad was asked for, not that one appeared.
void AdsManager::CallInterstitialAd(AdPlacement placeHolder) {
    Record("CallInterstitialAd", placeHolder);
    SHOW_INTERTITIAL(placeHolder);
}

void AdsManager::HIDE_BANNER() {
    Record("HIDE_BANNER", "");
    if (adsBannerView) Service().HideBanner(adsBannerView);
}

void AdsManager::HIDE_ALL_ADS() {
    Record("HIDE_ALL_ADS", "");
    Service().HideAllAds();
}

void AdsManager::CallRewardedAd(Component* callingScript) {
    Record("CallRewardedAd", AdPlacement::onReward);
    // This exit comes before the listener is touched, so a request that finds no video leaves the
    // earlier listener in place.
    if (!Service().IsRewardedVideoAvailable(Num(AdPlacement::onReward))) {
        LOAD_REWARDED();
        Application::ShowToast(kNoVideo);
        return;
    }
    if (callingScript) {
        // A script that cannot be told of the reward clears the stored listener.
        RewardedcallbackObj =
            dynamic_cast<IRewardedVideoListener*>(callingScript) ? callingScript : nullptr;
    }
    // The previous subscription is dropped first, so that one completed video rewards the listener
    // once however many requests came before.
    if (rewardedCompleted_) Service().RemoveListener(rewardedCompleted_);
    rewardedCompleted_ = Service().OnRewardedVideoCompleted(
        [this](int p) { internalRewardedComplete(static_cast<AdPlacement>(p)); });
    SHOW_REWARDED(AdPlacement::onReward);
}

void AdsManager::CallBannerAd() {
    Record("CallBannerAd", AdPlacement::MainMenu);
    SHOW_BANNER(AdPlacement::MainMenu);
}

void AdsManager::CallBigBannerAd() {
    Record("CallBigBannerAd", AdPlacement::SelectionScene);
    SHOW_BANNER(AdPlacement::SelectionScene);
}

void AdsManager::CallIntAd() {
    Record("CallIntAd", AdPlacement::MainMenu);
    SHOW_INTERTITIAL(AdPlacement::MainMenu);
}

// The manager is no reward listener, so when a video is ready this clears the stored one.
void AdsManager::CallRewardedAd() {
    CallRewardedAd(this);
}

void AdsManager::CallBannerAdNamed(std::string placeHolder) {
    // The literal text "null" counts as no argument, just like an empty one.
    if (placeHolder.empty() || placeHolder == "null") return CallBannerAd();
    if (auto p = ParseAdPlacement(placeHolder)) return CallBannerAd(*p);
    Debug::LogError("AdsManager.CallBannerAd: unknown placement \"" + placeHolder + "\" on " +
                    gameObject().Path());
}

// Text that names no placement, empty text included, is logged with the object's path and requests
// no ad.
void AdsManager::CallInterstitialAdNamed(std::string placeHolder) {
    if (auto p = ParseAdPlacement(placeHolder)) return CallInterstitialAd(*p);
    Debug::LogError("AdsManager.CallInterstitialAd: unknown placement \"" + placeHolder + "\" on " +
                    gameObject().Path());
}

void AdsManager::CallRewardedAdFrom(GameObject* callingObject) {
    if (!callingObject) return CallRewardedAd();
    // The object's first component that listens for rewards; with none the stored listener is
    // cleared, as for any calling script that is no listener.
    for (auto& c : callingObject->components())
        if (dynamic_cast<IRewardedVideoListener*>(c.get())) return CallRewardedAd(c.get());
    // The transform serves as a component that is no listener. Passing nullptr instead would keep
    // the old listener, which could then be rewarded for this object's video.
    CallRewardedAd(&callingObject->transform());
}

namespace Ads {
void Banner(AdPlacement placement) {
    if (AdsManager* m = Live()) m->CallBannerAd(placement);
}
void Interstitial(AdPlacement placement) {
    if (AdsManager* m = Live()) m->CallInterstitialAd(placement);
}
void HideBanner() {
    if (AdsManager* m = Live()) m->HIDE_BANNER();
}
// A null script is passed on as it is and keeps the stored listener.
void Rewarded(Component* callingScript) {
    if (AdsManager* m = Live()) m->CallRewardedAd(callingScript);
}
}  // namespace Ads

CONVOY_COMPONENT(AdsManager) {
    // Banner at the named placement ("OnSuccess" or its number); with no argument, at MainMenu.
    // Replaces the banner shown before.
    t.op("CallBannerAd", &AdsManager::CallBannerAdNamed,
         "a banner at the named placement (none: MainMenu), replacing the one shown");
    // Interstitial at the named placement, shown only if one is ready there.
    t.op("CallInterstitialAd", &AdsManager::CallInterstitialAdNamed,
         "an interstitial at the named placement, if one is ready there");
    // Hides the banner last requested (nothing before the first banner).
    t.op("HIDE_BANNER", &AdsManager::HIDE_BANNER, "hides the banner last requested");
    // Hides every ad the service shows.
    t.op("HIDE_ALL_ADS", &AdsManager::HIDE_ALL_ADS, "hides every ad shown");
    // Rewarded video for the object's reward listener; with no argument, for the manager
    // itself (which grants nothing). No video ready: a new one loads and a toast says so.
    t.op("CallRewardedAd", &AdsManager::CallRewardedAdFrom,
         "a rewarded video for the object's reward listener (none: the manager)");
    // Button entry points.
    t.op("CallBigBannerAd", &AdsManager::CallBigBannerAd, "a banner at SelectionScene");
    t.op("CallIntAd", &AdsManager::CallIntAd, "an interstitial at MainMenu");
}

}  // namespace convoy
