#pragma once
// The application around the game: web addresses, quitting, the screen, and toasts (short
// on-screen messages).
//
// OpenURL opens only https, http and mailto addresses (the game's own links); any other is
// refused with a warning in the log. An address it takes is recorded in the transcript as
// `url {address}`; headless that is all it does.
// The window front end switches the opener on (SetOpener(Opener::System)): the address is then
// handed to the desktop's opener program (xdg-open) as one argument of an argument vector — it
// never passes through a shell, so no character in it is ever interpreted.
#include <string>
#include <vector>

namespace convoy {

struct Application {
    enum class Opener { Record, System };
    static void SetOpener(Opener opener);
    static Opener opener();
    // The program started for addresses (default "xdg-open"), looked up on PATH.
    static void SetOpenerProgram(std::string program);
    static const std::string& openerProgram();

    // Opens a web or mail address. False when it could not be handed on (no https, http or
    // mailto scheme, or the opener could not be started).
    static bool OpenURL(const std::string& address);

    // Ends the run after this frame (transcript `quit {}`).
    static void Quit();

    // A short message shown over the game for a couple of seconds (transcript `toast {text}`).
    static void ShowToast(const std::string& text);
    struct Toast {
        std::string text;
        double shownAt = 0;  // real time
        double until = 0;    // real time it disappears
    };
    // The toasts on screen now (the window draws them), oldest first.
    static std::vector<Toast> VisibleToasts();
    static constexpr double kToastSeconds = 2.0;

    // What the game is running on, for feedback mails ("Linux").
    static std::string platform();
    static std::string productName();
    static std::string identifier();
    static bool isHeadless();
};

// The screen the game draws on. The game asks for a resolution at boot; the window applies it
// (it listens through SetApplyHook) and reports its real size back with SetCurrent.
struct Screen {
    static void SetResolution(int width, int height, bool fullScreen);
    static int width();
    static int height();
    static bool fullScreen();
    static void SetFullScreen(bool on);
    // Called with every request (the window resizes itself).
    static void SetApplyHook(void (*hook)(int width, int height, bool fullScreen));
    // The front end's actual size.
    static void SetCurrent(int width, int height, bool fullScreen);
};

}  // namespace convoy
