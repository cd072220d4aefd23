// Scene-facing drawing components: what scenes write into them and what game code reads back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/light.h"
#include "platform/graphics/material.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/graphics/render_settings.h"

namespace convoy {
namespace {

namespace fs = std::filesystem;

// Writes the text to a file of that name and returns its path. An existing file is overwritten, so
// cases can reuse one name in turn.
std::string WriteTemp(const std::string& name, const std::string& text) {
    // One folder per test process: ctest runs the cases side by side.
    fs::path dir = fs::temp_directory_path() / ("convoy_graphics_test_" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::path p = dir / name;
    // The stream is a temporary: it is flushed and closed at the end of this statement, before a
    // caller opens the path.
    std::ofstream(p, std::ios::trunc) << text;
    return p.string();
}

// Loads a one-object scene with the given components; returns the load error ("" when it loaded).
std::string LoadOne(Engine& engine, const std::string& components) {
    // The argument is the text of a JSON array. The object is always called A and tagged
    // MainCamera, which the tests rely on to find it and for Camera::main().
    std::string path =
        WriteTemp("scene.json",
                  R"({"name": "T", "objects": [{"name": "A", "tag": "MainCamera", "components": )" +
                      components + "}]}");
    std::string error;
    engine.scenes().LoadFileNow(path, &error);
    return error;
}

// A mask can be a whole number, a list of layer names, or everything except a list. Default is bit
// 0 and Radar bit 8, so the list of both gives 1 + 256 = 257, leaving out Radar gives ~256 = -257,
// and an empty list gives 0.
TEST(CameraFields, CullingMaskForms) {
    struct Case {
        const char* json;
        int bits;
    } ok[] = {
        {"-1", -1},
        {"256", 256},
        {R"(["Default", "Radar"])", 1 | (1 << 8)},
        {R"({"except": ["Radar"]})", ~(1 << 8)},
        {"[]", 0},
    };
    for (auto& c : ok) {
        // A new engine for each case, so that A is the camera just loaded and not one from the
        // case before.
        Engine engine;
        std::string e =
            LoadOne(engine, std::string(R"([{"type": "Camera", "fields": {"cullingMask": )") +
                                c.json + "}}]");
        ASSERT_EQ(e, "") << c.json;
        Camera* cam = GameObject::Find("A")->GetComponent<Camera>();
        EXPECT_EQ(cam->cullingMask.bits, c.bits) << c.json;
    }
    // A misspelt layer, a fraction, an unknown key and a bare name outside a list. Each must fail
    // with an error that names the field.
    const char* bad[] = {R"(["Radr"])", "1.5", R"({"only": ["Radar"]})", R"("Radar")"};
    for (const char* b : bad) {
        Engine engine;
        std::string e = LoadOne(
            engine, std::string(R"([{"type": "Camera", "fields": {"cullingMask": )") + b + "}}]");
        EXPECT_NE(e.find("cullingMask"), std::string::npos) << b << " -> " << e;
    }
}

TEST(CameraProjection, ViewportPointsAndOrder) {
    Engine engine;
    ASSERT_EQ(LoadOne(engine, R"([{"type": "Camera", "fields": {"fieldOfView": 90, "depth": 2}}])"),
              "");
    Camera* cam = GameObject::Find("A")->GetComponent<Camera>();
    cam->transform().SetPosition({0, 0, 0});
    // Viewport points run from 0 to 1 across the picture, with the distance in front of the camera
    // in z.
    Vector3 centre = cam->WorldToViewportPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 0.5f, 1e-4f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-4f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    // 90 degrees vertical: a point as high as it is far lies on the top edge; +X is to the right.
    EXPECT_NEAR(cam->WorldToViewportPoint({0, 10, 10}).y, 1.0f, 1e-4f);
    // Compared only with the middle, because how far right the point lands depends on the
    // picture's width-to-height ratio.
    EXPECT_GT(cam->WorldToViewportPoint({3, 0, 10}).x, 0.5f);
    // Turned to face +X, the same point is straight ahead.
    cam->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    Vector3 ahead = cam->WorldToViewportPoint({10, 0, 0});
    EXPECT_NEAR(ahead.x, 0.5f, 1e-4f);
    // A point behind the camera is told by its negative z; x and y alone would not show it.
    EXPECT_LT(cam->WorldToViewportPoint({-10, 0, 0}).z, 0.0f);

    // A second, lower-depth camera comes first; a disabled one is left out.
    GameObject* b = GameObject::Create("B");
    Camera* low = b->AddComponent<Camera>();
    // Below the loaded camera's depth of 2, so this one must come first although it was created
    // later.
    low->depth = -1;
    GameObject* c = GameObject::Create("C");
    Camera* off = c->AddComponent<Camera>();
    off->SetEnabled(false);
    auto all = Camera::allCameras();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], low);
    EXPECT_EQ(all[1], cam);
    // The main camera is the tagged one, not the first in drawing order: B has the lower depth but
    // was given no tag.
    EXPECT_EQ(Camera::main(), cam);
}

// Materials are shared by the whole process, not owned by an engine, so they are reset on both
// sides of each test.
class MaterialsTest : public ::testing::Test {
  protected:
    void SetUp() override { Materials::Reset(); }
    void TearDown() override { Materials::Reset(); }
};

TEST_F(MaterialsTest, SharedColourChangesEveryUserOwnCopyOnlyOne) {
    std::string error;
    ASSERT_TRUE(Materials::LoadFile(
        WriteTemp(
            "m.json",
            R"({"Paint": {"color": [1, 0, 0, 1], "texture": "Brick", "tiling": 1.5}, "Zone": {"color": [0, 1, 0, 0.4], "transparent": true, "unlit": true}})"),
        &error))
        << error;
    Engine engine;
    ASSERT_EQ(LoadOne(engine, R"([{"type": "MeshRenderer", "fields": {"material": "Paint"}},
                                 {"type": "MeshRenderer", "fields": {"material": "Paint", "mesh": "Sphere"}},
                                 {"type": "MeshRenderer", "fields": {"color": [0, 0, 1, 1], "unlit": true}}])"),
              "");
    auto rs = GameObject::Find("A")->GetComponents<MeshRenderer>();
    ASSERT_EQ(rs.size(), 3u);
    EXPECT_EQ(rs[1]->mesh, PrimitiveMesh::Sphere);
    EXPECT_EQ(rs[2]->sharedMaterial(), nullptr);
    EXPECT_EQ(rs[2]->Effective().color, Color(0, 0, 1, 1));
    EXPECT_TRUE(rs[2]->Effective().unlit);

