// DirectInput8Create and our IDirectInput8A: version and interface checks, the two system
// devices (keyboard and mouse) it creates, enumerates and reports as attached.
#include "dinput8_internal.h"

#include <cstring>

namespace qp
{
namespace dinput
{

// Shared by DirectInput8Create and Initialize. For example, 0x0700 gives
// DIERR_BETADIRECTINPUTVERSION and 0x0900 gives DIERR_OLDDIRECTINPUTVERSION; only an exact 0x0800
// passes both tests.
HRESULT CheckVersion(DWORD version)
{
    if (version < 0x0800)
        return DIERR_BETADIRECTINPUTVERSION;
    if (version > 0x0800)
        return DIERR_OLDDIRECTINPUTVERSION;
    return DI_OK;
}

// On false, kind is left unwritten, so a caller may read it only after true or must preset it.
bool KindOfGuid(REFGUID guid, DeviceKind& kind)
{
    if (IsEqualGUID(guid, GUID_SysKeyboard))
        kind = DeviceKind::Keyboard;
    else if (IsEqualGUID(guid, GUID_SysMouse))
        kind = DeviceKind::Mouse;
    else
        return false;
    return true;
}

void FillDeviceInstance(DeviceKind kind, DIDEVICEINSTANCEA& out)
{
    // The memset below clears the whole structure, dwSize included, so the caller's value is saved
    // here and put back. All of DIDEVICEINSTANCEA is written whatever dwSize says, so out must be
    // a full structure.
    const DWORD size = out.dwSize;
    std::memset(&out, 0, sizeof out);
    out.dwSize = size;
    const bool keyboard = kind == DeviceKind::Keyboard;
    out.guidInstance = keyboard ? GUID_SysKeyboard : GUID_SysMouse;
    out.guidProduct = out.guidInstance;
    // The device type sits in the low byte and the subtype in the next one: the keyboard gives
    // 0x13 | (4 << 8) = 0x0413, the mouse 0x12 | (2 << 8) = 0x0212.
    out.dwDevType = keyboard ? DI8DEVTYPE_KEYBOARD | (DI8DEVTYPEKEYBOARD_PCENH << 8)
                             : DI8DEVTYPE_MOUSE | (DI8DEVTYPEMOUSE_TRADITIONAL << 8);
    const char* name = keyboard ? "Tastatur" : "Maus";
    // strncpy may stop without a terminator; copying one byte less than the array leaves the last
    // zero from the memset in place.
    std::strncpy(out.tszInstanceName, name, sizeof out.tszInstanceName - 1);
    std::strncpy(out.tszProductName, name, sizeof out.tszProductName - 1);
    out.wUsagePage = 1;               // generic desktop controls
    out.wUsage = keyboard ? 6 : 2;    // keyboard, mouse
}

namespace
{

// Whether an EnumDevices filter (a class or a device type) takes the device.
bool FilterTakes(DWORD filter, DeviceKind kind)
{
    const bool keyboard = kind == DeviceKind::Keyboard;
    // Class and type constants have distinct values, so one switch can serve both. An unlisted
    // filter, such as the game controller class, matches neither device, and EnumDevices then
    // succeeds without calling back.
    switch (filter)
    {
    case DI8DEVCLASS_ALL:      return true;
    case DI8DEVCLASS_POINTER:
    case DI8DEVTYPE_MOUSE:     return !keyboard;
    case DI8DEVCLASS_KEYBOARD:
    case DI8DEVTYPE_KEYBOARD:  return keyboard;
    default:                   return false;
    }
}

// Keeps no state of its own beyond the base's reference count; the methods answer from their
// arguments alone.
class DirectInput8 final : public ComObject<IDirectInput8A, DirectInput8>
{
public:
    DirectInput8() : ComObject(IID_IDirectInput8A, "IDirectInput8A::QueryInterface") { ObjectCreated(); }

    STDMETHOD(CreateDevice)(REFGUID rguid, IDirectInputDevice8A** lplpDirectInputDevice,
                            LPUNKNOWN pUnkOuter) override
    {
        // The first failure found stays in hr and the later checks are skipped, so an injected
        // result wins over bad arguments.
        HRESULT hr = InjectedResult("IDirectInput8A::CreateDevice");
        DeviceKind kind = DeviceKind::Keyboard;
        if (!hr && !lplpDirectInputDevice)
            hr = E_POINTER;
        else if (!hr && pUnkOuter)
            hr = DIERR_NOAGGREGATION;
        else if (!hr && !KindOfGuid(rguid, kind))
            hr = DIERR_DEVICENOTREG;
        // A non-null out pointer is written on every path, null on failure. The device is created
        // only once all checks have passed, and this object goes in as its parent.
        if (lplpDirectInputDevice)
            *lplpDirectInputDevice = hr ? nullptr : CreateSystemDevice(this, kind);
        return hr;
    }

