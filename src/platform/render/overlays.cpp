#include "platform/render/overlays.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/render/ui_renderer.h"
#include "platform/services/ad_mediation.h"
#include "platform/services/application.h"

namespace convoy {

bool Overlays::HandlePointer(const PointerInput& p) {
    if (!Engine::CurrentOrNull()) return false;
    AdMediation& ads = AdMediation::Current();
    if (!ads.FullScreenShowing()) {
        // Forgets a press when no full-screen ad is up, so it cannot count towards closing the
        // next one.
        closeHeld_ = false;
        return false;
    }
    auto inside = [&](float x, float y) {
        return x >= closeX0_ && x <= closeX1_ && y >= closeY0_ && y <= closeY1_;
    };
    // Closing needs press and release both on the button; sliding off before letting go cancels.
    // The press is handled first, so both arriving in one call still count.
    if (p.pressed) closeHeld_ = inside(p.x, p.y);
    if (p.released) {
        if (closeHeld_ && inside(p.x, p.y)) ads.Close();
        closeHeld_ = false;
    }
    // Also true on the call that closes the ad, so its release does not reach the UI underneath.
    return true;
}

void Overlays::Draw() {
    if (!Engine::CurrentOrNull()) return;
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    ImVec2 size = ImGui::GetIO().DisplaySize;
    float s = ui_.scale();
    float ox = (size.x - 1024 * s) * 0.5f, oy = (size.y - 576 * s) * 0.5f;
    auto P = [&](float x, float y) { return ImVec2(ox + x * s, oy + y * s); };
    double now = Time::state().realtime.seconds();

    for (const AdMediation::Shown& ad : AdMediation::Current().Showing()) {
        if (ad.format == AdFormat::Banner) {
            ImVec2 a = P(512 - 234, 576 - 62), b = P(512 + 234, 576 - 2);
            dl->AddRectFilled(a, b, IM_COL32(250, 250, 245, 240), 4 * s);
            dl->AddRect(a, b, IM_COL32(120, 120, 120, 255), 4 * s, 0, 1.5f * s);
            dl->AddRectFilled(P(512 - 228, 576 - 56), P(512 - 182, 576 - 8),
                              IM_COL32(255, 170, 0, 255), 4 * s);
            ui_.DrawText(dl, a.x + 56 * s, a.y, b.x - a.x - 64 * s, b.y - a.y,
                         "Advertisement  \xC2\xB7  banner at " +
                             AdMediation::Current().settings().NameOf(ad.placement),
                         16 * s, IM_COL32(40, 40, 40, 255), 0.5f, 0.5f, false);
            continue;
        }
        bool rewarded = ad.format == AdFormat::RewardedVideo;
        dl->AddRectFilled(ImVec2(0, 0), size, IM_COL32(12, 14, 20, 250));
        ImVec2 a = P(112, 70), b = P(912, 506);
        dl->AddRectFilled(a, b, rewarded ? IM_COL32(30, 70, 120, 255) : IM_COL32(90, 40, 110, 255),
                          14 * s);
        ui_.DrawText(dl, a.x, a.y + 40 * s, b.x - a.x, 60 * s,
                     rewarded ? "Rewarded video" : "Advertisement", 44 * s,
                     IM_COL32(255, 255, 255, 255), 0.5f, 0.0f, true);
        ui_.DrawText(dl, a.x, a.y + 100 * s, b.x - a.x, 30 * s,
                     "at " + AdMediation::Current().settings().NameOf(ad.placement), 20 * s,
                     IM_COL32(220, 210, 235, 255), 0.5f, 0.0f, false);
        double left = std::max(0.0, ad.until - now);
        std::string line =
            rewarded
                ? "Watch to the end for your reward: " + std::to_string(int(std::ceil(left))) + " s"
                : "Closes in " + std::to_string(int(std::ceil(left))) + " s";
        ui_.DrawText(dl, a.x, a.y + 150 * s, b.x - a.x, 40 * s, line, 22 * s,
                     IM_COL32(230, 230, 240, 255), 0.5f, 0.0f, false);
        // Progress of the display time.
        double total = std::max(1e-3, ad.until - ad.since);
        float f = float(std::clamp((now - ad.since) / total, 0.0, 1.0));
        ImVec2 pa = P(212, 400), pb = P(812, 414);
        dl->AddRectFilled(pa, pb, IM_COL32(0, 0, 0, 120), 7 * s);
        dl->AddRectFilled(pa, ImVec2(pa.x + (pb.x - pa.x) * f, pb.y), IM_COL32(255, 200, 40, 255),
                          7 * s);
        // The close button, top right of the ad.
        ImVec2 ca = P(912 - 64, 70 + 14), cb = P(912 - 14, 70 + 64);
        closeX0_ = ca.x, closeY0_ = ca.y, closeX1_ = cb.x, closeY1_ = cb.y;
        dl->AddCircleFilled(
            ImVec2((ca.x + cb.x) / 2, (ca.y + cb.y) / 2), 25 * s,
            closeHeld_ ? IM_COL32(140, 140, 140, 255) : IM_COL32(230, 230, 230, 255), 32);
        float m = 16 * s;
        dl->AddLine(ImVec2(ca.x + m, ca.y + m), ImVec2(cb.x - m, cb.y - m),
                    IM_COL32(40, 40, 40, 255), 4 * s);
        dl->AddLine(ImVec2(cb.x - m, ca.y + m), ImVec2(ca.x + m, cb.y - m),
                    IM_COL32(40, 40, 40, 255), 4 * s);
    }

    // Toasts: dark pills above the bottom edge, newest lowest.
    auto toasts = Application::VisibleToasts();
    float y = 576 - 110;
    for (auto it = toasts.rbegin(); it != toasts.rend(); ++it) {
        float alpha = float(std::clamp((it->until - now) / 0.3, 0.0, 1.0));
        ImFont* f = ImGui::GetFont();
        float w = std::min(900.0f, f->CalcTextSizeA(20, 1e9f, 0, it->text.c_str()).x * 1.0f + 48);
        ImVec2 a = P(512 - w / 2, y), b = P(512 + w / 2, y + 40);
        dl->AddRectFilled(a, b, IM_COL32(30, 30, 30, int(220 * alpha)), 20 * s);
        ui_.DrawText(dl, a.x, a.y, b.x - a.x, b.y - a.y, it->text, 18 * s,
                     IM_COL32(255, 255, 255, int(255 * alpha)), 0.5f, 0.5f, false, false);
        y -= 48;
    }
}

}  // namespace convoy
