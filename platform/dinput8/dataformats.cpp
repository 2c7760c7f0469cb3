// The standard data formats (c_dfDIKeyboard, c_dfDIMouse, c_dfDIMouse2) with their Windows
// layouts, and the binding of any data format to the objects of the system keyboard and mouse,
// by which GetDeviceState knows where each key, button and axis goes in the caller's record.
#include "dinput8_internal.h"

#include "../win32/win32_internal.h"

#include <cstddef>

namespace
{

DIOBJECTDATAFORMAT g_keyboardObjects[256];

// Keys by code: each format object asks for the key of its own code and may be missing.
struct FillKeyboardObjects
{
    FillKeyboardObjects()
    {
        for (DWORD i = 0; i < 256; ++i)
            g_keyboardObjects[i] = {&GUID_Key, i, DIDFT_OPTIONAL | DIDFT_BUTTON | DIDFT_MAKEINSTANCE(i), 0};
    }
} g_fillKeyboardObjects;

// x and y and the first two buttons are required, the wheel and the other buttons optional.
DIOBJECTDATAFORMAT g_mouseObjects[] = {
    {&GUID_XAxis, DIMOFS_X, DIDFT_AXIS | DIDFT_ANYINSTANCE, 0},
    {&GUID_YAxis, DIMOFS_Y, DIDFT_AXIS | DIDFT_ANYINSTANCE, 0},
    {&GUID_ZAxis, DIMOFS_Z, DIDFT_OPTIONAL | DIDFT_AXIS | DIDFT_ANYINSTANCE, 0},
    {nullptr, DIMOFS_BUTTON0, DIDFT_BUTTON | DIDFT_ANYINSTANCE, 0},
    {nullptr, DIMOFS_BUTTON1, DIDFT_BUTTON | DIDFT_ANYINSTANCE, 0},
    {nullptr, DIMOFS_BUTTON2, DIDFT_OPTIONAL | DIDFT_BUTTON | DIDFT_ANYINSTANCE, 0},
    {nullptr, DIMOFS_BUTTON3, DIDFT_OPTIONAL | DIDFT_BUTTON | DIDFT_ANYINSTANCE, 0},
    {nullptr, DIMOFS_BUTTON4, DIDFT_OPTIONAL | DIDFT_BUTTON | DIDFT_ANYINSTANCE, 0},
    {nullptr, DIMOFS_BUTTON5, DIDFT_OPTIONAL | DIDFT_BUTTON | DIDFT_ANYINSTANCE, 0},
    {nullptr, DIMOFS_BUTTON6, DIDFT_OPTIONAL | DIDFT_BUTTON | DIDFT_ANYINSTANCE, 0},
    {nullptr, DIMOFS_BUTTON7, DIDFT_OPTIONAL | DIDFT_BUTTON | DIDFT_ANYINSTANCE, 0},
};

// One object of the device itself, in the order format objects are matched against.
struct DeviceObject
{
    const GUID*                            guid;
    DWORD                                  type; // DIDFT_RELAXIS or DIDFT_PSHBUTTON
    int                                    instance;
    qp::dinput::BoundObject::Source        source;
    int                                    index;
};

std::vector<DeviceObject> DeviceObjects(qp::dinput::DeviceKind kind)
{
    using qp::dinput::BoundObject;
    std::vector<DeviceObject> list;
    if (kind == qp::dinput::DeviceKind::Keyboard)
    {
        for (int code = 1; code < 256; ++code)
            if (qp::KeyExists(code))
                list.push_back({&GUID_Key, DIDFT_PSHBUTTON, code, BoundObject::Key, code});
        return list;
    }
    const GUID* axes[qp::dinput::kMouseAxes] = {&GUID_XAxis, &GUID_YAxis, &GUID_ZAxis};
    for (int i = 0; i < qp::dinput::kMouseAxes; ++i)
        list.push_back({axes[i], DIDFT_RELAXIS, i, BoundObject::Axis, i});
    for (int i = 0; i < qp::dinput::kMouseButtons; ++i)
        list.push_back({&GUID_Button, DIDFT_PSHBUTTON, i, BoundObject::Button, i});
    return list;
}

bool Matches(const DIOBJECTDATAFORMAT& want, const DeviceObject& have)
{
    if (want.pguid && !IsEqualGUID(*want.pguid, *have.guid))
        return false;
    const DWORD types = DIDFT_GETTYPE(want.dwType) & (DIDFT_AXIS | DIDFT_BUTTON | DIDFT_POV |
                                                      DIDFT_COLLECTION | DIDFT_NODATA);
    if (types && !(types & have.type))
        return false;
    const DWORD instance = DIDFT_GETINSTANCE(want.dwType);
    return instance == 0xFFFF || int(instance) == have.instance;
}

} // namespace

extern "C" {
const DIDATAFORMAT c_dfDIKeyboard = {sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), DIDF_RELAXIS,
                                     256, 256, g_keyboardObjects};
const DIDATAFORMAT c_dfDIMouse = {sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), DIDF_RELAXIS,
                                  sizeof(DIMOUSESTATE), 7, g_mouseObjects};
const DIDATAFORMAT c_dfDIMouse2 = {sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), DIDF_RELAXIS,
                                   sizeof(DIMOUSESTATE2), 11, g_mouseObjects};
}

namespace qp
{
namespace dinput
{

HRESULT BindDataFormat(const DIDATAFORMAT& format, DeviceKind kind, BoundFormat& out)
{
    if (format.dwSize != sizeof(DIDATAFORMAT) || format.dwObjSize != sizeof(DIOBJECTDATAFORMAT) ||
        (format.dwFlags & ~DWORD(DIDF_ABSAXIS | DIDF_RELAXIS)) || format.dwDataSize % 4 != 0 ||
        (format.dwNumObjs && !format.rgodf))
        return DIERR_INVALIDPARAM;
    std::vector<DeviceObject> have = DeviceObjects(kind);
    std::vector<bool>         used(have.size(), false);
    BoundFormat               bound;
    bound.dataSize = format.dwDataSize;
    bound.absoluteAxes = (format.dwFlags & DIDF_ABSAXIS) != 0;
    for (DWORD i = 0; i < format.dwNumObjs; ++i)
    {
        const DIOBJECTDATAFORMAT& want = format.rgodf[i];
        if (want.dwOfs >= format.dwDataSize)
            return DIERR_INVALIDPARAM;
        size_t found = have.size();
        for (size_t k = 0; k < have.size() && found == have.size(); ++k)
            if (!used[k] && Matches(want, have[k]))
                found = k;
        if (found == have.size())
        {
            if (want.dwType & DIDFT_OPTIONAL)
                continue;
            return DIERR_INVALIDPARAM;
        }
        const DeviceObject& o = have[found];
        // Axes are LONGs: aligned and whole inside the record.
        if (o.source == BoundObject::Axis &&
            (want.dwOfs % 4 != 0 || size_t(want.dwOfs) + sizeof(LONG) > format.dwDataSize))
            return DIERR_INVALIDPARAM;
        used[found] = true;
        bound.objects.push_back({o.source, o.index, want.dwOfs});
    }
    out = std::move(bound);
    return DI_OK;
}

} // namespace dinput
} // namespace qp
