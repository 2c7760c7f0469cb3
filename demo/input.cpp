// Demo input through qKeyboard and qMouse (DirectInput). The window's WM_KEYDOWN/WM_KEYUP/
// WM_MOUSEMOVE messages serve where a DirectInput device cannot be made, and catch the taps.
#include "input.h"

namespace demo
{
namespace
{
// What the window messages said; also the fallback when a DirectInput device is missing.
struct MessageState
{
    bool keys[256] = {};
    bool pressed[256] = {}; // went down since the last Read: a tap shorter than a frame counts
    int  dx = 0, dy = 0;
    int  lastX = -1, lastY = -1;
} g_msg;

bool Key(int vk) { return g_msg.keys[vk & 0xFF]; }
bool Tapped(int vk) { return g_msg.pressed[vk & 0xFF]; }
} // namespace

bool Input::Init(HINSTANCE instance, HWND window)
{
    m_haveKeyboard = m_keyboard.Init(instance, window);
    m_haveMouse = m_mouse.Init(instance, window);
    return true;
}

void Input::Shutdown()
{
    if (m_haveMouse)
        m_mouse.Shutdown();
    if (m_haveKeyboard)
        m_keyboard.Shutdown();
    m_haveMouse = m_haveKeyboard = false;
}

const char* Input::Source() const
{
    if (m_haveKeyboard)
        return m_haveMouse ? "qKeyboard/qMouse" : "qKeyboard, window mouse";
    return "window messages";
}

void Input::Read()
{
    bool shotDown = false;
    m_dx = m_dy = 0;
    if (m_haveKeyboard && m_keyboard.Read())
    {
        m_forward = m_keyboard.IsDown(DIK_W) || m_keyboard.IsDown(DIK_UP);
        m_back = m_keyboard.IsDown(DIK_S) || m_keyboard.IsDown(DIK_DOWN);
        m_left = m_keyboard.IsDown(DIK_A);
        m_right = m_keyboard.IsDown(DIK_D);
        m_quit = m_keyboard.IsDown(DIK_ESCAPE);
        shotDown = m_keyboard.IsDown(DIK_F12);
    }
    else
    {
        // No DirectInput keyboard: the window's key messages.
        m_forward = Key('W') || Key(VK_UP);
        m_back = Key('S') || Key(VK_DOWN);
        m_left = Key('A');
        m_right = Key('D');
        m_quit = Key(VK_ESCAPE);
        shotDown = Key(VK_F12);
    }
    if (m_haveMouse && m_mouse.Read())
    {
        m_mouse.GetPosChange(0, m_dx);
        m_mouse.GetPosChange(1, m_dy);
        g_msg.dx = g_msg.dy = 0;
    }
    else
    {
        m_dx = g_msg.dx;
        m_dy = g_msg.dy;
        g_msg.dx = g_msg.dy = 0;
    }
    // Escape and F12 act on a tap as well: a press and release between two frames leaves no
    // trace in the key states, but the window saw the key go down.
    m_quit = m_quit || Tapped(VK_ESCAPE);
    m_shot = (shotDown && !m_shotHeld) || (Tapped(VK_F12) && !m_shotHeld);
    m_shotHeld = shotDown;
    for (bool& p : g_msg.pressed)
        p = false;
}

bool Input::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        g_msg.keys[wParam & 0xFF] = true;
        g_msg.pressed[wParam & 0xFF] = true;
        return true;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        g_msg.keys[wParam & 0xFF] = false;
        return true;
    case WM_KILLFOCUS:
        for (bool& k : g_msg.keys)
            k = false;
        return false;
    case WM_MOUSEMOVE:
    {
        const int x = (int)(short)LOWORD(lParam), y = (int)(short)HIWORD(lParam);
        if (g_msg.lastX >= 0)
        {
            g_msg.dx += x - g_msg.lastX;
            g_msg.dy += y - g_msg.lastY;
        }
        g_msg.lastX = x;
        g_msg.lastY = y;
        return true;
    }
    default:
        return false;
    }
}

} // namespace demo
