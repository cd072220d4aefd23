// The game in a window, photographed: convoy runs under a display (Xvfb is started when there
// is none), saves PNGs into the build folder, and the pictures are checked for what a player
// would see.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "picture.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;

// A display for the whole test program: the one we were given, else our own Xvfb.
class Display : public ::testing::Environment {
  public:
    void SetUp() override {
        const char* d = std::getenv("DISPLAY");
        if (d && *d) return;
        int n = 120 + int(getpid() % 200);
        while (fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) ++n;
        std::string disp = ":" + std::to_string(n);
        pid_ = convoy::support::Command(
                   {"Xvfb", disp, "-screen", "0", "1280x720x24", "-nolisten", "tcp"})
                   .Out("/dev/null")
                   .Err("/dev/null")
                   .Start();
        if (pid_ < 0) pid_ = 0;
        for (int i = 0; i < 100 && pid_; ++i) {
            if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        setenv("DISPLAY", disp.c_str(), 1);
    }
    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            convoy::support::Wait(pid_);
        }
    }

  private:
    pid_t pid_ = 0;
};
[[maybe_unused]] auto* const gDisplay = ::testing::AddGlobalTestEnvironment(new Display);

struct GameRun {
    int code = -1;
    std::string out;  // stdout and stderr
};

// Runs the game with an argument vector (no shell), software GL, output to a file.
GameRun Game(std::vector<std::string> args, const std::string& name) {
    fs::path dir = fs::path(CONVOY_BINARY_DIR) / "window_shots";
    fs::create_directories(dir);
    std::string log = (dir / (name + ".log")).string();
    args.insert(args.begin(), CONVOY_GAME);
    GameRun r;
    r.code =
        convoy::support::Command(args).Out(log).ErrToOut().Env({"LIBGL_ALWAYS_SOFTWARE=1"}).Run();
    r.out = convoy::support::ReadFile(log);
    return r;
}

std::string Shot(const std::string& name) {
    return (fs::path(CONVOY_BINARY_DIR) / "window_shots" / (name + ".png")).string();
}
std::string DataDir(const std::string& name) {
    fs::path p = fs::path(CONVOY_BINARY_DIR) / "window_shots" / (name + "_data");
    fs::remove_all(p);
    return p.string();
}

using Image = convoy::testing::Picture;

bool White(int r, int g, int b) {
    return r > 200 && g > 200 && b > 200;
}
bool Orange(int r, int g, int b) {
    return r > 200 && g > 120 && g < 190 && b < 80;
}

const std::string kFixture = CONVOY_SOURCE_DIR "/tests/fixtures/window/assets";

TEST(WindowShots, FixtureSceneShowsWorldHudAndMinimap) {
    std::string png = Shot("showcase");
    fs::remove(png);
    GameRun r = Game({"--windowed", "--assets", kFixture, "--data-dir", DataDir("showcase"),
                      "--screenshot", png, "--at", "0.5"},
                     "showcase");
    ASSERT_EQ(r.code, 0) << r.out;
    Image img;
    ASSERT_TRUE(img.Load(png)) << png;
    ASSERT_EQ(img.w, 1024);
    ASSERT_EQ(img.h, 576);
    // A lit, fogged world has many shades; a blank or one-colour frame has a handful.
    EXPECT_GT(img.DistinctColours(), 200);
    // Sky above the horizon is bluish-light, the road below is dark grey.
    const unsigned char* sky = img.at(512, 20);
    EXPECT_GT(sky[2], sky[0]);
    const unsigned char* road = img.at(512, 470);
    EXPECT_LT(std::abs(road[0] - road[2]), 20);
    EXPECT_LT(road[0], 110);
    // The speed read-out: white letters on its dark panel, and no white just right of the panel.
    double letters = img.Share(24, 24, 236, 76, White);
    EXPECT_GT(letters, 0.04);
    EXPECT_LT(letters, 0.5);
    EXPECT_LT(img.Share(250, 24, 300, 76, White), 0.01);
    // The fuel bar is filled to 60%: orange up to x = 20 + 132, none after.
    EXPECT_GT(img.Share(22, 92, 150, 106, Orange), 0.95);
    EXPECT_LT(img.Share(156, 92, 238, 106, Orange), 0.02);
    // The gauge's needle is turned 45 degrees counter-clockwise about its foot: it points up-left.
    EXPECT_GT(img.Share(910, 460, 926, 476, White), 0.15);
    EXPECT_EQ(img.Share(952, 460, 968, 476, White), 0.0);
    // The minimap shows the top camera's picture, with the red dot only that camera draws.
    EXPECT_GT(img.Share(904, 80, 944, 120,
                        [](int r, int g, int b) { return r > 180 && g < 90 && b < 90; }),
              0.05);
    EXPECT_EQ(
        img.Share(0, 0, 840, 576, [](int r, int g, int b) { return r > 240 && g < 60 && b < 60; }),
        0.0);
}

