#pragma once
// What the ad manager and the ad utility share: the service both talk to, a placement's number
// as the service knows it, and the record every call they take leaves in the transcript
// (ads {call, placement}).
#include <string_view>

#include "ads/ads_manager.h"
#include "platform/services/ad_mediation.h"

namespace convoy::ad_calls {

inline int Num(AdPlacement p) {
    return static_cast<int>(p);
}
inline AdMediation& Service() {
    return AdMediation::Current();
}
void Record(std::string_view call, std::string_view placement);
inline void Record(std::string_view call, AdPlacement p) {
    Record(call, AdPlacementName(p));
}

}  // namespace convoy::ad_calls
