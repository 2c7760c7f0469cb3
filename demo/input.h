// Demo input: the keys and mouse movement the walk needs, read once per frame through the
// engine's DirectInput keyboard and mouse; the window's own key and mouse messages stand in
// where a device cannot be made, so the walk works either way.
#ifndef QDEMO_INPUT_H
#define QDEMO_INPUT_H

#include "demo.h"

#include <windows.h>

namespace demo
{

class Input
{
public:
    bool Init(HINSTANCE instance, HWND window);
    void Shutdown();
    // Takes this frame's state: keys held, mouse movement since the last Read.
    void Read();

    bool Forward() const { return m_forward; }
    bool Back() const { return m_back; }
    bool Left() const { return m_left; }
    bool Right() const { return m_right; }
    bool Quit() const { return m_quit; }
    // F12 went down in this frame (held down it counts once).
    bool ScreenShot() const { return m_shot; }
    int  MouseX() const { return m_dx; }
    int  MouseY() const { return m_dy; }

    // The window procedure hands every message here first; true when it was input.
    static bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    const char* Source() const;

private:
    bool m_forward = false, m_back = false, m_left = false, m_right = false;
    bool m_quit = false, m_shot = false, m_shotHeld = false;
    int  m_dx = 0, m_dy = 0;
    qKeyboard m_keyboard;
    qMouse    m_mouse;
    bool      m_haveKeyboard = false, m_haveMouse = false;
};

} // namespace demo

#endif
