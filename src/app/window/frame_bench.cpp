#include "app/window/frame_bench.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/scene_manager.h"

namespace convoy {

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = size_t(std::ceil(q * double(v.size()))) - 1;
    return v[std::min(i, v.size() - 1)];
}

void FrameBench::Add(double total, double game, double scene3d, double ui, double swap) {
    if (!on() || done() || ++seen_ <= kWarmUpFrames) return;
    total_.push_back(total);
    parts_[0].push_back(game);
    parts_[1].push_back(scene3d);
    parts_[2].push_back(ui);
    parts_[3].push_back(swap);
    // The figures belong to the scene (or scenes) they were taken in.
    Scene s = SceneManager::GetActiveScene();
    if (scenes_.empty() || scenes_.back().index != s.buildIndex)
        scenes_.push_back({s.buildIndex, s.name});
}

std::string FrameBench::Report(int width, int height, int drawCalls, int triangles,
                               int cameras) const {
    if (total_.empty()) return {};
    std::string where = scenes_.size() > 1 ? "scenes " : "scene ";
    for (size_t i = 0; i < scenes_.size(); ++i)
        where +=
            (i ? ", " : "") + std::to_string(scenes_[i].index) + " \"" + scenes_[i].name + "\"";
    double median = Percentile(total_, 0.5), p99 = Percentile(total_, 0.99);
    double mean = 0;
    for (double t : total_) mean += t;
    mean /= double(total_.size());
    char line[256];
    std::snprintf(line, sizeof line, "frames %zu (after %d warm-up)  ", total_.size(),
                  kWarmUpFrames);
    std::string report = line + where;
    std::snprintf(line, sizeof line,
                  "  size %dx%d  median %.2f ms  p99 %.2f ms  mean %.2f ms  (%.1f fps)\n", width,
                  height, median, p99, mean, 1000.0 / mean);
    report += line;
    std::snprintf(line, sizeof line,
                  "median per part: game %.2f ms  3D %.2f ms  UI %.2f ms  swap %.2f ms  (draw "
                  "calls %d, triangles %d, cameras %d)\n",
                  Percentile(parts_[0], 0.5), Percentile(parts_[1], 0.5),
                  Percentile(parts_[2], 0.5), Percentile(parts_[3], 0.5), drawCalls, triangles,
                  cameras);
    report += line;
    // Where the slow frames come from: each part's own 99th percentile.
    std::snprintf(line, sizeof line,
                  "p99 per part: game %.2f ms  3D %.2f ms  UI %.2f ms  swap %.2f ms\n",
                  Percentile(parts_[0], 0.99), Percentile(parts_[1], 0.99),
                  Percentile(parts_[2], 0.99), Percentile(parts_[3], 0.99));
    return report + line;
}

}  // namespace convoy
