// qMouse: the mouse device on the shared DirectInput object, its counted Init and Shutdown,
// the per-frame state read, movement and button queries and the capabilities. The steps it
// shares with the keyboard live in qinputdevice.cpp.
#include "input/qmouse.h"

#include "input/qinputdevice_internal.h"

#include <cstring>

namespace
{
const qInputDeviceDesc kMouse = {
    &GUID_SysMouse,
    &c_dfDIMouse2,
    DISCL_EXCLUSIVE | DISCL_FOREGROUND,
    sizeof(DIMOUSESTATE2),
    false, // a mouse that is not acquired waits for Activate
    "qMouse:: Init -> CreateDevice failed\n",
    "qMouse:: Init -> SetDataFormat failed\n",
    "qMouse:: Init -> SetCooperative Level failed\n",
    "qMouse:: Read -> Acquire failed\n",
    "qMouse:: Read -> GetDeviceState failed\n",
};
} // namespace

qMouse::qMouse() : m_pDevice(nullptr), m_iInitCount(0), m_bActive(false), m_hr(DI_OK)
{
    std::memset(&m_MouseState, 0, sizeof m_MouseState);
}

qMouse::qMouse(const qMouse& other)
    : m_pDevice(other.m_pDevice), m_iInitCount(other.m_iInitCount), m_bActive(other.m_bActive),
      m_MouseState(other.m_MouseState), m_hr(other.m_hr)
{
    qInputDeviceShare(m_pDevice, m_Input);
}

qMouse& qMouse::operator=(const qMouse& other)
{
    if (this == &other)
        return *this;
    qInputDeviceAssign(m_pDevice, other.m_pDevice, m_Input);
    m_iInitCount = other.m_iInitCount;
    m_bActive = other.m_bActive;
    m_MouseState = other.m_MouseState;
    m_hr = other.m_hr;
    return *this;
}

qMouse::~qMouse()
{
    if (m_pDevice)
        qInputDeviceRelease(m_pDevice);
}

bool qMouse::Init(HINSTANCE instance, HWND window)
{
    return qInputDeviceInit(kMouse, {m_pDevice, m_iInitCount, m_Input, m_bActive}, m_hr, instance,
                            window);
}

bool qMouse::Shutdown()
{
    return qInputDeviceShutdown({m_pDevice, m_iInitCount, m_Input, m_bActive});
}

bool qMouse::Read()
{
    if (!m_bActive)
    {
        std::memset(&m_MouseState, 0, sizeof m_MouseState);
        return true;
    }
    if (!m_pDevice)
        return false;
    const bool usable = qInputDeviceRead(kMouse, m_pDevice, &m_MouseState, m_hr);
    // Refused while the window is behind: the buttons stay as they were, but nothing moved
    // since the last read, so the last read's movement must not be answered again.
    if (m_hr == E_ACCESSDENIED)
        m_MouseState.lX = m_MouseState.lY = m_MouseState.lZ = 0;
    return usable;
}

bool qMouse::IsDown(int button) const
{
    return button >= 0 && button < 8 && (m_MouseState.rgbButtons[button] & 0x80) != 0;
}

bool qMouse::IsUp(int button) const
{
    return !IsDown(button);
}

void qMouse::GetPosChange(int& x, int& y, int& z) const
{
    x = m_MouseState.lX;
    y = m_MouseState.lY;
    if (z != 0)
        z = m_MouseState.lZ;
}

void qMouse::GetPosChange(int axis, int& value) const
{
    value = axis == 0 ? m_MouseState.lX : axis == 1 ? m_MouseState.lY : m_MouseState.lZ;
}

void qMouse::GetCaps(int& buttons, int& axes)
{
    buttons = 2;
    axes = 2;
    if (!m_pDevice)
        return;
    DIDEVCAPS caps;
    std::memset(&caps, 0, sizeof caps);
    caps.dwSize = sizeof caps;
    m_hr = m_pDevice->GetCapabilities(&caps);
    if (SUCCEEDED(m_hr))
    {
        buttons = (int)caps.dwButtons;
        axes = (int)caps.dwAxes;
    }
}

void qMouse::Activate()
{
    qInputDeviceActivate(m_pDevice, m_bActive, m_hr);
}

void qMouse::Deactivate()
{
    qInputDeviceDeactivate(m_pDevice, m_bActive);
}

void qMouse::SetMode(bool active)
{
    m_bActive = active;
}
