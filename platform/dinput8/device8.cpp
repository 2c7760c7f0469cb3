// Our IDirectInputDevice8A: the system keyboard or mouse in immediate mode. A device listens to
// the windowing layer's input events while it is acquired, so key, button and movement states
// come from the same events as the window messages and GetAsyncKeyState. Foreground devices
// need their window in front to be acquired and are lost when it goes to the background; an
// exclusive foreground mouse holds the pointer (hidden, relative motion only) while acquired.
#include "dinput8_internal.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace qp
{
namespace dinput
{

namespace
{

// One lock for the state of every device and the exclusive slots; the windowing layer is
// only called with it held for queries that never call back into us.
std::mutex& Guard()
{
    static std::mutex m;
    return m;
}

class Device;
// The device holding the keyboard or the mouse exclusively, by kind, under Guard().
Device* g_exclusive[2] = {nullptr, nullptr};

class Device final : public ComObject<IDirectInputDevice8A, Device>
{
public:
    Device(IDirectInput8A* parent, DeviceKind kind)
        : ComObject(IID_IDirectInputDevice8A, "IDirectInputDevice8A::QueryInterface"),
          m_parent(parent), m_kind(kind)
    {
        m_parent->AddRef();
        ObjectCreated();
        m_listener = AddInputListener(&Device::Listen, this);
    }

    // ---- Set-up ----------------------------------------------------------------------------------
    STDMETHOD(GetCapabilities)(LPDIDEVCAPS lpDIDevCaps) override
    {
        if (HRESULT hr = InjectedResult("IDirectInputDevice8A::GetCapabilities"))
            return hr;
        if (!lpDIDevCaps)
            return E_POINTER;
        const DWORD size = lpDIDevCaps->dwSize;
        if (size != sizeof(DIDEVCAPS) && size != sizeof(DIDEVCAPS_DX3))
            return DIERR_INVALIDPARAM;
        DIDEVCAPS caps;
        std::memset(&caps, 0, sizeof caps);
        caps.dwSize = size;
        caps.dwFlags = DIDC_ATTACHED | DIDC_EMULATED;
        DIDEVICEINSTANCEA instance;
        instance.dwSize = sizeof instance;
        FillDeviceInstance(m_kind, instance);
        caps.dwDevType = instance.dwDevType;
        if (m_kind == DeviceKind::Keyboard)
        {
            for (int code = 1; code < 256; ++code)
                caps.dwButtons += KeyExists(code) ? 1 : 0;
        }
        else
        {
            caps.dwAxes = kMouseAxes;
            caps.dwButtons = kMouseButtons;
        }
        std::memcpy(lpDIDevCaps, &caps, size);
        return DI_OK;
    }

    STDMETHOD(SetDataFormat)(LPCDIDATAFORMAT lpdf) override
    {
        if (HRESULT hr = InjectedResult("IDirectInputDevice8A::SetDataFormat"))
            return hr;
        if (!lpdf)
            return DIERR_INVALIDPARAM;
        std::lock_guard<std::mutex> g(Guard());
        if (m_acquired)
            return DIERR_ACQUIRED;
        BoundFormat bound;
        if (HRESULT hr = BindDataFormat(*lpdf, m_kind, bound))
            return hr; // the format set before stays
        m_format = std::move(bound);
        m_hasFormat = true;
        return DI_OK;
    }

    STDMETHOD(SetCooperativeLevel)(HWND hwnd, DWORD dwFlags) override
    {
        if (HRESULT hr = InjectedResult("IDirectInputDevice8A::SetCooperativeLevel"))
            return hr;
        const DWORD known = DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_BACKGROUND |
                            DISCL_NOWINKEY;
        const bool exclusive = dwFlags & DISCL_EXCLUSIVE, nonExclusive = dwFlags & DISCL_NONEXCLUSIVE;
        const bool foreground = dwFlags & DISCL_FOREGROUND, background = dwFlags & DISCL_BACKGROUND;
        // One of each pair, exactly; the Windows key can be locked out only while in front.
        if ((dwFlags & ~known) || exclusive == nonExclusive || foreground == background ||
            ((dwFlags & DISCL_NOWINKEY) && background))
            return DIERR_INVALIDPARAM;
        // The system keyboard and mouse cannot be held exclusively from the background.
        if (exclusive && background)
            return DIERR_UNSUPPORTED;
        // A window is needed unless the device reads in the background without holding
        // anything; it must be a live top-level window.
        if (!hwnd && (foreground || exclusive))
            return E_HANDLE;
        if (hwnd && (!IsWindow(hwnd) || GetAncestor(hwnd, GA_ROOT) != hwnd))
            return E_HANDLE;
        std::lock_guard<std::mutex> g(Guard());
        if (m_acquired)
            return DIERR_ACQUIRED;
        m_level = dwFlags;
        m_window = hwnd;
        return DI_OK;
    }

    // ---- Acquisition -----------------------------------------------------------------------------
    STDMETHOD(Acquire)() override
    {
        if (HRESULT hr = InjectedResult("IDirectInputDevice8A::Acquire"))
            return hr;
        {
            std::lock_guard<std::mutex> g(Guard());
            if (HRESULT hr = RefusalLocked())
                return hr;
        }
        // What is down now, before the device starts following the events: taken without our
        // lock, since reading it pumps events to the listeners.
        BYTE keys[256] = {};
        BYTE buttons[kMouseButtons] = {};
        if (m_kind == DeviceKind::Keyboard)
        {
            for (int code = 1; code < 256; ++code)
                keys[code] = KeyDown(code) ? 0x80 : 0;
        }
        else
        {
            for (int b = 0; b < kMouseButtons; ++b)
                buttons[b] = MouseButtonDown(b) ? 0x80 : 0;
        }

        std::lock_guard<std::mutex> g(Guard());
        if (HRESULT hr = RefusalLocked()) // the pumped events may have changed the focus
            return hr;
        std::memcpy(m_keys, keys, sizeof m_keys);
        std::memcpy(m_buttons, buttons, sizeof m_buttons);
        std::fill(std::begin(m_delta), std::end(m_delta), 0);
        m_acquired = true;
        m_lost = false;
        if (m_level & DISCL_EXCLUSIVE)
            g_exclusive[int(m_kind)] = this;
        if (HoldsPointer())
            SetRelativeMouse(m_window, true);
        return DI_OK;
    }

    STDMETHOD(Unacquire)() override
    {
        if (HRESULT hr = InjectedResult("IDirectInputDevice8A::Unacquire"))
            return hr;
        std::lock_guard<std::mutex> g(Guard());
        m_lost = false;
        if (!m_acquired)
            return DI_NOEFFECT;
        DropLocked(false);
        return DI_OK;
    }

    // ---- Reading ---------------------------------------------------------------------------------
    STDMETHOD(GetDeviceState)(DWORD cbData, LPVOID lpvData) override
    {
        if (HRESULT hr = InjectedResult("IDirectInputDevice8A::GetDeviceState"))
            return hr;
        if (!lpvData)
            return DIERR_INVALIDPARAM;
        PumpEvents(); // the display's events reach the listeners (and may take the focus away)
        std::lock_guard<std::mutex> g(Guard());
        if (HRESULT hr = CheckReadableLocked())
            return hr;
        if (cbData != m_format.dataSize)
            return DIERR_INVALIDPARAM;
        BYTE* out = static_cast<BYTE*>(lpvData);
        std::memset(out, 0, cbData);
        for (const BoundObject& o : m_format.objects)
        {
            switch (o.source)
            {
            case BoundObject::Key:    out[o.offset] = m_keys[o.index]; break;
            case BoundObject::Button: out[o.offset] = m_buttons[o.index]; break;
            case BoundObject::Axis:
            {
                LONG v = m_format.absoluteAxes ? m_position[o.index] : m_delta[o.index];
                std::memcpy(out + o.offset, &v, sizeof v);
                break;
            }
            }
        }
        std::fill(std::begin(m_delta), std::end(m_delta), 0); // movement since this read
        return DI_OK;
    }

    STDMETHOD(GetDeviceData)(DWORD, LPDIDEVICEOBJECTDATA, LPDWORD pdwInOut, DWORD) override
    {
        if (HRESULT hr = InjectedResult("IDirectInputDevice8A::GetDeviceData"))
            return hr;
        if (!pdwInOut)
            return DIERR_INVALIDPARAM;
        std::lock_guard<std::mutex> g(Guard());
        if (HRESULT hr = CheckReadableLocked())
            return hr;
        return DIERR_NOTBUFFERED; // immediate mode only: no buffer size can be set
    }

    STDMETHOD(Poll)() override
    {
        if (HRESULT hr = InjectedResult("IDirectInputDevice8A::Poll"))
            return hr;
        PumpEvents();
        std::lock_guard<std::mutex> g(Guard());
        if (HRESULT hr = CheckReadableLocked())
            return hr;
        return DI_NOEFFECT; // the system devices are not polled
    }

    STDMETHOD(GetDeviceInfo)(LPDIDEVICEINSTANCEA pdidi) override
    {
        if (HRESULT hr = InjectedResult("IDirectInputDevice8A::GetDeviceInfo"))
            return hr;
        if (!pdidi)
            return E_POINTER;
        if (pdidi->dwSize != sizeof(DIDEVICEINSTANCEA))
            return DIERR_INVALIDPARAM;
        FillDeviceInstance(m_kind, *pdidi);
        return DI_OK;
    }

    STDMETHOD(Initialize)(HINSTANCE hinst, DWORD dwVersion, REFGUID rguid) override
    {
        if (HRESULT hr = InjectedResult("IDirectInputDevice8A::Initialize"))
            return hr;
        if (!hinst)
            return DIERR_INVALIDPARAM;
        if (HRESULT hr = CheckVersion(dwVersion))
            return hr;
        DeviceKind kind;
        if (!KindOfGuid(rguid, kind))
            return DIERR_DEVICENOTREG;
        return kind == m_kind ? S_FALSE : DIERR_ALREADYINITIALIZED; // it was made for a device
    }

    // ---- Not offered: properties, object enumeration, events, force feedback, action maps ----
    STDMETHOD(EnumObjects)(LPDIENUMDEVICEOBJECTSCALLBACKA, LPVOID, DWORD) override
    {
        return Unsupported("IDirectInputDevice8A::EnumObjects");
    }
    STDMETHOD(GetProperty)(REFGUID, LPDIPROPHEADER) override
    {
        return Unsupported("IDirectInputDevice8A::GetProperty");
    }
    STDMETHOD(SetProperty)(REFGUID, LPCDIPROPHEADER) override
    {
        return Unsupported("IDirectInputDevice8A::SetProperty");
    }
    STDMETHOD(SetEventNotification)(HANDLE) override
    {
        return Unsupported("IDirectInputDevice8A::SetEventNotification");
    }
    STDMETHOD(GetObjectInfo)(LPDIDEVICEOBJECTINSTANCEA, DWORD, DWORD) override
    {
        return Unsupported("IDirectInputDevice8A::GetObjectInfo");
    }
    STDMETHOD(RunControlPanel)(HWND, DWORD) override
    {
        return Unsupported("IDirectInputDevice8A::RunControlPanel");
    }
    STDMETHOD(CreateEffect)(REFGUID, LPCDIEFFECT, LPDIRECTINPUTEFFECT* ppdeff, LPUNKNOWN) override
    {
        if (ppdeff)
            *ppdeff = nullptr;
        return Unsupported("IDirectInputDevice8A::CreateEffect");
    }
    STDMETHOD(EnumEffects)(LPDIENUMEFFECTSCALLBACKA, LPVOID, DWORD) override
    {
        return Unsupported("IDirectInputDevice8A::EnumEffects");
    }
    STDMETHOD(GetEffectInfo)(LPDIEFFECTINFOA, REFGUID) override
    {
        return Unsupported("IDirectInputDevice8A::GetEffectInfo");
    }
    STDMETHOD(GetForceFeedbackState)(LPDWORD) override
    {
        return Unsupported("IDirectInputDevice8A::GetForceFeedbackState");
    }
    STDMETHOD(SendForceFeedbackCommand)(DWORD) override
    {
        return Unsupported("IDirectInputDevice8A::SendForceFeedbackCommand");
    }
    STDMETHOD(EnumCreatedEffectObjects)(LPDIENUMCREATEDEFFECTOBJECTSCALLBACK, LPVOID, DWORD) override
    {
        return Unsupported("IDirectInputDevice8A::EnumCreatedEffectObjects");
    }
    STDMETHOD(Escape)(LPDIEFFESCAPE) override { return Unsupported("IDirectInputDevice8A::Escape"); }
    STDMETHOD(SendDeviceData)(DWORD, LPCDIDEVICEOBJECTDATA, LPDWORD, DWORD) override
    {
        return Unsupported("IDirectInputDevice8A::SendDeviceData");
    }
    STDMETHOD(EnumEffectsInFile)(LPCSTR, LPDIENUMEFFECTSINFILECALLBACK, LPVOID, DWORD) override
    {
        return Unsupported("IDirectInputDevice8A::EnumEffectsInFile");
    }
    STDMETHOD(WriteEffectToFile)(LPCSTR, DWORD, LPDIFILEEFFECT, DWORD) override
    {
        return Unsupported("IDirectInputDevice8A::WriteEffectToFile");
    }
    STDMETHOD(BuildActionMap)(LPDIACTIONFORMATA, LPCSTR, DWORD) override
    {
        return Unsupported("IDirectInputDevice8A::BuildActionMap");
    }
    STDMETHOD(SetActionMap)(LPDIACTIONFORMATA, LPCSTR, DWORD) override
    {
        return Unsupported("IDirectInputDevice8A::SetActionMap");
    }
    STDMETHOD(GetImageInfo)(LPDIDEVICEIMAGEINFOHEADERA) override
    {
        return Unsupported("IDirectInputDevice8A::GetImageInfo");
    }

private:
    friend class ComObject<IDirectInputDevice8A, Device>;
    ~Device()
    {
        RemoveInputListener(m_listener);
        {
            std::lock_guard<std::mutex> g(Guard());
            if (m_acquired)
                DropLocked(false); // the pointer comes back when the last reference goes
        }
        ObjectDestroyed();
        m_parent->Release();
    }

    static HRESULT Unsupported(const char* method)
    {
        if (HRESULT hr = InjectedResult(method))
            return hr;
        return DIERR_UNSUPPORTED;
    }

    // Without SetCooperativeLevel a device reads non-exclusively in the background.
    bool Foreground() const { return (m_level & DISCL_FOREGROUND) != 0; }
    bool HoldsPointer() const
    {
        return m_kind == DeviceKind::Mouse && (m_level & DISCL_EXCLUSIVE) && Foreground();
    }

    // Why Acquire cannot (or need not) acquire now; DI_OK when it can.
    HRESULT RefusalLocked() const
    {
        if (!m_hasFormat)
            return DIERR_INVALIDPARAM;
        if (m_acquired)
            return DI_NOEFFECT;
        if (Foreground() && !IsWindowActive(m_window))
            return DIERR_OTHERAPPHASPRIO;
        Device* holder = g_exclusive[int(m_kind)];
        if ((m_level & DISCL_EXCLUSIVE) && holder && holder != this)
            return DIERR_OTHERAPPHASPRIO; // non-exclusive devices read beside the holder
        return DI_OK;
    }

    // Stops following the input; lost: because the window went to the background.
    void DropLocked(bool lost)
    {
        m_acquired = false;
        m_lost = lost;
        Device*& holder = g_exclusive[int(m_kind)];
        if (holder == this)
        {
            holder = nullptr;
            if (HoldsPointer())
                SetRelativeMouse(m_window, false);
        }
    }

    // DI_OK while acquired; a foreground device whose window is no longer in front is lost.
    HRESULT CheckReadableLocked()
    {
        if (m_acquired && Foreground() && !IsWindowActive(m_window))
            DropLocked(true);
        if (m_lost)
            return DIERR_INPUTLOST;
        return m_acquired ? DI_OK : DIERR_NOTACQUIRED;
    }

    static void Listen(const InputEvent& e, void* context)
    {
        static_cast<Device*>(context)->OnInput(e);
    }

    void OnInput(const InputEvent& e)
    {
        std::lock_guard<std::mutex> g(Guard());
        if (!m_acquired)
            return;
        // Nothing that happens while the window is behind reaches a foreground device: it is
        // lost from the moment the window leaves the front.
        if (Foreground() && !IsWindowActive(m_window))
        {
            DropLocked(true);
            return;
        }
        const bool keyboard = m_kind == DeviceKind::Keyboard;
        switch (e.kind)
        {
        case InputEvent::KeyDown:
        case InputEvent::KeyUp:
            if (keyboard && e.scanCode > 0 && e.scanCode < 256)
                m_keys[e.scanCode] = e.kind == InputEvent::KeyDown ? 0x80 : 0;
            break;
        case InputEvent::ButtonDown:
        case InputEvent::ButtonUp:
            if (!keyboard && e.button >= 0 && e.button < kMouseButtons)
                m_buttons[e.button] = e.kind == InputEvent::ButtonDown ? 0x80 : 0;
            break;
        case InputEvent::MouseMove:
            if (!keyboard)
                Move(0, e.dx), Move(1, e.dy);
            break;
        case InputEvent::Wheel:
            if (!keyboard)
                Move(2, e.wheel);
            break;
        default: break;
        }
    }

    void Move(int axis, int by)
    {
        // Wrapping rather than overflowing: a LONG counter of mickeys, as the hardware's is.
        m_delta[axis] = LONG(uint32_t(m_delta[axis]) + uint32_t(by));
        m_position[axis] = LONG(uint32_t(m_position[axis]) + uint32_t(by));
    }

    IDirectInput8A*    m_parent;
    const DeviceKind   m_kind;
    int                m_listener = 0;

    // Under Guard():
    BoundFormat m_format;
    bool        m_hasFormat = false;
    DWORD       m_level = DISCL_NONEXCLUSIVE | DISCL_BACKGROUND;
    HWND        m_window = nullptr;
    bool        m_acquired = false;
    bool        m_lost = false;         // taken away by a focus change, until Acquire or Unacquire
    BYTE        m_keys[256] = {};       // keyboard: 0x80 down, by DirectInput key code
    BYTE        m_buttons[kMouseButtons] = {};
    LONG        m_delta[kMouseAxes] = {};    // movement since the last read
    LONG        m_position[kMouseAxes] = {}; // all movement (absolute axis mode)
};

} // namespace

IDirectInputDevice8A* CreateSystemDevice(IDirectInput8A* parent, DeviceKind kind)
{
    return new Device(parent, kind);
}

} // namespace dinput
} // namespace qp