TEST(WindowShots, AClosingPanelShrinksAboutItsCentreThenGoes) {
    // The magenta popup (400 x 200, centred 40 px above the middle) is closed by a script at
    // the start; its tween takes 0.6 s of real time.
    auto magenta = [](int r, int g, int b) { return r > 240 && g < 30 && b > 240; };
    struct Box {
        int count = 0, x0 = 1 << 30, x1 = -1, y0 = 1 << 30, y1 = -1;
    };
    auto shoot = [&](const char* at, const std::string& name) {
        std::string png = Shot(name);
        fs::remove(png);
        GameRun r = Game({"--windowed", "--assets", kFixture, "--data-dir", DataDir(name),
                          "--script", CONVOY_SOURCE_DIR "/tests/fixtures/window/close_popup.json",
                          "--screenshot", png, "--at-realtime", at},
                         name);
        EXPECT_EQ(r.code, 0) << r.out;
        Image img;
        Box b;
        if (!img.Load(png)) return b;
        for (int y = 0; y < img.h; ++y)
            for (int x = 0; x < img.w; ++x) {
                const unsigned char* p = img.at(x, y);
                if (!magenta(p[0], p[1], p[2])) continue;
                ++b.count;
                b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x), b.y0 = std::min(b.y0, y),
                b.y1 = std::max(b.y1, y);
            }
        return b;
    };
    Box early = shoot("0.02", "popup_start"), mid = shoot("0.3", "popup_mid"),
        late = shoot("1.0", "popup_gone");
    EXPECT_GT(early.x1 - early.x0, 380);
    EXPECT_GT(early.y1 - early.y0, 185);
    // Half-way: smaller in both directions, still centred where the panel is.
    EXPECT_LT(mid.x1 - mid.x0, 330);
    EXPECT_GT(mid.x1 - mid.x0, 40);
    EXPECT_NEAR(double(mid.x1 - mid.x0) / (mid.y1 - mid.y0), 2.0, 0.15);
    EXPECT_NEAR((mid.x0 + mid.x1) / 2.0, 512, 3);
    EXPECT_NEAR((mid.y0 + mid.y1) / 2.0, 288 - 40, 3);
    EXPECT_EQ(late.count, 0);
}

TEST(WindowShots, ALoadErrorIsShownInTheWindow) {
    fs::path assets = fs::path(CONVOY_BINARY_DIR) / "window_shots" / "broken_assets";
    fs::create_directories(assets / "scenes");
    std::ofstream(assets / "scenes" / "build.json")
        << R"({"scenes": [{"index": 0, "file": "scene0.json", "names": ["Broken"]}]})";
    std::ofstream(assets / "scenes" / "scene0.json")
        << R"({"name": "Broken", "objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})";
    std::string png = Shot("load_error");
    fs::remove(png);
    GameRun r = Game({"--windowed", "--assets", assets.string(), "--data-dir",
                      DataDir("load_error"), "--screenshot", png},
                     "load_error");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("NoSuchThing"), std::string::npos) << r.out;
    Image img;
    ASSERT_TRUE(img.Load(png));
    // The message panel (dark red) with light text on it.
    const unsigned char* panel = img.at(100, 300);
    EXPECT_GT(panel[0], panel[1] + 20);
    EXPECT_GT(img.Share(88, 110, 936, 200, White), 0.01);
}

TEST(WindowShots, BenchFramesReportsMedianAndP99) {
    GameRun r = Game({"--windowed", "--assets", kFixture, "--data-dir", DataDir("bench"),
                      "--bench-frames", "30"},
                     "bench");
    ASSERT_EQ(r.code, 0) << r.out;
    double median = -1, p99 = -1;
    auto m = r.out.find("median "), p = r.out.find("p99 ");
    ASSERT_NE(m, std::string::npos) << r.out;
    ASSERT_NE(p, std::string::npos) << r.out;
    median = std::atof(r.out.c_str() + m + 7);
    p99 = std::atof(r.out.c_str() + p + 4);
    EXPECT_GT(median, 0.0);
    EXPECT_GE(p99, median);
    EXPECT_NE(r.out.find("frames 30 ("), std::string::npos) << r.out;
    // The figures name the scene they were taken in.
    EXPECT_NE(r.out.find("warm-up)  scene 0 \"Showcase\"  size 1024x576"), std::string::npos)
        << r.out;
}

// Sound through SDL's file-writing audio driver: what the mixer sends to the device.
struct Heard {
    float peak = 0;
    double seconds = 0;  // from the first to the last sample above a whisper
};
Heard Listen(int scene, const std::string& name) {
    std::string raw = (fs::path(CONVOY_BINARY_DIR) / "window_shots" / (name + ".raw")).string();
    fs::remove(raw);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    GameRun r = Game({"--windowed", "--assets", kFixture, "--data-dir", DataDir(name), "--scene",
                      std::to_string(scene), "--seconds", "1.5"},
                     name);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    EXPECT_EQ(r.code, 0) << r.out;
    std::ifstream in(raw, std::ios::binary);
    std::vector<float> v;
    float x;
    while (in.read(reinterpret_cast<char*>(&x), sizeof x)) v.push_back(x);
    Heard h;
    long first = -1, last = -1;
    for (size_t i = 0; i < v.size(); ++i) {
        h.peak = std::max(h.peak, std::fabs(v[i]));
        if (std::fabs(v[i]) > 0.01f) {
            if (first < 0) first = long(i);
            last = long(i);
        }
    }
    if (first >= 0) h.seconds = double(last - first) / 2 / 44100;  // stereo frames at 44.1 kHz
    return h;
}

TEST(WindowSound, OneShotsPlayWithTheirVolumeAndPitch) {
    // The door slam is 0.6 s long, its loud part about 0.4 s.
    Heard plain = Listen(3, "sound_plain");
    Heard high = Listen(4, "sound_quarter_volume_double_pitch");
    EXPECT_GT(plain.peak, 0.5f);
    EXPECT_LE(plain.peak, 1.0f);
    EXPECT_GT(plain.seconds, 0.3);
    EXPECT_LT(plain.seconds, 0.65);
    // A quarter of the volume (the loud one is bent a little by the limiter near full scale).
    EXPECT_NEAR(high.peak / plain.peak, 0.25f, 0.05f);
    // Twice the pitch plays in half the time.
    EXPECT_NEAR(high.seconds / plain.seconds, 0.5, 0.12);
}

}  // namespace
