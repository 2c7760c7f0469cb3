// MessageBoxA and OutputDebugStringA. Every box is recorded for the control interface; it is
// shown (SDL's message box, modal, blocking like Windows) only when a display exists and the
// platform is not headless. Debugger output goes into a record, and also to standard error
// when the environment sets QUARN_DEBUG_OUTPUT.
#include "win32_internal.h"

#include <platctl.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace
{
// The lock covers boxes, debugOutput and answer; lastError is read and written without it.
struct BoxState
{
    std::mutex                              lock;
    std::vector<platctl::MessageBoxRecord>  boxes;
    std::vector<std::string>                debugOutput;
    // Returned for a box that is not shown, and for one with several buttons that ends without a
    // button pressed.
    int                                     answer = IDOK;
    DWORD                                   lastError = 0;
};

// Built on first use, so a static constructor in another file can already call SetLastError or
// MessageBoxA.
BoxState& Boxes()
{
    static BoxState s;
    return s;
}

// Puts the answer back to IDOK as well as emptying both records; lastError keeps its value.
void ResetBoxes()
{
    BoxState& b = Boxes();
    std::lock_guard<std::mutex> g(b.lock);
    b.boxes.clear();
    b.debugOutput.clear();
    b.answer = IDOK;
}

struct RegisterBoxReset
{
    RegisterBoxReset() { qp::RegisterResetHook(&ResetBoxes); }
} g_registerBoxReset;

// Only the presence of a variable counts, so one set to an empty string also passes.
bool DisplayAvailable()
{
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

// The buttons of a MessageBox style, in the order Windows shows them.
struct ButtonSet
{
    // Slots from count onwards are padding (0 and nullptr) and are never handed to SDL.
    int         count;
    int         ids[3];
    const char* texts[3];
};

// MB_OK and every style without a case of its own end in the default, a single OK button.
ButtonSet ButtonsOf(UINT type)
{
    switch (type & MB_TYPEMASK)
    {
    case MB_OKCANCEL:         return {2, {IDOK, IDCANCEL, 0}, {"OK", "Abbrechen", nullptr}};
    case MB_ABORTRETRYIGNORE: return {3, {IDABORT, IDRETRY, IDIGNORE}, {"Abbrechen", "Wiederholen", "Ignorieren"}};
    case MB_YESNOCANCEL:      return {3, {IDYES, IDNO, IDCANCEL}, {"Ja", "Nein", "Abbrechen"}};
    case MB_YESNO:            return {2, {IDYES, IDNO, 0}, {"Ja", "Nein", nullptr}};
    case MB_RETRYCANCEL:      return {2, {IDRETRY, IDCANCEL, 0}, {"Wiederholen", "Abbrechen", nullptr}};
    default:                  return {1, {IDOK, 0, 0}, {"OK", nullptr, nullptr}};
    }
}

} // namespace

extern "C" {

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    BoxState& b = Boxes();
    int answer;
    {
        // The lock ends with this block, before the box blocks, so other threads can still read
        // the records or set the answer while it is open.
        std::lock_guard<std::mutex> g(b.lock);
        // The record keeps the text in its original bytes, and a missing caption as an empty
        // string, although the box then shows "Fehler".
        b.boxes.push_back({hWnd, lpText ? lpText : "", lpCaption ? lpCaption : "", uType});
        answer = b.answer;
    }
    if (qp::Headless() || !DisplayAvailable())
        return answer;

    const ButtonSet set = ButtonsOf(uType);
    SDL_MessageBoxButtonData buttons[3];
    for (int i = 0; i < set.count; ++i)
    {
        buttons[i].flags = i == 0 ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
        // Escape needs a cancel button or a lone OK. MB_YESNO has neither, so no button there
        // reacts to Escape.
        if (set.ids[i] == IDCANCEL || set.count == 1)
            buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        buttons[i].buttonid = set.ids[i];
        buttons[i].text = set.texts[i];
    }
    // These strings must outlive the SDL call, because data holds only their c_str() pointers.
    const std::string text = qp::Cp1252ToUtf8(lpText ? lpText : "");
    const std::string caption = qp::Cp1252ToUtf8(lpCaption ? lpCaption : "Fehler");
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    switch (uType & MB_ICONMASK)
    {
    case MB_ICONHAND:        flags = SDL_MESSAGEBOX_ERROR; break;
    case MB_ICONEXCLAMATION: flags = SDL_MESSAGEBOX_WARNING; break;
    default: break;
    }
    SDL_MessageBoxData data = {flags, nullptr, caption.c_str(), text.c_str(), set.count, buttons, nullptr};
    int pressed = 0;
    // Button ids start at IDOK (1), so 0 or less means no button was pressed. A lone OK box then
    // gives IDOK whatever answer holds; an MB_YESNO box gives answer.
    if (SDL_ShowMessageBox(&data, &pressed) != 0 || pressed <= 0)
        return set.ids[0] == IDOK && set.count == 1 ? IDOK : answer;
    return pressed;
}

void WINAPI OutputDebugStringA(LPCSTR lpOutputString)
{
    if (!lpOutputString)
        return;
    BoxState& b = Boxes();
    {
        std::lock_guard<std::mutex> g(b.lock);
        b.debugOutput.emplace_back(lpOutputString);
    }
    // Outside a debugger nobody would see these lines; QUARN_DEBUG_OUTPUT shows them to a user.
    const char* echo = std::getenv("QUARN_DEBUG_OUTPUT");
    if (echo && *echo)
        std::fputs(lpOutputString, stderr);
}

DWORD WINAPI GetLastError(void) { return Boxes().lastError; }

void WINAPI SetLastError(DWORD dwErrCode) { Boxes().lastError = dwErrCode; }

} // extern "C"

namespace platctl
{
// Returns a copy made under the lock, so the caller can walk it while new boxes are recorded.
std::vector<MessageBoxRecord> MessageBoxes()
{
    BoxState& b = Boxes();
    std::lock_guard<std::mutex> g(b.lock);
    return b.boxes;
}
// Unlike the reset, this leaves the chosen answer in force.
void ClearMessageBoxes()
{
    BoxState& b = Boxes();
    std::lock_guard<std::mutex> g(b.lock);
    b.boxes.clear();
}
// The value is not checked against a box's buttons: after IDNO, even an unshown MB_OK box returns
// IDNO.
void SetMessageBoxAnswer(int answer)
{
    BoxState& b = Boxes();
    std::lock_guard<std::mutex> g(b.lock);
    b.answer = answer;
}
std::vector<std::string> DebugOutput()
{
    BoxState& b = Boxes();
    std::lock_guard<std::mutex> g(b.lock);
    return b.debugOutput;
}
void ClearDebugOutput()
{
    BoxState& b = Boxes();
    std::lock_guard<std::mutex> g(b.lock);
    b.debugOutput.clear();
}
} // namespace platctl
