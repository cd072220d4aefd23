#pragma once
// Stateless variants of the ad requests, for screens that do not go through the manager: every
// third interstitial asked of showAd becomes an exit-placement ad, plus the rating link and the
// pre-filled feedback e-mail. Every call is recorded in the transcript as ads {call, placement}
// (the text helpers MyEscapeURL and log are not ad requests and are not recorded).
#include <string>
#include <string_view>

#include "ads/ads_manager.h"

namespace convoy {

struct AdsUtility {
    // Banner-view handles of the service, made on demand by initBannerObjects.
    static BannerView BannerViewNormal;
    static BannerView BigBannerViewRectangle;
    // Interstitials asked of showAd since the last exit-placement ad.
    static int ad_Counter;

    static void initBannerObjects();
    static void showAd(AdPlacement placeHolderName);
    static void showExitAd();
    static void showBanner(BannerView mView, AdPlacement placeHolderName);
    static void hideBanner(BannerView mBannerView);
    static void hideBigBanner(BannerView mBannerView);
    static void showRewardedVideo(AdPlacement placeholderName);
    // Opens the store's details page of this game: the page address (links settings) followed
    // by the game's application identifier.
    static void openRateApp();
    // Opens a mail to supportEmail with a prefilled subject and body.
    static void sendFeedbackEmail(std::string_view supportEmail);
    // Query-string escaping with spaces as "%20" (never "+").
    static std::string MyEscapeURL(std::string_view url);
    static void log(std::string_view msg);

    // Back to the state at program start (tests).
    static void Reset();
};

}  // namespace convoy
