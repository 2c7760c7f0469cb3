// qKeyboard: the keyboard device on the shared DirectInput object, its counted Init and
// Shutdown, the per-frame state read and the key queries. The steps it shares with the mouse
// live in qinputdevice.cpp.
#include "input/qkeyboard.h"

#include "input/qinputdevice_internal.h"

#include <cstring>

namespace
{
const qInputDeviceDesc kKeyboard = {
    &GUID_SysKeyboard,
    &c_dfDIKeyboard,
    DISCL_NONEXCLUSIVE | DISCL_FOREGROUND,
    256,
    true, // a keyboard that is not acquired is acquired again on demand
    "qKeyboard::Init -> CreateDevice failed \n",
    "qKeyboard:: Init -> SetDataFormat failed \n",
    "qKeyboard:: Init -> SetCooperative Level failed \n",
    "qKeyboard:: Read -> Acquire failed\n",
    "qKeyboard:: Read -> GetDeviceState failed\n",
};
} // namespace

qKeyboard::qKeyboard() : m_pDevice(nullptr), m_iInitCount(0), m_bActive(false), m_hr(DI_OK)
{
    std::memset(m_KeyState, 0, sizeof m_KeyState);
}

qKeyboard::qKeyboard(const qKeyboard& other)
    : m_pDevice(other.m_pDevice), m_iInitCount(other.m_iInitCount), m_bActive(other.m_bActive),
      m_hr(other.m_hr)
{
    std::memcpy(m_KeyState, other.m_KeyState, sizeof m_KeyState);
    qInputDeviceShare(m_pDevice, m_Input);
}

qKeyboard& qKeyboard::operator=(const qKeyboard& other)
{
    if (this == &other)
        return *this;
    qInputDeviceAssign(m_pDevice, other.m_pDevice, m_Input);
    m_iInitCount = other.m_iInitCount;
    std::memcpy(m_KeyState, other.m_KeyState, sizeof m_KeyState);
    m_bActive = other.m_bActive;
    m_hr = other.m_hr;
    return *this;
}

qKeyboard::~qKeyboard()
{
    if (m_pDevice)
        qInputDeviceRelease(m_pDevice);
}

bool qKeyboard::Init(HINSTANCE instance, HWND window)
{
    return qInputDeviceInit(kKeyboard, {m_pDevice, m_iInitCount, m_Input, m_bActive}, m_hr,
                            instance, window);
}

bool qKeyboard::Shutdown()
{
    return qInputDeviceShutdown({m_pDevice, m_iInitCount, m_Input, m_bActive});
}

bool qKeyboard::Read()
{
    if (!m_bActive)
    {
        std::memset(m_KeyState, 0, sizeof m_KeyState);
        return true;
    }
    if (!m_pDevice)
        return false;
    HRESULT hr; // Read keeps none of its results
    return qInputDeviceRead(kKeyboard, m_pDevice, m_KeyState, hr);
}

bool qKeyboard::IsDown(int key) const
{
    return key >= 0 && key < 256 && (m_KeyState[key] & 0x80) != 0;
}

bool qKeyboard::IsUp(int key) const
{
    return !IsDown(key);
}

void qKeyboard::Activate()
{
    qInputDeviceActivate(m_pDevice, m_bActive, m_hr);
}

void qKeyboard::Deactivate()
{
    qInputDeviceDeactivate(m_pDevice, m_bActive);
}

void qKeyboard::SetMode(bool active)
{
    m_bActive = active;
}
