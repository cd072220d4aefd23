#pragma once
// --bench-frames: the window's frame times after a warm-up, whole and by part (game, 3D, UI,
// swap), and the scenes they were taken in; the report gives the median and 99th percentile.
#include <string>
#include <vector>

namespace convoy {

class FrameBench {
  public:
    explicit FrameBench(int frames) : frames_(frames) {}

    bool on() const { return frames_ > 0; }
    // One frame's times in milliseconds; the first kWarmUpFrames compile shaders and fill
    // caches and are not counted.
    void Add(double total, double game, double scene3d, double ui, double swap);
    bool done() const { return on() && int(total_.size()) >= frames_; }
    // The report's lines (frame count, scene, size, median, p99, mean; the median and p99 of
    // each part, and what the last frame drew).
    std::string Report(int width, int height, int drawCalls, int triangles, int cameras) const;

    static constexpr int kWarmUpFrames = 10;

  private:
    int frames_;
    int seen_ = 0;
    std::vector<double> total_, parts_[4];
    struct SceneSeen {
        int index;
        std::string name;
    };
    std::vector<SceneSeen> scenes_;
};

// The q-quantile (0..1) of the values, nearest rank.
double Percentile(std::vector<double> values, double q);

}  // namespace convoy
