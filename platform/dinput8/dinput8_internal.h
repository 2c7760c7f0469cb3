// Internal contract between the sources of the DirectInput 8 library (libqpdinput8): the
// DirectInput object (directinput8.cpp), the system keyboard and mouse (device8.cpp), the data
// formats (dataformats.cpp) and the live-object count (control_dinput8.cpp). Not installed;
// engine code never includes it.
#ifndef QP_DINPUT8_INTERNAL_H
#define QP_DINPUT8_INTERNAL_H

#include <dinput.h>

#include "../win32/win32_internal.h"

#include <atomic>
#include <vector>

namespace qp
{
namespace dinput
{

// The two devices this library offers.
enum class DeviceKind
{
    Keyboard,
    Mouse
};

// Buttons and axes of the system mouse (the windowing layer reports five buttons).
constexpr int kMouseButtons = 5;
constexpr int kMouseAxes = 3;

// ---- IUnknown ----------------------------------------------------------------------------------
// The IUnknown of an object with one interface besides IUnknown (Self derives from
// ComObject<Interface, Self>): QueryInterface answers that interface, the last Release deletes
// the object, so Self's destructor may be private with ComObject as a friend.
template <class Interface, class Self> class ComObject : public Interface
{
public:
    ComObject(REFIID iid, const char* queryMethod) : m_iid(iid), m_queryMethod(queryMethod) {}
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    STDMETHOD(QueryInterface)(REFIID riid, void** ppvObj) override
    {
        if (HRESULT hr = InjectedResult(m_queryMethod))
            return hr;
        if (!ppvObj)
            return E_POINTER;
        if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, m_iid))
        {
            *ppvObj = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *ppvObj = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return ++m_refs; }
    STDMETHOD_(ULONG, Release)() override
    {
        ULONG left = --m_refs;
        if (left == 0)
            delete static_cast<Self*>(this);
        return left;
    }

private:
    std::atomic<ULONG> m_refs{1};
    const IID&         m_iid;
    const char*        m_queryMethod;
};

// ---- Live objects -----------------------------------------------------------------------------
// The DirectInput objects and devices count themselves in when made and out when their last
// reference goes; platctl::LiveDirectInputObjects() answers the difference.
void ObjectCreated();
void ObjectDestroyed();

// ---- Versions ---------------------------------------------------------------------------------
// DI_OK for 0x0800; DIERR_BETADIRECTINPUTVERSION for an older version, which this interface
// never served, DIERR_OLDDIRECTINPUTVERSION for a newer one, which we are too old for.
HRESULT CheckVersion(DWORD version);

// ---- Devices ----------------------------------------------------------------------------------
// The kind of a device GUID; false for anything but GUID_SysKeyboard and GUID_SysMouse.
bool KindOfGuid(REFGUID guid, DeviceKind& kind);
// Description of a device as EnumDevices and GetDeviceInfo give it (dwSize is the caller's).
void FillDeviceInstance(DeviceKind kind, DIDEVICEINSTANCEA& out);
// A new device with one reference; it holds a reference to its DirectInput object.
IDirectInputDevice8A* CreateSystemDevice(IDirectInput8A* parent, DeviceKind kind);

// ---- Data formats (dataformats.cpp) -------------------------------------------------------
// A data format bound to a device: per format object the device object it reads and where its
// value goes in the caller's state record.
struct BoundObject
{
    enum Source
    {
        Key,    // keyboard key, index = DirectInput key code
        Button, // mouse button, index 0..4
        Axis    // mouse axis, index 0 x, 1 y, 2 wheel
    };
    Source source;
    int    index;
    DWORD  offset;
};
struct BoundFormat
{
    DWORD                    dataSize = 0;
    bool                     absoluteAxes = false;
    std::vector<BoundObject> objects;
};
// Matches the format's objects against the device's, in order, as DirectInput does: type GUID
// (null for any), type bits and instance (DIDFT_ANYINSTANCE for any); each device object serves
// one format object; an unmatched object fails unless it is DIDFT_OPTIONAL. DI_OK or
// DIERR_INVALIDPARAM (bad sizes, offsets outside the record or misaligned axes).
HRESULT BindDataFormat(const DIDATAFORMAT& format, DeviceKind kind, BoundFormat& out);

} // namespace dinput
} // namespace qp

#endif
