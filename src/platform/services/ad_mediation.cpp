#include "platform/services/ad_mediation.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/core/debug.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/transcript.h"

namespace convoy {

const char* AdFormatName(AdFormat f) {
    switch (f) {
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::RewardedVideo:
            return "rewarded";
        case AdFormat::Banner:
            return "banner";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "?";
}

namespace {
// The service lives with the engine, so every run (and every test) starts with a fresh one.
class AdMediationSystem : public EngineSystem {
  public:
    void AfterUpdate() override { service.Step(Time::state().realtime.seconds()); }
    AdMediation service;
};
// Runs during static initialisation for its side effect: the factory is registered before an
// engine asks for its systems. The value itself is never read.
[[maybe_unused]] const bool registered = [] {
    Engine::RegisterSystemFactory([] { return std::make_unique<AdMediationSystem>(); });
    return true;
}();
}  // namespace

// Without an engine, or without this system in it, callers share one process-wide instance.
// AdMediationSystem does not step that one, so its queued work runs only if somebody calls Step()
// on it.
AdMediation& AdMediation::Current() {
    if (Engine* e = Engine::CurrentOrNull())
        if (auto* s = e->GetSystem<AdMediationSystem>()) return s->service;
    static AdMediation detached;
    return detached;
}

AdMediation::AdMediation() = default;
AdMediation::~AdMediation() = default;

double AdMediation::Now() const {
    return Time::state().realtime.seconds();
}

// The first match wins. The keys "027" and "27" both parse to 27, and as "027" sorts first, its
// settings are the ones used. The reference points into this Settings object and lasts only until
// that is changed or replaced.
const AdMediation::PlacementSettings& AdMediation::Settings::For(int placement) const {
    for (auto& [p, s] : placements)
        if (p == placement) return s;
    return defaults;
}

std::string AdMediation::Settings::NameOf(int placement) const {
    for (auto& [p, n] : names)
        if (p == placement) return n;
    return std::to_string(placement);
}

// ---- settings file ---------------------------------------------------------------------------

namespace {
// Overwrites only the keys present, so *out must already hold the values to inherit. On failure
// *out may be partly written; ReadSettings() therefore passes it scratch objects.
bool ReadPlacement(const nlohmann::json& j, const std::string& where,
                   AdMediation::PlacementSettings* out, std::string* error) {
    if (!j.is_object()) {
        *error = where + ": expected an object {fill, latency, show}";
        return false;
    }
    for (auto& [k, v] : j.items()) {
        std::string at = where + "/" + k;
        // The name is checked for type but not stored; it only labels the entry for people reading
        // the file.
        if (k == "name") {
            if (!v.is_string()) {
                *error = at + ": expected a string";
                return false;
            }
        } else if (k == "fill") {
            if (v.is_boolean())
                out->fill = v.get<bool>() ? 1.0f : 0.0f;
            else if (v.is_number() && v.get<double>() >= 0 && v.get<double>() <= 1)
                out->fill = v.get<float>();
            else {
                *error = at + ": expected true, false or a fill rate 0..1";
                return false;
            }
        } else if (k == "latency") {
            if (!v.is_number() || v.get<double>() < 0) {
                *error = at + ": expected seconds (0 or more)";
                return false;
            }
            out->latency = v.get<double>();
        } else if (k == "show") {
            if (!v.is_boolean()) {
                *error = at + ": expected true or false";
                return false;
            }
            out->show = v.get<bool>();
        } else {
            *error = at + ": unknown setting (name, fill, latency, show)";
            return false;
        }
    }
    return true;
}
}  // namespace

bool AdMediation::ReadSettings(const std::string& path, Settings* out, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = path + ": cannot be read";
        return false;
    }
    // Keys are read in sorted order, so "defaults" is known before "placements" inherit it.
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {  // a syntax error, or a number past a double
        *error = path + ": not valid JSON: " + e.what();
        return false;
    }
    Settings s;
    std::string e;
    auto fail = [&](std::string m) {
        *error = path + ": " + m;
        return false;
    };
    if (!j.is_object()) return fail("expected an object at the top");
    for (auto& [k, v] : j.items()) {
        std::string at = "/" + k;
        if (k == "comment") continue;
        if (k == "initLatency" || k == "interstitialSeconds" || k == "rewardedSeconds") {
            if (!v.is_number() || v.get<double>() < 0)
                return fail(at + ": expected seconds (0 or more)");
            (k == "initLatency"           ? s.initLatency
             : k == "interstitialSeconds" ? s.interstitialSeconds
                                          : s.rewardedSeconds) = v.get<double>();
        } else if (k == "defaults") {
            if (!ReadPlacement(v, at, &s.defaults, &e)) return fail(e);
        } else if (k == "placements") {
            if (!v.is_object()) return fail(at + ": expected an object keyed by placement number");
            for (auto& [pk, pv] : v.items()) {
                char* end = nullptr;
                long n = std::strtol(pk.c_str(), &end, 10);
                if (pk.empty() || *end || n < INT32_MIN || n > INT32_MAX)
                    return fail(at + "/" + pk + ": a placement is keyed by its number (\"27\")");
                PlacementSettings ps = s.defaults;
                if (!ReadPlacement(pv, at + "/" + pk, &ps, &e)) return fail(e);
                s.placements.emplace_back(int(n), ps);
                if (auto name = pv.find("name"); name != pv.end())
                    s.names.emplace_back(int(n), name->get<std::string>());
            }
        } else {
            return fail(at +
                        ": unknown setting (initLatency, interstitialSeconds, rewardedSeconds, "
                        "defaults, placements)");
        }
    }
    *out = std::move(s);
    return true;
}

void AdMediation::EnsureSettings() {
    if (settingsRead_) return;
    // Set before reading, so a missing or broken file is reported once and not tried again on each
    // request.
    settingsRead_ = true;
    std::string path = Assets::Resolve("ads.json");
    if (path.empty()) {
        Debug::LogWarning("Ads: no ads.json among the assets; every placement fills after 1 s");
        return;
    }
    std::string error;
    // On failure settings_ keeps its built-in values, since ReadSettings() writes only on success.
    if (!ReadSettings(path, &settings_, &error))
        Debug::LogError("Ads: " + error + " (using the defaults)");
}

// ---- scheduling ------------------------------------------------------------------------------

void AdMediation::Later(double delay, std::function<void()> run) {
    // The sequence number does two jobs in Step(): it orders entries with equal due times by when
    // they were queued, and it separates old work from work queued during the step.
    pending_.push_back({Now() + delay, seq_++, std::move(run)});
}

void AdMediation::Step(double now) {
    // Only what was due before this step began: work it schedules waits for the next frame.
    long limit = seq_;
    // The scan restarts from the beginning after each callback, because run() may append to
    // pending_ and invalidate its iterators.
    while (true) {
        auto best = pending_.end();
        for (auto it = pending_.begin(); it != pending_.end(); ++it)
            if (it->seq < limit && it->due <= now + 1e-9 &&
                (best == pending_.end() || it->due < best->due ||
                 (it->due == best->due && it->seq < best->seq)))
                best = it;
        if (best == pending_.end()) break;
        // Moved out and erased before the call: the callback may grow pending_, which would move
        // or destroy the function while it is executing.
        auto run = std::move(best->run);
        pending_.erase(best);
        run();
    }
}

// Rates of 0 and 1 return without drawing, so they do not advance the seeded random sequence. For
// a rate of 0.3, a draw of 0.25 fills and 0.4 does not. The callers run EnsureSettings() first.
bool AdMediation::Fills(int placement) {
    float f = settings_.For(placement).fill;
    if (f >= 1.0f) return true;
    if (f <= 0.0f) return false;
    return Random::value() < f;
}

void AdMediation::Fire(std::vector<Listener<std::function<void(int)>>>& list, int placement) {
    // Walking the copy also means that a listener removed during this round is still called in it,
    // and one added is first called at the next event.
    auto copy = list;  // a listener may subscribe or unsubscribe
    for (auto& l : copy) l.fn(placement);
}

// ---- initialisation --------------------------------------------------------------------------

void AdMediation::Init(bool userConsent) {
    // A repeated call still updates the consent value, but only the first one schedules the
    // success event.
    EnsureSettings();
    consent_ = userConsent;
    if (initStarted_) return;
    initStarted_ = true;
    Later(settings_.initLatency, [this] {
        // Set before the listeners run, so they already see initialised() as true. The event fires
        // once; a listener added afterwards is not called.
        initialised_ = true;
        auto copy = onInit_;
        for (auto& l : copy) l.fn();
    });
}

// ---- full-screen ads -------------------------------------------------------------------------

void AdMediation::Load(AdFormat format, int placement) {
    EnsureSettings();
    Slot& slot = format == AdFormat::Interstitial ? interstitial_ : rewarded_;
    // One slot per format, whatever the placement: while placement 3 is loading, a load for
    // placement 4 is dropped without an event.
    if (slot.loading || slot.ready) return;
    slot.loading = true;
    // Drawn at the request, not when the latency ends, so the random sequence follows the order of
    // calls and not the order in which loads finish.
    bool fills = Fills(placement);
    Later(settings_.For(placement).latency, [this, format, placement, fills] {
        Slot& s = format == AdFormat::Interstitial ? interstitial_ : rewarded_;
        // Cleared before the failure event, so a listener may call Load() again at once. That
        // retry waits for a later step even with zero latency.
        s.loading = false;
        if (fills) {
            s.ready = true;
            s.placement = placement;
        } else {
            Fire(format == AdFormat::Interstitial ? onIntFailed_ : onRewFailed_, placement);
        }
    });
}

void AdMediation::LoadInterstitial(int placement) {
    Load(AdFormat::Interstitial, placement);
}
void AdMediation::LoadRewardedVideo(int placement) {
    Load(AdFormat::RewardedVideo, placement);
}

// Readiness belongs to the format's slot, but `show` is looked up for the placement asked about.
// No ad counts as available while another fills the screen.
bool AdMediation::IsInterstitialAvailable(int placement) const {
    return interstitial_.ready && !fullScreen_.active && settings_.For(placement).show;
}
bool AdMediation::IsRewardedVideoAvailable(int placement) const {
    return rewarded_.ready && !fullScreen_.active && settings_.For(placement).show;
}

// Takes the ready ad out of its slot at once, so the next one can load while this one plays.
void AdMediation::Show(AdFormat format, int placement) {
    bool available = format == AdFormat::Interstitial ? IsInterstitialAvailable(placement)
                                                      : IsRewardedVideoAvailable(placement);
    if (!available) {
        // No event follows a refused show, so a caller that waits for the closed event should
        // check availability first.
        Debug::LogWarning(std::string("Ads: no ") + AdFormatName(format) +
                          " ready to show at placement " + std::to_string(placement));
        return;
    }
    (format == AdFormat::Interstitial ? interstitial_ : rewarded_).ready = false;
    double now = Now();
    double length = format == AdFormat::Interstitial ? settings_.interstitialSeconds
                                                     : settings_.rewardedSeconds;
    fullScreen_ = {true, format, placement, now, now + length};
    TranscriptEvent("ad_shown")
        .Add("format", AdFormatName(format))
        .Add("placement", placement)
        .Emit();
    // The start time identifies this showing. If an ad shown at 10 for 5 seconds is closed at 12
    // and another opens at 13, the first timer fires at 15, finds 13 instead of 10 and leaves the
    // new ad alone.
    double since = now;
    Later(length, [this, since] {
        if (fullScreen_.active && fullScreen_.since == since) EndFullScreen(true);
    });
}

void AdMediation::ShowInterstitial(int placement) {
    Show(AdFormat::Interstitial, placement);
}
void AdMediation::ShowRewardedVideo(int placement) {
    Show(AdFormat::RewardedVideo, placement);
}

void AdMediation::EndFullScreen(bool completed) {
    if (!fullScreen_.active) return;
    // The copy is needed because a listener may show another ad and overwrite fullScreen_.
    // Clearing `active` before firing is what allows that, as availability requires an empty
    // screen.
    FullScreen ended = fullScreen_;
    fullScreen_.active = false;
    TranscriptEvent("ad_closed")
        .Add("format", AdFormatName(ended.format))
        .Add("placement", ended.placement)
        .Emit();
    if (ended.format == AdFormat::RewardedVideo) {
        // Completion is reported before closing, so a listener for the closed event can rely on
        // any completion having been delivered.
        if (completed) Fire(onRewCompleted_, ended.placement);
        Fire(onRewClosed_, ended.placement);
    } else {
        Fire(onIntClosed_, ended.placement);
    }
}

void AdMediation::Close() {
    if (!fullScreen_.active) return;
    double since = fullScreen_.since;
    // Played to its end only if the display time has run out.
    Later(0, [this, since] {
        // Whether the ad ran to its end is decided when this runs, not when Close() was called. If
        // the display timer got there first, the check fails and no second closed event is sent.
        if (fullScreen_.active && fullScreen_.since == since)
            EndFullScreen(Now() >= fullScreen_.until);
    });
}

// ---- banners ---------------------------------------------------------------------------------

BannerView AdMediation::NewBannerView() {
    BannerView v{nextBanner_++};
    banners_.push_back({v.id, 0, false, 0, 0, false});
    return v;
}

void AdMediation::ShowBanner(BannerView view, int placement) {
    EnsureSettings();
    auto it = std::find_if(banners_.begin(), banners_.end(),
                           [&](const Banner& b) { return b.id == view.id; });
    if (it == banners_.end()) {
        Debug::LogError("Ads: ShowBanner with a banner view the service did not make");
        return;
    }
    it->visible = false;
    it->waiting = false;
    long request = ++it->request;
    if (!settings_.For(placement).show) return;
    bool fills = Fills(placement);
    int id = view.id;
    Later(settings_.For(placement).latency, [this, id, request, placement, fills] {
        for (Banner& b : banners_) {
            if (b.id != id || b.request != request || !fills) continue;
            b.placement = placement;
            if (consentPending_)
                b.waiting = true;
            else
                Appear(b);
        }
    });
}

void AdMediation::Appear(Banner& b) {
    b.waiting = false;
    b.visible = true;
    b.since = Now();
    TranscriptEvent("ad_shown").Add("format", "banner").Add("placement", b.placement).Emit();
}

void AdMediation::SetConsentPending(bool pending) {
    consentPending_ = pending;
    if (pending) return;
    for (Banner& b : banners_)
        if (b.waiting) Appear(b);
}

void AdMediation::HideBanner(BannerView view) {
    for (Banner& b : banners_)
        if (b.id == view.id) {
            b.visible = false;
            b.waiting = false;
            ++b.request;
        }
}

void AdMediation::HideAllAds() {
    for (Banner& b : banners_) {
        b.visible = false;
        b.waiting = false;
        ++b.request;
    }
    if (fullScreen_.active) {
        double since = fullScreen_.since;
        Later(0, [this, since] {
            if (fullScreen_.active && fullScreen_.since == since) EndFullScreen(false);
        });
    }
}

// Banners come first in creation order and the full-screen ad last, so drawing the list in order
// puts it on top. Banners report `until` as 0 because they have no end time.
std::vector<AdMediation::Shown> AdMediation::Showing() const {
    std::vector<Shown> out;
    for (const Banner& b : banners_)
        if (b.visible) out.push_back({AdFormat::Banner, b.placement, BannerView{b.id}, b.since, 0});
    if (fullScreen_.active)
        out.push_back(
            {fullScreen_.format, fullScreen_.placement, {}, fullScreen_.since, fullScreen_.until});
    return out;
}

// ---- listeners -------------------------------------------------------------------------------

int AdMediation::OnInitialisationSucceeded(std::function<void()> l) {
    // All the listener lists draw ids from the same counter, so an id is unique across events and
    // RemoveListener() needs no event type.
    onInit_.push_back({nextListener_, std::move(l)});
    return nextListener_++;
}
int AdMediation::OnInterstitialFailedToLoad(std::function<void(int)> l) {
    onIntFailed_.push_back({nextListener_, std::move(l)});
    return nextListener_++;
}
int AdMediation::OnInterstitialClosed(std::function<void(int)> l) {
    onIntClosed_.push_back({nextListener_, std::move(l)});
    return nextListener_++;
}
int AdMediation::OnRewardedVideoCompleted(std::function<void(int)> l) {
    onRewCompleted_.push_back({nextListener_, std::move(l)});
    return nextListener_++;
}
int AdMediation::OnRewardedVideoFailedToLoad(std::function<void(int)> l) {
    onRewFailed_.push_back({nextListener_, std::move(l)});
    return nextListener_++;
}
int AdMediation::OnRewardedVideoClosed(std::function<void(int)> l) {
    onRewClosed_.push_back({nextListener_, std::move(l)});
    return nextListener_++;
}
// Searches every list, since the id does not tell which one holds it. An unknown or already
// removed id changes nothing.
void AdMediation::RemoveListener(int id) {
    auto drop = [id](auto& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [id](auto& l) { return l.id == id; }),
                   list.end());
    };
    drop(onInit_);
    drop(onIntFailed_);
    drop(onIntClosed_);
    drop(onRewCompleted_);
    drop(onRewFailed_);
    drop(onRewClosed_);
}

}  // namespace convoy