    STDMETHOD(EnumDevices)(DWORD dwDevType, LPDIENUMDEVICESCALLBACKA lpCallback, LPVOID pvRef,
                           DWORD dwFlags) override
    {
        if (HRESULT hr = InjectedResult("IDirectInput8A::EnumDevices"))
            return hr;
        // DIEDFL_ATTACHEDONLY is accepted but filters nothing, as both devices count as attached.
        if (!lpCallback || (dwFlags & ~DWORD(DIEDFL_ATTACHEDONLY | DIEDFL_FORCEFEEDBACK)))
            return DIERR_INVALIDPARAM;
        if (dwFlags & DIEDFL_FORCEFEEDBACK)
            return DI_OK; // neither device has force feedback
        for (DeviceKind kind : {DeviceKind::Mouse, DeviceKind::Keyboard})
        {
            if (!FilterTakes(dwDevType, kind))
                continue;
            DIDEVICEINSTANCEA instance;
            // Must be set before the fill, which preserves dwSize while clearing the rest. The
            // record lives for one pass only, so the callback has to copy what it wants to keep.
            instance.dwSize = sizeof instance;
            FillDeviceInstance(kind, instance);
            // Stopping early is still a success for the caller.
            if (lpCallback(&instance, pvRef) == DIENUM_STOP)
                break;
        }
        return DI_OK;
    }

    STDMETHOD(GetDeviceStatus)(REFGUID rguidInstance) override
    {
        if (HRESULT hr = InjectedResult("IDirectInput8A::GetDeviceStatus"))
            return hr;
        // Needs no initial value, because only the result of KindOfGuid is used.
        DeviceKind kind;
        return KindOfGuid(rguidInstance, kind) ? DI_OK : DIERR_DEVICENOTREG;
    }

    STDMETHOD(RunControlPanel)(HWND, DWORD dwFlags) override
    {
        if (HRESULT hr = InjectedResult("IDirectInput8A::RunControlPanel"))
            return hr;
        return dwFlags ? DIERR_INVALIDPARAM : DIERR_UNSUPPORTED;
    }

    STDMETHOD(Initialize)(HINSTANCE hinst, DWORD dwVersion) override
    {
        if (HRESULT hr = InjectedResult("IDirectInput8A::Initialize"))
            return hr;
        if (!hinst)
            return DIERR_INVALIDPARAM;
        // Changes nothing in the object, so it can be called repeatedly.
        return CheckVersion(dwVersion);
    }

    STDMETHOD(FindDevice)(REFGUID, LPCSTR ptszName, LPGUID pguidInstance) override
    {
        if (HRESULT hr = InjectedResult("IDirectInput8A::FindDevice"))
            return hr;
        // With valid pointers the answer is the same for every name, and *pguidInstance is not
        // written.
        return ptszName && pguidInstance ? DIERR_DEVICENOTREG : DIERR_INVALIDPARAM;
    }

    STDMETHOD(EnumDevicesBySemantics)(LPCSTR, LPDIACTIONFORMATA, LPDIENUMDEVICESBYSEMANTICSCBA, LPVOID,
                                      DWORD) override
    {
        if (HRESULT hr = InjectedResult("IDirectInput8A::EnumDevicesBySemantics"))
            return hr;
        return DIERR_UNSUPPORTED; // no action mapping
    }

    STDMETHOD(ConfigureDevices)(LPDICONFIGUREDEVICESCALLBACK, LPDICONFIGUREDEVICESPARAMSA, DWORD,
                                LPVOID) override
    {
        if (HRESULT hr = InjectedResult("IDirectInput8A::ConfigureDevices"))
            return hr;
        return DIERR_UNSUPPORTED;
    }

private:
    // Release in the base deletes through this type and needs access to the private destructor.
    friend class ComObject<IDirectInput8A, DirectInput8>;
    ~DirectInput8() { ObjectDestroyed(); }
};

} // namespace
} // namespace dinput
} // namespace qp

extern "C" HRESULT WINAPI DirectInput8Create(HINSTANCE hinst, DWORD dwVersion, REFIID riidltf,
                                             LPVOID* ppvOut, LPUNKNOWN punkOuter)
{
    using namespace qp::dinput;
    // Same first-failure chain as in CreateDevice. Only IID_IDirectInput8A is accepted here;
    // IID_IUnknown is refused, although QueryInterface on the finished object answers it.
    HRESULT hr = qp::InjectedResult("DirectInput8Create");
    if (!hr && !ppvOut)
        hr = E_POINTER;
    else if (!hr && punkOuter)
        hr = DIERR_NOAGGREGATION;
    else if (!hr && !IsEqualGUID(riidltf, IID_IDirectInput8A))
        hr = DIERR_NOINTERFACE; // the wide-character interface is not offered either
    else if (!hr && !hinst)
        hr = DIERR_INVALIDPARAM;
    else if (!hr)
        hr = CheckVersion(dwVersion);
    // The new object starts with a count of one, and that reference belongs to the caller. The
    // cast fixes the interface pointer before its type is lost in the void pointer.
    if (ppvOut)
        *ppvOut = hr ? nullptr : static_cast<IDirectInput8A*>(new DirectInput8());
    return hr;
}
