#pragma once
// The game's outbound addresses (store page, developer page, privacy policy, support mail) are
// settings, kept in the assets folder's links.json, never written into the code:
//   {"storeDetailsPage": "https://...?id=", "developerPage": "...", "privacyPolicy": "...",
//    "supportEmail": "..."}
#include <string>
#include <string_view>

namespace convoy {

struct GameLinks {
    // The setting's text; "" and one log line naming the file and the key when it is missing.
    static std::string Get(std::string_view key);
};

}  // namespace convoy
