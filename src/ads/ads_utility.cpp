#include "ads/ads_utility.h"

#include "ads/ad_calls.h"
#include "platform/core/debug.h"
#include "platform/core/transcript.h"
#include "platform/services/application.h"
#include "platform/services/game_links.h"

namespace convoy {

using namespace ad_calls;

BannerView AdsUtility::BannerViewNormal;
BannerView AdsUtility::BigBannerViewRectangle;
// Rests between 0 and 2 from one request to the next, because the request that brings it to 3 also
// sets it back to 0.
int AdsUtility::ad_Counter = 0;

namespace {
// Every third interstitial asked for here becomes an exit-placement ad.
void ShowAd(AdPlacement asked) {
    ++AdsUtility::ad_Counter;
    // Starting from 0, the first and second requests show what was asked; the third shows AppExit
    // whatever was asked and restarts the count, so the sixth does the same.
    if (AdsUtility::ad_Counter == 3) {
        Service().ShowInterstitial(Num(AdPlacement::AppExit));
        AdsUtility::ad_Counter = 0;
    } else {
        Service().ShowInterstitial(Num(asked));
    }
    // Runs after both branches and loads the default placement, not the one just shown.
    Service().LoadInterstitial(Num(AdPlacement::Default));
}

// Spelled-out ASCII ranges keep the answer independent of the locale, and bytes from 0x80 up are
// always refused.
bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '~';
}

// Writes the high four bits, then the low four, as uppercase hex digits: "&" is 0x26 and becomes
// "%26". The unsigned type matters, since a negative char would index outside kHex.
void Percent(std::string& out, unsigned char c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

// The address of a mailto link: its characters outside the unreserved set and "@" are
// percent-encoded, so that an address can never add a subject, a body or further recipients.
std::string EscapeAddress(std::string_view address) {
    std::string out;
    for (unsigned char c : address) {
        // "+" is kept as well, since it is an ordinary character in a mail address. "?", "&" and
        // "," become "%3F", "%26" and "%2C".
        if (Unreserved(c) || c == '@' || c == '+')
            out += char(c);
        else
            Percent(out, c);
    }
    return out;
}
}  // namespace

void AdsUtility::initBannerObjects() {
    Record("initBannerObjects", "");
    // Each handle is made only while empty, so repeated calls keep the existing views.
    if (!BannerViewNormal) BannerViewNormal = Service().NewBannerView();
    if (!BigBannerViewRectangle) BigBannerViewRectangle = Service().NewBannerView();
    log("Banner Views are Initiated.");
}

void AdsUtility::showAd(AdPlacement placeHolderName) {
    Record("showAd", AdPlacementName(placeHolderName));
    ShowAd(placeHolderName);
}

void AdsUtility::showExitAd() {
    Record("showExitAd", AdPlacementName(AdPlacement::AppExit));
    ShowAd(AdPlacement::AppExit);
    if (Service().IsInterstitialAvailable(Num(AdPlacement::Default)))
        Service().LoadInterstitial(Num(AdPlacement::Default));
}

void AdsUtility::showBanner(BannerView mView, AdPlacement placeHolderName) {
    Record("showBanner", AdPlacementName(placeHolderName));
    if (!mView) {
        log("Banner Object is Null, Cannot show BannerAds. ");
        return;
    }
    Service().ShowBanner(mView, Num(placeHolderName));
}

void AdsUtility::hideBanner(BannerView mBannerView) {
    Record("hideBanner", "");
    if (!mBannerView) {
        log("Cannot Hide Banner, Object is Null");
        return;
    }
    log("Hiding Banner in Utils.");
    Service().HideBanner(mBannerView);
}

void AdsUtility::hideBigBanner(BannerView mBannerView) {
    Record("hideBigBanner", "");
    if (!mBannerView) {
        log("Cannot Hide Big Banner, Object is Null");
        return;
    }
    log("Hiding Big Banner in Utils.");
    Service().HideBanner(mBannerView);
}

void AdsUtility::showRewardedVideo(AdPlacement placeholderName) {
    Record("showRewardedVideo", AdPlacementName(placeholderName));
    log("Rewarded Button Clicked... showRewardedVideo");
    // Availability is asked for the requested placement, while both branches load the default one.
    // When nothing is ready, no video is shown later by this call; the player has to ask again.
    if (Service().IsRewardedVideoAvailable(Num(placeholderName))) {
        Service().ShowRewardedVideo(Num(placeholderName));
        Service().LoadRewardedVideo(Num(AdPlacement::Default));
        log("Rewarded Button Clicked... IsRewardedVideoAvailable 4");
    } else {
        Service().LoadRewardedVideo(Num(AdPlacement::Default));
        log("Rewarded Button Clicked... NotRewardedVideoAvailable 4");
    }
}

void AdsUtility::openRateApp() {
    Record("openRateApp", "");
    const std::string page = GameLinks::Get("storeDetailsPage");
    const std::string app = Application::identifier();
    if (page.empty() || app.empty()) {
        log("openRateApp: the store page or the application id is not set");
        return;
    }
    // No separator is inserted, so the configured page must end exactly where the identifier
    // belongs.
    Application::OpenURL(page + MyEscapeURL(app));
}

void AdsUtility::sendFeedbackEmail(std::string_view supportEmail) {
    Record("sendFeedbackEmail", "");
    if (supportEmail.empty()) {
        log("sendFeedbackEmail: no support address");
        return;
    }
    // Subject and body are escaped separately, before joining, so a "&" in the product name
    // becomes "%26" and cannot start a new field of the link.
    const std::string subject = MyEscapeURL("Issues With: " + Application::productName() +
                                            " Platform: " + Application::platform());
    const std::string body = MyEscapeURL("Please Type Your Feedback Below");
    Application::OpenURL("mailto:" + EscapeAddress(supportEmail) + "?subject=" + subject +
                         "&body=" + body);
}

// Meant for a single value, not a whole address: ":" and "/" are encoded too. Multi-byte UTF-8
// characters come out as one escape per byte.
std::string AdsUtility::MyEscapeURL(std::string_view url) {
    // Query-string escaping turns a space into "+"; mail programs want "%20", so the "+" of a
    // space is written as "%20" straight away (a "+" in the text itself is "%2B").
    std::string out;
    for (unsigned char c : url) {
        if (Unreserved(c))
            out += char(c);
        else if (c == ' ')
            out += "%20";
        else
            Percent(out, c);
    }
    return out;
}

void AdsUtility::log(std::string_view msg) {
    Debug::Log(msg);
}

// Only the handles are dropped; the service is not told, and the next initBannerObjects asks it
// for new views.
void AdsUtility::Reset() {
    BannerViewNormal = {};
    BigBannerViewRectangle = {};
    ad_Counter = 0;
}

}  // namespace convoy
