#include "app/window/window_app.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/sdl/sdl_audio_mixer.h"
#include "platform/core/debug.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/gui.h"
#include "platform/input/input.h"
#include "platform/render/gl.h"
#include "platform/render/overlays.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/ui_renderer.h"
#include "platform/services/application.h"
#include "platform/ui/on_screen_control.h"
#include "platform/vehicle/drive_keys.h"

namespace convoy {

namespace {

// Keys and pad as the drive controls read them.
DriveState ReadDrive(const Uint8* keys, SDL_GameController* pad) {
    DriveState d;
    d.up = keys[SDL_SCANCODE_W] || keys[SDL_SCANCODE_UP];
    d.down = keys[SDL_SCANCODE_S] || keys[SDL_SCANCODE_DOWN];
    d.left = keys[SDL_SCANCODE_A] || keys[SDL_SCANCODE_LEFT];
    d.right = keys[SDL_SCANCODE_D] || keys[SDL_SCANCODE_RIGHT];
    d.handbrake = keys[SDL_SCANCODE_SPACE];
    if (pad) {
        auto axis = [&](SDL_GameControllerAxis a) {
            float v = SDL_GameControllerGetAxis(pad, a) / 32767.0f;
            return std::fabs(v) < 0.15f ? 0.0f : std::clamp(v, -1.0f, 1.0f);
        };
        d.padSteer = axis(SDL_CONTROLLER_AXIS_LEFTX);
        d.padAccelerator = axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
        d.padBrake = axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
        d.padHandbrake = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_A);
    }
    return d;
}

KeyCode KeyFor(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return KeyCode(int(KeyCode::A) + (sc - SDL_SCANCODE_A));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return KeyCode(int(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return KeyCode(int(KeyCode::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
        case SDL_SCANCODE_0:
            return KeyCode::Alpha0;
        case SDL_SCANCODE_ESCAPE:
            return KeyCode::Escape;
        case SDL_SCANCODE_AC_BACK:
            return KeyCode::Escape;
        case SDL_SCANCODE_RETURN:
            return KeyCode::Return;
        case SDL_SCANCODE_KP_ENTER:
            return KeyCode::Return;
        case SDL_SCANCODE_SPACE:
            return KeyCode::Space;
        case SDL_SCANCODE_BACKSPACE:
            return KeyCode::Backspace;
        case SDL_SCANCODE_TAB:
            return KeyCode::Tab;
        case SDL_SCANCODE_LSHIFT:
            return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return KeyCode::RightShift;
        case SDL_SCANCODE_LCTRL:
            return KeyCode::LeftControl;
        case SDL_SCANCODE_RCTRL:
            return KeyCode::RightControl;
        case SDL_SCANCODE_UP:
            return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN:
            return KeyCode::DownArrow;
        case SDL_SCANCODE_LEFT:
            return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT:
            return KeyCode::RightArrow;
        default:
            return KeyCode::None;
    }
}

bool SavePng(const std::string& path, int w, int h) {
    std::vector<unsigned char> px(size_t(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // Rows come bottom first; PNG wants the top first. Opaque, whatever alpha the UI left.
    std::vector<unsigned char> flipped(px.size());
    for (int y = 0; y < h; ++y)
        std::copy_n(&px[size_t(h - 1 - y) * w * 4], size_t(w) * 4, &flipped[size_t(y) * w * 4]);
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    return stbi_write_png(path.c_str(), w, h, 4, flipped.data(), w * 4) != 0;
}

// The game's screen requests (Screen::SetResolution) resize the window; --windowed keeps it a
// window.
SDL_Window* gWindow = nullptr;
bool gForceWindowed = false;
void ApplyScreen(int width, int height, bool fullScreen) {
    if (!gWindow) return;
    bool full = fullScreen && !gForceWindowed;
    if (!full) {
        SDL_SetWindowFullscreen(gWindow, 0);
        if (width >= 64 && height >= 64) SDL_SetWindowSize(gWindow, width, height);
        return;
    }
    SDL_DisplayMode want{SDL_PIXELFORMAT_UNKNOWN, width, height, 0, nullptr}, got;
    if (width >= 64 && height >= 64 && SDL_GetClosestDisplayMode(0, &want, &got))
        SDL_SetWindowDisplayMode(gWindow, &got);
    if (width >= 64 && height >= 64) SDL_SetWindowSize(gWindow, width, height);
    if (SDL_SetWindowFullscreen(gWindow, SDL_WINDOW_FULLSCREEN) != 0)
        SDL_SetWindowFullscreen(gWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = size_t(std::ceil(q * double(v.size()))) - 1;
    return v[std::min(i, v.size() - 1)];
}

}  // namespace

int RunWindow(const RunOptions& run, const WindowOptions& wo, const std::string& exePath) {
    Debug::SetEcho(true);
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        std::cerr << "convoy: cannot open a window: " << SDL_GetError() << "\n";
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags =
        SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // Full screen from the start (the game's screen setting), so that the GL buffers are made at
    // the final size: at 1024 x 576 when the display can switch to it, else at the desktop's size.
    SDL_Window* window = nullptr;
    for (Uint32 mode : {wo.windowed ? 0u : Uint32(SDL_WINDOW_FULLSCREEN),
                        wo.windowed ? 0u : Uint32(SDL_WINDOW_FULLSCREEN_DESKTOP), 0u}) {
        window = SDL_CreateWindow("Convoy", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  wo.width, wo.height, flags | mode);
        if (window) break;
    }
    if (!window) {
        std::cerr << "convoy: cannot open a window: " << SDL_GetError() << "\n";
        SDL_Quit();
        return 1;
    }
    gWindow = window;
    gForceWindowed = wo.windowed;
    Screen::SetApplyHook(&ApplyScreen);
    Application::SetOpener(Application::Opener::System);
    SDL_GLContext gl = SDL_GL_CreateContext(window);
    if (!gl) {
        std::cerr << "convoy: no OpenGL 3.3 context: " << SDL_GetError() << "\n";
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    SDL_GL_MakeCurrent(window, gl);
    const bool timed = !wo.screenshot.empty() || wo.benchFrames > 0;
    SDL_GL_SetSwapInterval(timed ? 0 : 1);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    UiRenderer ui;
    ui.LoadFonts();
    Overlays overlays(ui);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    SceneRenderer scene;
    std::string error;
    int code = 0;
    if (!scene.Init(&error)) {
        std::cerr << "convoy: " << error << "\n";
        code = 1;
    }
    GUI::SetBackend(&ui);

    {
        // No sound hardware or sound server: stay silent without asking the sound library.
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        bool soundThere =
            std::getenv("SDL_AUDIODRIVER") || std::filesystem::exists("/dev/snd") ||
            (runtime && (std::filesystem::exists(std::string(runtime) + "/pulse/native") ||
                         std::filesystem::exists(std::string(runtime) + "/pipewire-0")));
        std::string audioError = "no sound device";
        if (auto mixer = soundThere ? OpenSdlAudioMixer(&audioError) : nullptr)
            SetAudioMixer(std::move(mixer));
        else
            Debug::Log("no sound: " + audioError);
        Engine engine;
        std::string loadError;
        bool started = code == 0 && StartRun(run, exePath, engine, &loadError);
        if (!started && code == 0) std::cerr << "convoy: " << loadError << "\n";
        std::vector<std::unique_ptr<SimExtension>> extensions;
        if (started) {
            if (!MakeExtensions(run, &extensions, &loadError))
                started = false;
            else
                for (auto& x : extensions)
                    if (started && !x->Start(&loadError)) started = false;
            if (!started) std::cerr << "convoy: " << loadError << "\n";
        }

        int fbW = wo.width, fbH = wo.height;
        int lastW = 0, lastH = 0;
        auto beginImGui = [&] {
            SDL_GL_GetDrawableSize(window, &fbW, &fbH);
            if (fbW != lastW || fbH != lastH) {
                // A new window size: have the GL driver take up the new size of its buffers.
                SDL_GL_MakeCurrent(window, gl);
                lastW = fbW;
                lastH = fbH;
            }
            Camera::SetScreenSize(fbW, fbH);
            Screen::SetCurrent(fbW, fbH, (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0);
            ui.SetWindowSize(fbW, fbH);
            io.DisplaySize = ImVec2(float(fbW), float(fbH));
            io.DisplayFramebufferScale = ImVec2(1, 1);
            ImGui_ImplOpenGL3_NewFrame();
            ImGui::NewFrame();
        };
        auto endImGui = [&] {
            ImGui::Render();
            glViewport(0, 0, fbW, fbH);
            ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        };
        std::string shownError = started ? std::string() : loadError;
        // With --bench-frames each part of the frame is timed (GL finished before the clock reads).
        using Clock = std::chrono::steady_clock;
        auto ms = [](Clock::time_point a, Clock::time_point b) {
            return std::chrono::duration<double, std::milli>(b - a).count();
        };
        double sceneMs = 0, uiMs = 0, drawMs = 0, swapMs = 0;
        engine.drawHook = [&] {
            auto t0 = Clock::now();
            beginImGui();
            scene.Render(fbW, fbH);
            if (wo.benchFrames > 0) glFinish();
            auto t1 = Clock::now();
            ui.Draw(scene);
            GUI::ResetStyle();
            engine.CallOnGUI();
            overlays.Draw();
            endImGui();
            if (wo.benchFrames > 0) glFinish();
            auto t2 = Clock::now();
            sceneMs = ms(t0, t1);
            uiMs = ms(t1, t2);
            drawMs = ms(t0, t2);
        };

        DriveKeys drive;
        SDL_GameController* pad = nullptr;
        PointerInput pointer;
        std::vector<double> frameTimes, parts[4];
        constexpr int kWarmUpFrames = 10;
        int benchSeen = 0;
        SteadyFrames steps(run.fps);
        const int64_t maxFrames = int64_t(run.seconds * run.fps + 0.5);
        const auto runStart = std::chrono::steady_clock::now();
        // Real time shown to the game so far: each frame takes the clock's reading since the
        // start, so that rounding to the tick never adds up.
        Ticks clockShown;
        bool shotTaken = false;
        bool quit = false;
        for (int64_t frame = 0; !quit; ++frame) {
            auto frameStart = std::chrono::steady_clock::now();
            pointer.pressed = pointer.released = false;
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                switch (e.type) {
                    case SDL_QUIT:
                        quit = true;
                        break;
                    case SDL_KEYDOWN:
                    case SDL_KEYUP: {
                        if (e.key.repeat) break;
                        KeyCode k = KeyFor(e.key.keysym.scancode);
                        if (k != KeyCode::None) Input::SetKey(k, e.type == SDL_KEYDOWN);
                        break;
                    }
                    case SDL_CONTROLLERBUTTONDOWN:
                    case SDL_CONTROLLERBUTTONUP:
                        // The pad's B (or Back) is the device back key.
                        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B ||
                            e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK)
                            Input::SetKey(KeyCode::Escape, e.type == SDL_CONTROLLERBUTTONDOWN);
                        break;
                    case SDL_MOUSEMOTION: {
                        int ww, wh;
                        SDL_GetWindowSize(window, &ww, &wh);
                        pointer.x = float(e.motion.x) * float(fbW) / float(std::max(1, ww));
                        pointer.y = float(e.motion.y) * float(fbH) / float(std::max(1, wh));
                        break;
                    }
                    case SDL_MOUSEBUTTONDOWN:
                    case SDL_MOUSEBUTTONUP: {
                        if (e.button.button != SDL_BUTTON_LEFT) break;
                        int ww, wh;
                        SDL_GetWindowSize(window, &ww, &wh);
                        pointer.x = float(e.button.x) * float(fbW) / float(std::max(1, ww));
                        pointer.y = float(e.button.y) * float(fbH) / float(std::max(1, wh));
                        bool down = e.type == SDL_MOUSEBUTTONDOWN;
                        if (down && !pointer.down) pointer.pressed = true;
                        if (!down && pointer.down) pointer.released = true;
                        pointer.down = down;
                        Input::SetMouseButton(0, down);
                        break;
                    }
                    case SDL_CONTROLLERDEVICEADDED:
                        if (!pad) pad = SDL_GameControllerOpen(e.cdevice.which);
                        break;
                    case SDL_CONTROLLERDEVICEREMOVED:
                        if (pad && e.cdevice.which ==
                                       SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))) {
                            SDL_GameControllerClose(pad);
                            pad = nullptr;
                        }
                        break;
                    default:
                        break;
                }
            }
            if (quit) break;

            if (!shownError.empty()) {
                // Nothing runs; the window says why until it is closed.
                beginImGui();
                glViewport(0, 0, fbW, fbH);
                glClearColor(0, 0, 0, 1);
                glClear(GL_COLOR_BUFFER_BIT);
                ui.DrawMessage("The game could not start", shownError);
                endImGui();
                code = 1;
                if (!wo.screenshot.empty()) {
                    SavePng(wo.screenshot, fbW, fbH);
                    break;
                }
                if (wo.benchFrames > 0) break;
                SDL_GL_SwapWindow(window);
                SDL_Delay(30);
                continue;
            }

            {
                // The pointer in reference pixels, y up, for game code that reads it.
                float sc = ui.scale() > 0 ? ui.scale() : 1.0f;
                float rx = (pointer.x - (fbW - 1024.0f * sc) * 0.5f) / sc,
                      ry = (pointer.y - (fbH - 576.0f * sc) * 0.5f) / sc;
                Input::SetMousePosition(rx, 576.0f - ry);
            }
            if (pad) {
                float sx = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f;
                float sy = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY) / 32767.0f;
                Input::SetAxis("Horizontal", std::fabs(sx) < 0.15f ? 0.0f : sx);
                Input::SetAxis("Vertical", std::fabs(sy) < 0.15f ? 0.0f : -sy);
            }
            drive.Apply(ReadDrive(SDL_GetKeyboardState(nullptr), pad));
            // A full-screen ad takes the pointer; the UI below sees it go nowhere.
            if (overlays.HandlePointer(pointer))
                ui.HandlePointer(PointerInput{-1, -1, false, false, pointer.released});
            else
                ui.HandlePointer(pointer);

            Ticks dt;
            if (timed) {
                dt = steps.Next();
            } else {
                const Ticks clock = Ticks::Seconds(
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart)
                        .count());
                dt = clock - clockShown;
                clockShown = clock;
            }
            for (auto& x : extensions) x->BeforeFrame();
            engine.Frame(dt);
            for (auto& x : extensions) x->AfterFrame();
            if (!engine.fatalError.empty()) {
                std::cerr << "convoy: " << engine.fatalError << "\n";
                shownError = engine.fatalError;
                continue;
            }
            for (auto& x : extensions)
                if (shownError.empty() && !x->Error().empty()) shownError = x->Error();

            const Ticks now = wo.atRealtime ? Time::state().realtime : Time::state().time;
            if (!wo.screenshot.empty() && now >= Ticks::Seconds(wo.at)) {
                if (!SavePng(wo.screenshot, fbW, fbH)) {
                    std::cerr << "convoy: cannot write " << wo.screenshot << "\n";
                    code = 1;
                }
                shotTaken = true;
                break;
            }
            auto swapStart = Clock::now();
            SDL_GL_SwapWindow(window);
            swapMs = ms(swapStart, Clock::now());
            if (wo.benchFrames > 0) {
                // The first frames compile shaders and fill caches: warm-up, not counted.
                if (++benchSeen > kWarmUpFrames) {
                    double total = ms(frameStart, Clock::now());
                    frameTimes.push_back(total);
                    parts[0].push_back(total - drawMs - swapMs);
                    parts[1].push_back(sceneMs);
                    parts[2].push_back(uiMs);
                    parts[3].push_back(swapMs);
                }
                if (int(frameTimes.size()) >= wo.benchFrames) break;
            }
            if (engine.quitRequested) break;
            if (timed && frame + 1 >= maxFrames) break;
            if (!timed && wo.wallSeconds > 0 && ms(runStart, Clock::now()) >= wo.wallSeconds * 1000)
                break;
        }
        if (!wo.screenshot.empty() && !shotTaken && code == 0) {
            std::cerr << "convoy: " << (wo.atRealtime ? "real" : "game") << " time " << wo.at
                      << " s was never reached\n";
            code = 3;
        }
        if (wo.benchFrames > 0 && !frameTimes.empty()) {
            double median = Percentile(frameTimes, 0.5), p99 = Percentile(frameTimes, 0.99);
            double mean = 0;
            for (double t : frameTimes) mean += t;
            mean /= double(frameTimes.size());
            std::printf(
                "frames %zu (after %d warm-up)  size %dx%d  median %.2f ms  p99 %.2f ms  mean %.2f "
                "ms  (%.1f fps)\n",
                frameTimes.size(), kWarmUpFrames, fbW, fbH, median, p99, mean, 1000.0 / mean);
            std::printf(
                "median per part: game %.2f ms  3D %.2f ms  UI %.2f ms  swap %.2f ms  (draw calls "
                "%d, cameras %d)\n",
                Percentile(parts[0], 0.5), Percentile(parts[1], 0.5), Percentile(parts[2], 0.5),
                Percentile(parts[3], 0.5), scene.stats().drawCalls, scene.stats().cameras);
        }
        engine.ApplicationQuit();
        engine.drawHook = nullptr;
        if (pad) SDL_GameControllerClose(pad);
        SetAudioMixer(nullptr);
    }

    GUI::SetBackend(nullptr);
    Screen::SetApplyHook(nullptr);
    gWindow = nullptr;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext();
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return code;
}

}  // namespace convoy