    Materials::Get("Paint")->color = Color::yellow();
    EXPECT_EQ(rs[0]->Effective().color, Color::yellow());
    EXPECT_EQ(rs[1]->Effective().color, Color::yellow());
    rs[0]->SetColor(Color::black());
    EXPECT_EQ(rs[0]->Effective().color, Color::black());
    EXPECT_EQ(rs[1]->Effective().color, Color::yellow());
    EXPECT_EQ(Materials::Get("Paint")->color, Color::yellow());
    EXPECT_TRUE(Materials::Get("Zone")->transparent);
    EXPECT_EQ(Materials::Get("Paint")->texture, SurfaceTexture::Brick);
    EXPECT_EQ(Materials::Get("Paint")->tiling, 1.5f);
    EXPECT_EQ(Materials::Get("Zone")->texture, SurfaceTexture::None);
    // Redefining keeps the address renderers may hold.
    Material* before = Materials::Get("Zone");
    Material z;
    z.name = "Zone";
    EXPECT_EQ(Materials::Define(z), before);
    EXPECT_EQ(Materials::Get("Nope"), nullptr);
}

TEST_F(MaterialsTest, BadFilesNameTheEntry) {
    struct Case {
        const char* text;
        const char* where;
    } cases[] = {
        {R"({"Paint": {"colour": [1, 0, 0]}})", "/Paint/colour"},
        {R"({"Paint": {"color": "red"}})", "/Paint/color"},
        {R"({"Paint": {"texture": "Marble"}})", "/Paint/texture"},
        {R"({"Paint": {"texture": "Brick", "tiling": 0}})", "/Paint/tiling"},
        {R"({"Paint": 3})", "/Paint"},
        {R"([1, 2])", "m.json"},
        {R"({"Paint": {)", "m.json"},
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Materials::LoadFile(WriteTemp("m.json", c.text), &error)) << c.text;
        EXPECT_NE(error.find(c.where), std::string::npos) << c.text << " -> " << error;
        EXPECT_NE(error.find("m.json"), std::string::npos) << error;
    }
}

TEST(RenderSettingsTest, FogFactorByMode) {
    Engine engine;
    ASSERT_EQ(
        LoadOne(engine, R"([{"type": "RenderSettings", "fields": {"fog": true, "fogMode": "Linear",
                                   "fogStartDistance": 10, "fogEndDistance": 30}}])"),
        "");
    RenderSettings& r = RenderSettings::Active();
    EXPECT_EQ(&r, GameObject::Find("A")->GetComponent<RenderSettings>());
    // Linear fog is (distance - 10) / (30 - 10), kept between 0 and 1: 20 gives 0.5, while 5 and
    // 100 fall outside and give 0 and 1.
    EXPECT_FLOAT_EQ(r.FogFactor(5), 0.0f);
    EXPECT_FLOAT_EQ(r.FogFactor(20), 0.5f);
    EXPECT_FLOAT_EQ(r.FogFactor(100), 1.0f);
    r.fogMode = FogMode::Exponential;
    r.fogDensity = 0.1f;
    // Density times distance is 0.1 * 10 = 1, so the factor is 1 - 1/e, about 0.63. The linear
    // start and end play no part: by them it would be 0 here.
    EXPECT_NEAR(r.FogFactor(10), 1.0f - std::exp(-1.0f), 1e-5f);
    r.fog = false;
    // Switched off, the factor is 0 even at a distance where the exponential would be practically
    // 1.
    EXPECT_EQ(r.FogFactor(1000), 0.0f);
}

TEST(LightTest, MainIsTheBrightestEnabled) {
    Engine engine;
    ASSERT_EQ(LoadOne(engine, R"([{"type": "Light", "fields": {"intensity": 0.5}}])"), "");
    GameObject* sun = GameObject::Create("Sun");
    Light* bright = sun->AddComponent<Light>();
    bright->intensity = 2;
    // A pitch of 90 degrees turns forward from +Z to straight down, hence the direction's y of -1.
    sun->transform().SetRotation(Quaternion::Euler(90, 0, 0));
    EXPECT_EQ(Light::Main(), bright);
    EXPECT_NEAR(bright->direction().y, -1.0f, 1e-5f);
    bright->SetEnabled(false);
    // With the brightest one disabled, the choice falls to the dimmer light of 0.5 instead of to
    // none.
    EXPECT_EQ(Light::Main(), GameObject::Find("A")->GetComponent<Light>());
}

}  // namespace
}  // namespace convoy
