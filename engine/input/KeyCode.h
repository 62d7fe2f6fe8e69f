// Keyboard keys and mouse buttons as the game names them. Keys are physical
// positions (W/A/S/D stay under the left hand on any layout); Escape is also
// the phone's back key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// One list drives the enumeration and its name table, so they cannot drift apart.
#define HC_KEY_CODES(KEY)                                                                           \
    KEY(None)                                                                                       \
    KEY(A) KEY(B) KEY(C) KEY(D) KEY(E) KEY(F) KEY(G) KEY(H) KEY(I) KEY(J) KEY(K) KEY(L) KEY(M)      \
    KEY(N) KEY(O) KEY(P) KEY(Q) KEY(R) KEY(S) KEY(T) KEY(U) KEY(V) KEY(W) KEY(X) KEY(Y) KEY(Z)      \
    KEY(Alpha0) KEY(Alpha1) KEY(Alpha2) KEY(Alpha3) KEY(Alpha4)                                     \
    KEY(Alpha5) KEY(Alpha6) KEY(Alpha7) KEY(Alpha8) KEY(Alpha9)                                     \
    KEY(Keypad0) KEY(Keypad1) KEY(Keypad2) KEY(Keypad3) KEY(Keypad4)                                \
    KEY(Keypad5) KEY(Keypad6) KEY(Keypad7) KEY(Keypad8) KEY(Keypad9)                                \
    KEY(KeypadPeriod) KEY(KeypadEnter) KEY(KeypadPlus) KEY(KeypadMinus)                             \
    KEY(KeypadMultiply) KEY(KeypadDivide)                                                           \
    KEY(UpArrow) KEY(DownArrow) KEY(LeftArrow) KEY(RightArrow)                                      \
    KEY(Space) KEY(Escape) KEY(Return) KEY(Tab) KEY(Backspace) KEY(Delete) KEY(Insert)              \
    KEY(Home) KEY(End) KEY(PageUp) KEY(PageDown)                                                    \
    KEY(LeftShift) KEY(RightShift) KEY(LeftControl) KEY(RightControl) KEY(LeftAlt) KEY(RightAlt)    \
    KEY(CapsLock)                                                                                   \
    KEY(F1) KEY(F2) KEY(F3) KEY(F4) KEY(F5) KEY(F6) KEY(F7) KEY(F8) KEY(F9) KEY(F10) KEY(F11) KEY(F12)\
    KEY(Comma) KEY(Period) KEY(Minus) KEY(Equals) KEY(Slash) KEY(Backslash) KEY(Semicolon) KEY(Quote)\
    KEY(LeftBracket) KEY(RightBracket) KEY(BackQuote)

enum class KeyCode : uint16_t {
#define HC_KEY_ENUM(name) name,
    HC_KEY_CODES(HC_KEY_ENUM)
#undef HC_KEY_ENUM
};

inline constexpr size_t kKeyCodeCount = 0
#define HC_KEY_COUNT(name) +1
    HC_KEY_CODES(HC_KEY_COUNT)
#undef HC_KEY_COUNT
    ;

// Mouse buttons by their conventional numbers (GetMouseButton(0) is the left).
enum class MouseButton : int { Left = 0, Right = 1, Middle = 2, X1 = 3, X2 = 4 };
inline constexpr int kMouseButtonCount = 5;

// "A", "Alpha1", "Escape"...; "None" for values outside the list.
std::string_view KeyCodeName(KeyCode key);
// The key of that name (exact, case-sensitive); nullopt when there is none.
std::optional<KeyCode> ParseKeyCode(std::string_view name);

}  // namespace engine
