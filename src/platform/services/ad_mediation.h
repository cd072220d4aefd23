#pragma once
// The ad-mediation service: a local stand-in with the operations and events of a real one.
//
// Formats: interstitials and rewarded videos (loaded in the background, then shown full screen)
// and banners (shown through a banner-view handle). Placements are the game's 32-bit placement
// numbers; the service keys its settings on them.
//
// Settings: assets/ads.json (see the file for the format): per placement, whether a load gets an
// ad ("fill": true, false, or a fill rate 0..1 drawn from the game's seeded Random) and how long a
// load takes ("latency", seconds). Latencies and display times run on REAL time: ads load and
// play while the game is paused (time scale 0), as they do on a phone. Headless real time is the
// frame step, so runs are deterministic under their seed.
//
// What is loaded is one interstitial and one rewarded video at a time (a load while one is ready
// or on its way is ignored). A ready ad can be shown at any placement whose "show" setting is
// true; the placement of the load decides fill and latency.
//
// Events are delivered from the frame loop, never from inside the call that caused them, so a
// listener that reloads on failure cannot recurse. Every ad that appears is a transcript
// `ad_shown {format, placement}`, every full-screen ad that goes away `ad_closed {format,
// placement}`. Headless, a full-screen ad closes itself after its display time; in the window the
// player's close button calls Close() (a rewarded video closed early is not completed).
#include <functional>
#include <string>
#include <vector>

namespace convoy {

enum class AdFormat { Interstitial, RewardedVideo, Banner };
const char* AdFormatName(AdFormat f);

struct BannerView {
    int id = 0;  // 0: empty handle
    explicit operator bool() const { return id != 0; }
    bool operator==(const BannerView&) const = default;
};

class AdMediation {
  public:
    // The service of the running engine.
    static AdMediation& Current();

    // Starts the service; the initialisation-succeeded event follows after "initLatency".
    void Init(bool userConsent);
    bool initialised() const { return initialised_; }
    bool consent() const { return consent_; }
    // While the player is still being asked for consent, no banner appears: one that loads
    // meanwhile waits and appears when the question is answered (SetConsentPending(false)).
    void SetConsentPending(bool pending);
    bool consentPending() const { return consentPending_; }

    void LoadInterstitial(int placement);
    bool IsInterstitialAvailable(int placement) const;
    void ShowInterstitial(int placement);

    void LoadRewardedVideo(int placement);
    bool IsRewardedVideoAvailable(int placement) const;
    void ShowRewardedVideo(int placement);

    BannerView NewBannerView();
    // The banner of the handle appears at the placement once loaded (if it fills); one handle
    // shows one banner, a new request on it replaces the old.
    void ShowBanner(BannerView view, int placement);
    void HideBanner(BannerView view);
    // Hides every banner and closes any full-screen ad (a rewarded video so closed is not
    // completed).
    void HideAllAds();

    // Events. Each returns an id for RemoveListener; listeners run in the order they were added.
    int OnInitialisationSucceeded(std::function<void()> listener);
    int OnInterstitialFailedToLoad(std::function<void(int placement)> listener);
    int OnInterstitialClosed(std::function<void(int placement)> listener);
    int OnRewardedVideoCompleted(std::function<void(int placement)> listener);
    // Also offered (the game's manager does not need them).
    int OnRewardedVideoFailedToLoad(std::function<void(int placement)> listener);
    int OnRewardedVideoClosed(std::function<void(int placement)> listener);
    void RemoveListener(int id);

    // What is on screen now (the window draws these as overlays).
    struct Shown {
        AdFormat format;
        int placement;
        BannerView banner;  // banners only
        double since = 0;   // real time it appeared
        double until = 0;   // full-screen ads: when it closes by itself
    };
    std::vector<Shown> Showing() const;
    bool FullScreenShowing() const { return fullScreen_.active; }
    // The player closed the full-screen ad (a rewarded video completes only if it ran to its end).
    void Close();

    // Settings (read from assets/ads.json at Init, or set by tests).
    struct PlacementSettings {
        float fill = 1.0f;     // chance a load fills: 1 always, 0 never
        double latency = 1.0;  // seconds of real time a load takes
        bool show = true;      // ads may be shown here
    };
    struct Settings {
        double initLatency = 0.5;
        double interstitialSeconds = 3.0;  // display time
        double rewardedSeconds = 5.0;
        PlacementSettings defaults;
        std::vector<std::pair<int, PlacementSettings>> placements;
        std::vector<std::pair<int, std::string>> names;  // what the game calls them ("OnPause")
        const PlacementSettings& For(int placement) const;
        // The placement's name from the settings, else its number ("6").
        std::string NameOf(int placement) const;
    };
    // Reads a settings file; false with the file and JSON place in *error.
    static bool ReadSettings(const std::string& path, Settings* out, std::string* error);
    void SetSettings(Settings s) {
        settings_ = std::move(s);
        settingsRead_ = true;
    }
    const Settings& settings() const { return settings_; }

    // The frame loop's turn: due loads, closes and events (real time).
    void Step(double now);

    AdMediation();
    ~AdMediation();

  private:
    struct Pending {
        double due;
        long seq;
        std::function<void()> run;
    };
    struct Slot {  // one loaded-or-loading full-screen ad
        bool loading = false, ready = false;
        int placement = 0;
    };
    struct FullScreen {
        bool active = false;
        AdFormat format = AdFormat::Interstitial;
        int placement = 0;
        double since = 0, until = 0;
    };
    struct Banner {
        int id;
        int placement;
        bool visible = false;
        long request =
            0;  // bumped on each show/hide: a load finishing late for an old request is dropped
        double since = 0;
        bool waiting = false;  // loaded while consent was pending
    };
    void Appear(Banner& b);
    template <class F>
    struct Listener {
        int id;
        F fn;
    };
    void EnsureSettings();
    void Later(double delay, std::function<void()> run);
    bool Fills(int placement);
    void Load(AdFormat format, int placement);
    void Show(AdFormat format, int placement);
    void EndFullScreen(bool completed);
    void Fire(std::vector<Listener<std::function<void(int)>>>& list, int placement);
    double Now() const;

    Settings settings_;
    bool settingsRead_ = false;
    bool initialised_ = false, initStarted_ = false, consent_ = false, consentPending_ = false;
    Slot interstitial_, rewarded_;
    FullScreen fullScreen_;
    std::vector<Banner> banners_;
    std::vector<Pending> pending_;
    long seq_ = 0;
    int nextBanner_ = 1, nextListener_ = 1;
    std::vector<Listener<std::function<void()>>> onInit_;
    std::vector<Listener<std::function<void(int)>>> onIntFailed_, onIntClosed_, onRewCompleted_,
        onRewFailed_, onRewClosed_;
};

}  // namespace convoy
