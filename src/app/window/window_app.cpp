#include "app/window/window_app.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/window/frame_bench.h"
#include "app/window/key_bindings.h"
#include "app/window/screenshot.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/sdl/sdl_audio_mixer.h"
#include "platform/core/debug.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/gui.h"
#include "platform/render/gl.h"
#include "platform/render/overlays.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/ui_renderer.h"
#include "platform/services/application.h"
#include "platform/shooter_kit/combat_controls.h"
#include "platform/shooter_kit/fps_player.h"
#include "platform/ui/ui_layout.h"

namespace convoy {

namespace {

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

// Software GL starts a raster thread for every core it may use. The game's own thread, which
// works out every corner of every shape, and the display server then share cores with them, and a
// frame waits for the slowest: on 15 cores the window's slowest frames came out about 1 ms sooner
// with 13 raster threads than with 15 (12 or 11 did no better than 13). So where there are more
// than four cores, two are left to the game and the display, unless the player chose a number.
// A hardware driver does not read the setting.
void LeaveCoresToTheGame() {
    if (std::getenv("LP_NUM_THREADS")) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return;
    const int cores = CPU_COUNT(&set);
    if (cores > 4) setenv("LP_NUM_THREADS", std::to_string(cores - 2).c_str(), 0);
}

}  // namespace

int RunWindow(const RunOptions& run, const WindowOptions& wo, const std::string& exePath) {
    // The transcript opens first: a path it cannot write is a usage error, before any window.
    GameRun game(ProgramName(FrontEnd::Window), run);
    if (!game.ok()) return game.exitCode();
    Debug::SetEcho(true);
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    LeaveCoresToTheGame();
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
    std::string shownError;  // a fault the window shows until it is closed
    int code = 0;
    if (!scene.Init(&shownError)) {
        std::cerr << "convoy: " << shownError << "\n";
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
        bool quit = false;
        if (code == 0 && !game.Start(engine, exePath)) {
            // A usage error ends the run at once; a load fault is shown in the window.
            if (game.exitCode() == kExitUsage)
                quit = true;
            else
                shownError = game.error();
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
        // With --bench-frames each part of the frame is timed (GL finished before the clock reads).
        using Clock = std::chrono::steady_clock;
        auto ms = [](Clock::time_point a, Clock::time_point b) {
            return std::chrono::duration<double, std::milli>(b - a).count();
        };
        FrameBench bench(wo.benchFrames);
        double sceneMs = 0, uiMs = 0, drawMs = 0, swapMs = 0;
        engine.drawHook = [&] {
            auto t0 = Clock::now();
            beginImGui();
            scene.Render(fbW, fbH);
            if (bench.on()) glFinish();
            auto t1 = Clock::now();
            ui.Draw(scene);
            GUI::ResetStyle();
            engine.CallOnGUI();
            overlays.Draw();
            endImGui();
            if (bench.on()) glFinish();
            auto t2 = Clock::now();
            sceneMs = ms(t0, t1);
            uiMs = ms(t1, t2);
            drawMs = ms(t0, t2);
        };

        DriveKeys drive;
        FootKeys foot;
        SDL_GameController* pad = nullptr;
        PointerInput pointer;
        // On foot the mouse looks: the window captures it while the game wants it (an on-foot
        // player alive, the game running), until Escape lets it go; a click on the game's view
        // (not on a control; the touch look pad counts as the view) captures it again.
        bool mouseLooks = false, mouseLetGo = false;
        Vector2 mouseMove;
        int wheel = 0;
        SteadyFrames steps(run.fps);
        const int64_t maxFrames = FrameBound(run.seconds, run.fps);
        const auto runStart = Clock::now();
        // Real time shown to the game so far: each frame takes the clock's reading since the
        // start, so that rounding to the tick never adds up.
        Ticks clockShown;
        bool shotTaken = false;
        // --at by game time: when the game's clock last moved, in real time (a frozen game never
        // gets there).
        const bool byGameTime = !wo.screenshot.empty() && !wo.atRealtime;
        Ticks clockMovedAt, lastGameTime;
        bool frozen = false;
        for (int64_t frame = 0; !quit; ++frame) {
            auto frameStart = Clock::now();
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
                        if (k == KeyCode::Escape && e.type == SDL_KEYDOWN) mouseLetGo = true;
                        if (k != KeyCode::None) Input::SetKey(k, e.type == SDL_KEYDOWN);
                        break;
                    }
                    case SDL_CONTROLLERBUTTONDOWN:
                    case SDL_CONTROLLERBUTTONUP: {
                        KeyCode k = KeyForPadButton(e.cbutton.button);
                        if (k != KeyCode::None)
                            Input::SetKey(k, e.type == SDL_CONTROLLERBUTTONDOWN);
                        break;
                    }
                    case SDL_MOUSEMOTION: {
                        if (mouseLooks) {
                            mouseMove.x += float(e.motion.xrel);
                            mouseMove.y += float(e.motion.yrel);
                            break;
                        }
                        int ww, wh;
                        SDL_GetWindowSize(window, &ww, &wh);
                        pointer.x = float(e.motion.x) * float(fbW) / float(std::max(1, ww));
                        pointer.y = float(e.motion.y) * float(fbH) / float(std::max(1, wh));
                        break;
                    }
                    case SDL_MOUSEBUTTONDOWN:
                    case SDL_MOUSEBUTTONUP: {
                        if (e.button.button != SDL_BUTTON_LEFT || mouseLooks) break;
                        int ww, wh;
                        SDL_GetWindowSize(window, &ww, &wh);
                        pointer.x = float(e.button.x) * float(fbW) / float(std::max(1, ww));
                        pointer.y = float(e.button.y) * float(fbH) / float(std::max(1, wh));
                        bool down = e.type == SDL_MOUSEBUTTONDOWN;
                        if (down && mouseLetGo && FPSPlayer::WantsMouseLook()) {
                            // A click on the view, not on a control, takes the mouse back.
                            float sc = ui.scale() > 0 ? ui.scale() : 1.0f;
                            UILayout layout;
                            layout.Build();
                            Vector2 at{(pointer.x - (fbW - 1024.0f * sc) * 0.5f) / sc,
                                       (pointer.y - (fbH - 576.0f * sc) * 0.5f) / sc};
                            const UIHit* top = layout.TopAt(at);
                            auto* under =
                                top ? dynamic_cast<GameObject*>(Object::Resolve(top->object))
                                    : nullptr;
                            auto* look = under ? under->GetComponent<FPSStick>() : nullptr;
                            if (!top || (look && look->kind == StickKind::Look)) {
                                mouseLetGo = false;
                                break;
                            }
                        }
                        if (down && !pointer.down) pointer.pressed = true;
                        if (!down && pointer.down) pointer.released = true;
                        pointer.down = down;
                        Input::SetMouseButton(0, down);
                        break;
                    }
                    case SDL_MOUSEWHEEL:
                        wheel += e.wheel.y;
                        break;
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
            const bool pastWallBound =
                wo.wallSeconds > 0 && ms(runStart, Clock::now()) >= wo.wallSeconds * 1000;

            if (!shownError.empty()) {
                // Nothing runs; the window says why until it is closed (or --seconds ends it).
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
                if (bench.on() || pastWallBound) break;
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
                float lx = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX) / 32767.0f;
                float ly = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY) / 32767.0f;
                Input::SetAxis("Look X", std::fabs(lx) < 0.15f ? 0.0f : lx);
                Input::SetAxis("Look Y", std::fabs(ly) < 0.15f ? 0.0f : -ly);
            }
            {
                const bool look = FPSPlayer::WantsMouseLook() && !mouseLetGo &&
                                  (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS);
                if (look != mouseLooks) {
                    SDL_SetRelativeMouseMode(look ? SDL_TRUE : SDL_FALSE);
                    mouseLooks = look;
                    mouseMove = {};
                }
                if (!FPSPlayer::WantsMouseLook()) mouseLetGo = false;
            }
            // The keys drive whichever the player has now: on foot the player, else the vehicle.
            if (FPSPlayer::Active()) {
                const Uint32 buttons = mouseLooks ? SDL_GetMouseState(nullptr, nullptr) : 0;
                foot.Apply(ReadFoot(SDL_GetKeyboardState(nullptr), buttons, mouseMove, wheel, pad));
            } else {
                drive.Apply(ReadDrive(SDL_GetKeyboardState(nullptr), pad));
            }
            mouseMove = {};
            wheel = 0;
            // A full-screen ad takes the pointer; the UI below sees it go nowhere.
            if (overlays.HandlePointer(pointer))
                ui.HandlePointer(PointerInput{-1, -1, false, false, pointer.released});
            else
                ui.HandlePointer(pointer);

            Ticks dt;
            if (timed) {
                dt = steps.Next();
            } else {
                const Ticks clock =
                    Ticks::Seconds(std::chrono::duration<double>(Clock::now() - runStart).count());
                dt = clock - clockShown;
                clockShown = clock;
            }
            game.BeforeFrame();
            engine.Frame(dt);
            game.AfterFrame(engine);
            if (!game.error().empty()) {
                // Said on stderr already; the window shows it until it is closed.
                shownError = game.error();
                continue;
            }

            const Time::State& clock = Time::state();
            const Ticks now = wo.atRealtime ? clock.realtime : clock.time;
            if (!wo.screenshot.empty() && now >= Ticks::Seconds(wo.at)) {
                if (!SavePng(wo.screenshot, fbW, fbH)) {
                    std::cerr << "convoy: cannot write " << wo.screenshot << "\n";
                    code = 1;
                }
                shotTaken = true;
                break;
            }
            if (byGameTime) {
                if (clock.time != lastGameTime) {
                    lastGameTime = clock.time;
                    clockMovedAt = clock.realtime;
                } else if (clock.realtime - clockMovedAt >= Ticks::Seconds(kFrozenSeconds)) {
                    frozen = true;
                    break;
                }
            }
            auto swapStart = Clock::now();
            SDL_GL_SwapWindow(window);
            swapMs = ms(swapStart, Clock::now());
            if (bench.on()) {
                double total = ms(frameStart, Clock::now());
                bench.Add(total, total - drawMs - swapMs, sceneMs, uiMs, swapMs);
                if (bench.done()) break;
            }
            if (game.done()) break;
            if (timed && frame + 1 >= maxFrames) break;
            if (!timed && pastWallBound) break;
        }
        // The screenshot or the timed frames were what the run was for: once they are done the
        // run ended normally, whatever --until or the script still waited for.
        int runCode = game.Finish(engine, shotTaken || bench.done());
        if (code == 0) code = runCode;
        if (!wo.screenshot.empty() && !shotTaken && code != kExitFault &&
            game.exitCode() != kExitUsage) {
            if (frozen)
                std::cerr << "convoy: --at " << wo.at << ": game time stood still at "
                          << lastGameTime.seconds() << " s for " << kFrozenSeconds
                          << " s of real time (the game is paused or waits at a dialog), so it "
                             "never gets there; --at-realtime takes a screenshot by real time\n";
            else
                std::cerr << "convoy: " << (wo.atRealtime ? "--at-realtime " : "--at ") << wo.at
                          << ": " << (wo.atRealtime ? "real" : "game") << " time " << wo.at
                          << " s was never reached\n";
            code = kExitUnfinished;
        }
        if (std::string report = bench.Report(fbW, fbH, scene.stats().drawCalls,
                                              scene.stats().triangles, scene.stats().cameras);
            !report.empty())
            std::fputs(report.c_str(), stdout);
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
