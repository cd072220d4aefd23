#include "platform/services/application.h"

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/core/debug.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/core/transcript.h"

namespace convoy {

namespace {
struct AppState {
    Application::Opener opener = Application::Opener::Record;
    std::string program = "xdg-open";
    std::vector<Application::Toast> toasts;
    int width = 1024, height = 576;
    bool fullScreen = true;
    void (*applyHook)(int, int, bool) = nullptr;
};
AppState& S() {
    static AppState s;
    return s;
}

// Toasts belong to a run: a new engine starts with none on screen.
class ApplicationSystem : public EngineSystem {
  public:
    ApplicationSystem() { S().toasts.clear(); }
};
[[maybe_unused]] const bool registered = [] {
    Engine::RegisterSystemFactory([] { return std::make_unique<ApplicationSystem>(); });
    return true;
}();

// Starts `program address` detached: a child forks the opener and exits at once, so the opener
// is adopted by init and never left as a zombie. The argument vector is built before forking;
// between fork and exec only async-signal-safe calls are made.
bool Spawn(const std::string& program, const std::string& address) {
    std::vector<char*> argv = {const_cast<char*>(program.c_str()),
                               const_cast<char*>(address.c_str()), nullptr};
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return false;
    pid_t child = fork();
    if (child < 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return false;
    }
    if (child == 0) {
        close(pipeFds[0]);
        pid_t grandchild = fork();
        if (grandchild == 0) {
            setsid();
            // The pipe's write end closes on a successful exec; on failure it reports errno.
            fcntl(pipeFds[1], F_SETFD, FD_CLOEXEC);
            execvp(argv[0], argv.data());
            int err = errno;
            ssize_t w = write(pipeFds[1], &err, sizeof err);
            (void)w;
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    close(pipeFds[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int execErr = 0;
    ssize_t n;
    while ((n = read(pipeFds[0], &execErr, sizeof execErr)) < 0 && errno == EINTR) {
    }
    close(pipeFds[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    if (n == ssize_t(sizeof execErr)) {
        Debug::LogError("OpenURL: cannot start " + program + ": " + std::strerror(execErr));
        return false;
    }
    return true;
}

// The game's own links are web pages (its store page among them) and the feedback mail; the
// opener would as readily open a local file or start another program for any other scheme.
// An address that starts with its scheme's letters never reads as one of the opener's options.
bool OpensScheme(const std::string& address) {
    size_t colon = address.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = address.substr(0, colon);
    for (char& ch : scheme) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return scheme == "https" || scheme == "http" || scheme == "mailto";
}

}  // namespace

void Application::SetOpener(Opener opener) {
    S().opener = opener;
}
Application::Opener Application::opener() {
    return S().opener;
}
void Application::SetOpenerProgram(std::string program) {
    S().program = std::move(program);
}
const std::string& Application::openerProgram() {
    return S().program;
}
bool Application::isHeadless() {
    return S().opener == Opener::Record;
}

bool Application::OpenURL(const std::string& address) {
    if (!OpensScheme(address)) {
        Debug::LogWarning("OpenURL: refused " + Transcript::Escape(address) +
                          ": only https, http and mailto addresses are opened");
        return false;
    }
    TranscriptEvent("url").Add("address", address).Emit();
    if (S().opener == Opener::Record) return true;
    return Spawn(S().program, address);
}

// Only raises a flag on the current engine, so the caller carries on running; without an engine
// just the transcript line is written.
void Application::Quit() {
    TranscriptEvent("quit").Emit();
    if (Engine* e = Engine::CurrentOrNull()) e->quitRequested = true;
}

void Application::ShowToast(const std::string& text) {
    TranscriptEvent("toast").Add("text", text).Emit();
    double now = Time::state().realtime.seconds();
    S().toasts.push_back({text, now, now + kToastSeconds});
}

std::vector<Application::Toast> Application::VisibleToasts() {
    double now = Time::state().realtime.seconds();
    auto& v = S().toasts;
    std::vector<Toast> out;
    std::vector<Toast> keep;
    for (auto& t : v) {
        // A toast from before a clock reset (a new engine) is dropped too.
        if (t.until <= now || t.shownAt > now) continue;
        keep.push_back(t);
    }
    v = keep;
    return keep;
}

std::string Application::platform() {
    return "Linux";
}
std::string Application::productName() {
    return "Convoy";
}
std::string Application::identifier() {
    return "games.convoy.transport";
}

// A size that is not positive is dropped whole, including its fullScreen flag. The state is stored
// before the hook runs, so a hook that reads Screen sees the new values.
void Screen::SetResolution(int width, int height, bool fullScreen) {
    if (width <= 0 || height <= 0) {
        Debug::LogWarning("Screen: ignored the resolution " + std::to_string(width) + " x " +
                          std::to_string(height));
        return;
    }
    S().width = width;
    S().height = height;
    S().fullScreen = fullScreen;
    if (S().applyHook) S().applyHook(width, height, fullScreen);
}
int Screen::width() {
    return S().width;
}
int Screen::height() {
    return S().height;
}
bool Screen::fullScreen() {
    return S().fullScreen;
}
void Screen::SetFullScreen(bool on) {
    SetResolution(S().width, S().height, on);
}
void Screen::SetApplyHook(void (*hook)(int, int, bool)) {
    S().applyHook = hook;
}
// Leaves the hook alone, so a window reporting its size from inside the hook does not trigger
// another request.
void Screen::SetCurrent(int width, int height, bool fullScreen) {
    S().width = width;
    S().height = height;
    S().fullScreen = fullScreen;
}

}  // namespace convoy
