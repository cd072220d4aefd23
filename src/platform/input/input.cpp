#include "platform/input/input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <set>
#include <vector>

#include "platform/core/debug.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"

namespace convoy {

namespace {
constexpr int kKeys = int(KeyCode::Count);

// Indexed by KeyCode, so the order must match the enum. A code added without a name here shifts
// later names or leaves a null at the end, which KeyFromName would dereference.
const char* const kNames[kKeys] = {
    "None",    "Escape",    "Return",     "Space",       "Backspace",
    "Tab",     "LeftShift", "RightShift", "LeftControl", "RightControl",
    "UpArrow", "DownArrow", "LeftArrow",  "RightArrow",  "A",
    "B",       "C",         "D",          "E",           "F",
    "G",       "H",         "I",          "J",           "K",
    "L",       "M",         "N",          "O",           "P",
    "Q",       "R",         "S",          "T",           "U",
    "V",       "W",         "X",          "Y",           "Z",
    "Alpha0",  "Alpha1",    "Alpha2",     "Alpha3",      "Alpha4",
    "Alpha5",  "Alpha6",    "Alpha7",     "Alpha8",      "Alpha9",
    "F1",      "F2",        "F3",         "F4",          "F5",
    "F6",      "F7",        "F8",         "F9",          "F10",
    "F11",     "F12",       "Mouse0",     "Mouse1",      "Mouse2",
};

struct State {
    std::array<bool, kKeys> held{}, down{}, up{}, tapped{};
    float horizontal = 0, vertical = 0;        // eased key axes
    float padHorizontal = 0, padVertical = 0;  // set from outside
    float lookX = 0, lookY = 0;                // the right stick, set from outside
    float mouseX = 0, mouseY = 0, mouseDx = 0, mouseDy = 0;
    // Names already logged. Button names are stored with a "button " prefix, so an axis and a
    // button of the same unknown name each get their own warning.
    std::set<std::string, std::less<>> warned;
};
State& S() {
    static State s;
    return s;
}
// Clamping keeps out-of-range codes inside the arrays: KeyCode::Count, for example, lands on
// Mouse2.
int Idx(KeyCode k) {
    return std::clamp(int(k), 0, kKeys - 1);
}

// Two keys for the same direction count once, and opposite directions held together cancel to 0.
float KeyAxis(KeyCode neg1, KeyCode neg2, KeyCode pos1, KeyCode pos2) {
    const State& s = S();
    float v = 0;
    if (s.held[Idx(pos1)] || s.held[Idx(pos2)]) v += 1;
    if (s.held[Idx(neg1)] || s.held[Idx(neg2)]) v -= 1;
    return v;
}
float RawHorizontal() {
    return KeyAxis(KeyCode::A, KeyCode::LeftArrow, KeyCode::D, KeyCode::RightArrow);
}
float RawVertical() {
    return KeyAxis(KeyCode::S, KeyCode::DownArrow, KeyCode::W, KeyCode::UpArrow);
}

// With dt 0.02 the step is 0.06, so going from 0 to 1 takes about a third of a second. Reversing
// from 0.8 towards -1 restarts at 0 and gives -0.06 in the same step.
float Ease(float current, float target, float dt) {
    if (target != 0 && current != 0 && (target > 0) != (current > 0))
        current = 0;  // snap on reversal
    return Mathf::MoveTowards(current, target, 3.0f * dt);
}

class InputSystem : public EngineSystem {
  public:
    InputSystem() { Input::Reset(); }
    // Unscaled time keeps the axes easing at the same rate whatever the game's time scale.
    void FrameEnd() override { Input::EndFrame(Time::unscaledDeltaTime()); }
    int Order() const override { return 1000; }  // after everything else that reads input
};
// The variable exists for its initialiser, which registers the factory during static
// initialisation.
[[maybe_unused]] const bool registered = [] {
    Engine::RegisterSystemFactory([] { return std::make_unique<InputSystem>(); });
    return true;
}();

bool UnknownAxis(std::string_view axis) {
    if (S().warned.insert(std::string(axis)).second)
        Debug::LogWarning("Input: no axis named \"" + std::string(axis) + "\"");
    return false;
}
}  // namespace

float Input::GetAxisRaw(std::string_view axis) {
    const State& s = S();
    if (axis == "Horizontal") return s.padHorizontal != 0 ? s.padHorizontal : RawHorizontal();
    if (axis == "Vertical") return s.padVertical != 0 ? s.padVertical : RawVertical();
    if (axis == "Mouse X") return s.mouseDx;
    if (axis == "Mouse Y") return s.mouseDy;
    if (axis == "Look X") return s.lookX;
    if (axis == "Look Y") return s.lookY;
    UnknownAxis(axis);
    return 0;
}

// Only the key axes have an eased value; the mouse axes and unknown names fall through to the raw
// reading, which also does the warning.
float Input::GetAxis(std::string_view axis) {
    const State& s = S();
    if (axis == "Horizontal") return s.padHorizontal != 0 ? s.padHorizontal : s.horizontal;
    if (axis == "Vertical") return s.padVertical != 0 ? s.padVertical : s.vertical;
    return GetAxisRaw(axis);
}

bool Input::GetKey(KeyCode key) {
    return key != KeyCode::None && S().held[Idx(key)];
}
bool Input::GetKeyDown(KeyCode key) {
    return key != KeyCode::None && S().down[Idx(key)];
}
bool Input::GetKeyUp(KeyCode key) {
    return key != KeyCode::None && S().up[Idx(key)];
}
bool Input::GetKey(std::string_view name) {
    return GetKey(KeyFromName(name));
}
bool Input::GetKeyDown(std::string_view name) {
    return GetKeyDown(KeyFromName(name));
}
bool Input::GetKeyUp(std::string_view name) {
    return GetKeyUp(KeyFromName(name));
}
// Index 0 is KeyCode::None, so the scan starts after it.
bool Input::anyKey() {
    return std::any_of(S().held.begin() + 1, S().held.end(), [](bool b) { return b; });
}
bool Input::anyKeyDown() {
    return std::any_of(S().down.begin() + 1, S().down.end(), [](bool b) { return b; });
}

namespace {
// The keys behind a virtual button; false (after one log line) for an unknown name.
bool ButtonKeys(std::string_view name, KeyCode (&keys)[2]) {
    struct B {
        const char* name;
        KeyCode a, b;
    };
    static const B kButtons[] = {{"Fire1", KeyCode::Mouse0, KeyCode::LeftControl},
                                 {"Fire2", KeyCode::Mouse1, KeyCode::RightControl},
                                 {"Jump", KeyCode::Space, KeyCode::None},
                                 {"Submit", KeyCode::Return, KeyCode::None},
                                 {"Cancel", KeyCode::Escape, KeyCode::None},
                                 {"View", KeyCode::C, KeyCode::None},
                                 {"Lights", KeyCode::L, KeyCode::None}};
    for (const B& b : kButtons)
        if (name == b.name) {
            keys[0] = b.a;
            keys[1] = b.b;
            return true;
        }
    if (S().warned.insert("button " + std::string(name)).second)
        Debug::LogWarning("Input: no button named \"" + std::string(name) + "\"");
    return false;
}
template <class F>
bool AnyOf(std::string_view name, F test) {
    KeyCode keys[2];
    return ButtonKeys(name, keys) && (test(keys[0]) || test(keys[1]));
}
}  // namespace

bool Input::GetButton(std::string_view n) {
    return AnyOf(n, [](KeyCode k) { return GetKey(k); });
}
bool Input::GetButtonDown(std::string_view n) {
    return AnyOf(n, [](KeyCode k) { return GetKeyDown(k); });
}
bool Input::GetButtonUp(std::string_view n) {
    return AnyOf(n, [](KeyCode k) { return GetKeyUp(k); });
}

Vector3 Input::mousePosition() {
    return {S().mouseX, S().mouseY, 0};
}
// Other button numbers become None, which reads false and which SetKey ignores.
static KeyCode MouseKey(int button) {
    return button == 0   ? KeyCode::Mouse0
           : button == 1 ? KeyCode::Mouse1
           : button == 2 ? KeyCode::Mouse2
                         : KeyCode::None;
}
bool Input::GetMouseButton(int b) {
    return GetKey(MouseKey(b));
}
bool Input::GetMouseButtonDown(int b) {
    return GetKeyDown(MouseKey(b));
}
bool Input::GetMouseButtonUp(int b) {
    return GetKeyUp(MouseKey(b));
}

void Input::SetKey(KeyCode key, bool isDown) {
    if (key == KeyCode::None) return;
    State& s = S();
    int i = Idx(key);
    // Repeated reports of the same state, such as keyboard auto-repeat, must not raise a new edge.
    // A press and release within one frame leaves both down and up set with held false.
    if (s.held[i] == isDown) return;
    s.held[i] = isDown;
    (isDown ? s.down : s.up)[i] = true;
    // An explicit release cancels a pending tap, otherwise EndFrame would report a second release
    // in the next frame.
    if (!isDown) s.tapped[i] = false;
}

// SetKey returns early for a key already held, so the down edge is set here as well. Such a key is
// still released by the coming EndFrame.
void Input::TapKey(KeyCode key) {
    if (key == KeyCode::None) return;
    SetKey(key, true);
    S().down[Idx(key)] = true;  // also when it was held already
    S().tapped[Idx(key)] = true;
}

KeyCode Input::KeyFromName(std::string_view name) {
    std::string n;
    // tolower is undefined for negative values, hence the cast to unsigned char.
    for (char c : name) n += char(std::tolower(static_cast<unsigned char>(c)));
    if (n == "back" || n == "esc") return KeyCode::Escape;
    if (n == "enter") return KeyCode::Return;
    if (n == "up") return KeyCode::UpArrow;
    if (n == "down") return KeyCode::DownArrow;
    if (n == "left") return KeyCode::LeftArrow;
    if (n == "right") return KeyCode::RightArrow;
    // Digits need their own rule because the table calls them Alpha0 to Alpha9: "7" gives Alpha0 +
    // 7.
    if (n.size() == 1 && n[0] >= '0' && n[0] <= '9')
        return KeyCode(int(KeyCode::Alpha0) + (n[0] - '0'));
    for (int i = 1; i < kKeys; ++i) {
        std::string k;
        for (const char* p = kNames[i]; *p; ++p)
            k += char(std::tolower(static_cast<unsigned char>(*p)));
        if (k == n) return KeyCode(i);
    }
    return KeyCode::None;
}

const char* Input::KeyName(KeyCode key) {
    return kNames[Idx(key)];
}

void Input::SetAxis(std::string_view axis, float value) {
    value = Mathf::Clamp(value, -1.0f, 1.0f);
    if (axis == "Horizontal")
        S().padHorizontal = value;
    else if (axis == "Vertical")
        S().padVertical = value;
    else if (axis == "Look X")
        S().lookX = value;
    else if (axis == "Look Y")
        S().lookY = value;
    else
        UnknownAxis(axis);
}

// Movement adds up over several calls in a frame: x going 10, 14, 20 leaves mouseDx at 10. The
// first call after Reset measures from 0, 0.
void Input::SetMousePosition(float x, float y) {
    State& s = S();
    s.mouseDx += x - s.mouseX;
    s.mouseDy += y - s.mouseY;
    s.mouseX = x;
    s.mouseY = y;
}
// Changes the movement only; the pointer position stays put.
void Input::AddMouseDelta(float dx, float dy) {
    S().mouseDx += dx;
    S().mouseDy += dy;
}
void Input::SetMouseButton(int button, bool isDown) {
    SetKey(MouseKey(button), isDown);
}

void Input::EndFrame(float dt) {
    State& s = S();
    // Easing runs before taps are released, so a tapped direction key still moves its axis by one
    // step.
    s.horizontal = Ease(s.horizontal, RawHorizontal(), dt);
    s.vertical = Ease(s.vertical, RawVertical(), dt);
    s.down.fill(false);
    s.up.fill(false);
    // This must follow the clearing of up, or the release edges set here would be wiped before
    // anything could read them.
    for (int i = 0; i < kKeys; ++i)
        if (s.tapped[i]) {
            s.tapped[i] = false;
            s.held[i] = false;
            s.up[i] = true;  // seen as released during the next frame
        }
    s.mouseDx = s.mouseDy = 0;
}

void Input::Reset() {
    State& s = S();
    // Moved out before the state is replaced, so a name already logged stays silent after a reset.
    auto warned = std::move(s.warned);
    s = State{};
    s.warned = std::move(warned);
}

}  // namespace convoy
