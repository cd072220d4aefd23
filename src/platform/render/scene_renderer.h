#pragma once
// Draws the 3D world: every enabled camera in order of depth, each drawing the active mesh
// renderers whose layer is in its culling mask, lit by the main directional light, over the sky,
// with the scene's fog. Cameras with a target texture draw into an offscreen texture of that
// name, which the UI can show.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace convoy {

class Camera;

class SceneRenderer {
  public:
    SceneRenderer();
    ~SceneRenderer();
    // Needs a current GL context. False with a message when the shaders do not build.
    bool Init(std::string* error);
    // Draws every camera. The window's framebuffer is `width` x `height` pixels.
    void Render(int width, int height);
    // The GL texture a camera drew into this frame (0 when none has that name).
    uint32_t Texture(const std::string& name) const;

    struct Stats {
        int cameras = 0;
        int drawCalls = 0;
        int triangles = 0;  // sent to be drawn, in every pass
    };
    const Stats& stats() const { return stats_; }

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Stats stats_;
};

}  // namespace convoy
