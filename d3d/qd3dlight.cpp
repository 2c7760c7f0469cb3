// qD3DLight, lights and materials: the object's own copies of eight lights and eight
// materials, the light switches on pDev, and the material activation. The render states of
// the class live in qd3dlight_states.cpp.
#include "d3d/qd3dlight.h"

#include "d3d/qd3dglobals.h"
#include "system/qreport.h"

#include <cstring>

namespace
{
// Slot numbers past the arrays are refused before anything is read or written.
inline bool ValidSlot(unsigned long slot)
{
    // The slot is unsigned, so one comparison covers both ends: 7 passes, 8 is refused, and a
    // caller's -1 arrives as a huge number and is refused too.
    return slot < qD3DLight::MAX_SLOTS;
}

// Only the setters need this helper. The getters assign the D3DVECTOR straight to a qVector3 and
// rely on that class to take it.
inline void CopyVector(D3DVECTOR& to, const qVector3& from)
{
    to.x = from.x;
    to.y = from.y;
    to.z = from.z;
}
} // namespace

// Makes no device call, so an object can be built before pDev exists. The false flags mean "not
// switched on through this object", not that the device's lights are off.
qD3DLight::qD3DLight()
{
    // The records start zeroed, so a field setter, a getter or an activation on a slot that
    // was never set works with a defined (black, zero) record instead of stack garbage.
    std::memset(m_Lights, 0, sizeof(m_Lights));
    std::memset(m_Materials, 0, sizeof(m_Materials));
    for (int i = 0; i < MAX_SLOTS; ++i)
    {
        m_bLightOn[i] = false;
        m_bMaterial[i] = false;
    }
    // Changes only when a device call is made. A call refused for a bad slot, a null pointer or a
    // missing pDev leaves the previous result here.
    m_hr = D3D_OK;
}

// The members are still uninitialised when the assignment runs. That works because operator= reads
// none of them and overwrites every one, so a new member must be added there as well.
qD3DLight::qD3DLight(const qD3DLight& other)
{
    *this = other;
}

// Copies only what the object remembers and leaves the device alone. Afterwards both objects
// describe the same device lights but track them separately: if one switches light 2 off, the
// other's flag for it stays true.
qD3DLight& qD3DLight::operator=(const qD3DLight& other)
{
    // On self-assignment, memcpy would get the same memory as source and target, which it does not
    // allow.
    if (this != &other)
    {
        // The Direct3D records are plain structs without pointers, so a byte copy of the whole
        // array is a full copy.
        std::memcpy(m_Lights, other.m_Lights, sizeof(m_Lights));
        std::memcpy(m_bLightOn, other.m_bLightOn, sizeof(m_bLightOn));
        std::memcpy(m_Materials, other.m_Materials, sizeof(m_Materials));
        std::memcpy(m_bMaterial, other.m_bMaterial, sizeof(m_bMaterial));
        m_hr = other.m_hr;
    }
    return *this;
}

// Lights switched on through this object stay on in the device after it is gone; a caller who
// wants them off must disable them first.
qD3DLight::~qD3DLight() {}

// ---- Switching lights -------------------------------------------------------------------

bool qD3DLight::Light_Enable(unsigned long slot)
{
    if (!ValidSlot(slot))
        return false;
    if (m_bLightOn[slot])
        return true; // already on through this object: no device call
    // Tested after the flag, so a slot already marked on answers true even without a device.
    if (!pDev)
        return false;
    // Only the switch is sent, not the stored record; the light's values reach the device through
    // Light_Set, the typed setters or a field setter.
    m_hr = pDev->LightEnable(slot, TRUE);
    if (FAILED(m_hr))
    {
        qReportError("D3DLight:Enable_Light failed\n", m_hr);
        return false;
    }
    // Set only after the device agreed, so a failed call leaves the flag false and the next
    // Light_Enable tries again.
    m_bLightOn[slot] = true;
    return true;
}

bool qD3DLight::Light_Disable(unsigned long slot)
{
    if (!ValidSlot(slot))
        return false;
    // A light switched on directly through pDev is unknown here: its flag is false, so this
    // answers true and the light stays on. Light_Set_Status(slot, false) reaches it.
    if (!m_bLightOn[slot])
        return true;
    if (!pDev)
        return false;
    m_hr = pDev->LightEnable(slot, FALSE);
    if (FAILED(m_hr))
    {
        qReportError("D3DLight:Disable_Light failed\n", m_hr);
        return false;
    }
    m_bLightOn[slot] = false;
    return true;
}

// Ignores the old flag and overwrites it on success, which brings flag and device back in step.
// This matters after a device Reset, which loses the light states while the flags here keep their
// values.
bool qD3DLight::Light_Set_Status(unsigned long slot, bool on)
{
    if (!ValidSlot(slot) || !pDev)
        return false;
    m_hr = pDev->LightEnable(slot, on ? TRUE : FALSE);
    if (FAILED(m_hr))
    {
        qReportError("D3DLight:Set_LightEnable failed\n", m_hr);
        return false;
    }
    m_bLightOn[slot] = on;
    return true;
}

// ---- Whole lights -----------------------------------------------------------------------

bool qD3DLight::Light_Set(unsigned long slot, D3DLIGHT8* light)
{
    // Unlike the field setters, a refusal here, or by the device below, leaves the slot's old
    // record as it was.
    if (!ValidSlot(slot) || !light || !pDev)
        return false;
    m_hr = pDev->SetLight(slot, light);
    if (FAILED(m_hr))
    {
        qReportError("D3DLight:Set_Light failed\n", m_hr);
        return false;
    }
    m_Lights[slot] = *light; // only what the device accepted becomes the slot's record
    return true;
}

bool qD3DLight::Light_Get(unsigned long slot, D3DLIGHT8* light)
{
    // Needs no device, because the answer comes from the object's own record. A slot that was
    // never set gives an all-zero light and still answers true.
    if (!ValidSlot(slot) || !light)
        return false;
    *light = m_Lights[slot];
    return true;
}

namespace
{
// The typed setters build a fresh record: the fields their light type does not take are zero.
D3DLIGHT8 NewLight(D3DLIGHTTYPE type, const D3DCOLORVALUE& diffuse, const D3DCOLORVALUE& specular,
                   const D3DCOLORVALUE& ambient)
{
    D3DLIGHT8 light;
    // D3DLIGHT8 has no constructor, so without this the unused fields would hold stack garbage and
    // go to the device with the rest.
    std::memset(&light, 0, sizeof(light));
    light.Type = type;
    light.Diffuse = diffuse;
    light.Specular = specular;
    light.Ambient = ambient;
    return light;
}
} // namespace

// Replaces the slot's whole record rather than merging into it. If slot 2 held a spot light, its
// Direction, Falloff, Theta and Phi are zero after this succeeds.
bool qD3DLight::Light_Set_Point(unsigned long slot, D3DCOLORVALUE diffuse, D3DCOLORVALUE specular,
                                D3DCOLORVALUE ambient, qVector3 position, float range,
                                float attenuation0, float attenuation1, float attenuation2)
{
    D3DLIGHT8 light = NewLight(D3DLIGHT_POINT, diffuse, specular, ambient);
    CopyVector(light.Position, position);
    light.Range = range;
    light.Attenuation0 = attenuation0;
    light.Attenuation1 = attenuation1;
    light.Attenuation2 = attenuation2;
    // Checking this late is harmless, since everything above touches only the local record.
    if (!ValidSlot(slot) || !pDev)
        return false;
    m_hr = pDev->SetLight(slot, &light);
    if (FAILED(m_hr))
    {
        qReportError("D3DLight::Light_Set_Point failed\n", m_hr);
        return false;
    }
    m_Lights[slot] = light;
    return true;
}

bool qD3DLight::Light_Set_Spot(unsigned long slot, D3DCOLORVALUE diffuse, D3DCOLORVALUE specular,
                               D3DCOLORVALUE ambient, qVector3 position, qVector3 direction,
                               float range, float falloff, float attenuation0, float attenuation1,
                               float attenuation2, float theta, float phi)
{
    D3DLIGHT8 light = NewLight(D3DLIGHT_SPOT, diffuse, specular, ambient);
    CopyVector(light.Position, position);
    CopyVector(light.Direction, direction);
    light.Range = range;
    light.Falloff = falloff;
    light.Attenuation0 = attenuation0;
    light.Attenuation1 = attenuation1;
    light.Attenuation2 = attenuation2;
    // Inner and outer cone angles in radians, passed on unchecked. Direct3D expects theta between
    // 0 and phi, and phi no larger than pi.
    light.Theta = theta;
    light.Phi = phi;
    if (!ValidSlot(slot) || !pDev)
        return false;
    m_hr = pDev->SetLight(slot, &light);
    if (FAILED(m_hr))
    {
        // The three typed setters have always shared this one text.
        qReportError("D3DLight::Light_Set_Point failed\n", m_hr);
        return false;
    }
    m_Lights[slot] = light;
    return true;
}

bool qD3DLight::Light_Set_Directional(unsigned long slot, D3DCOLORVALUE diffuse,
                                      D3DCOLORVALUE specular, D3DCOLORVALUE ambient,
                                      qVector3 direction)
{
    D3DLIGHT8 light = NewLight(D3DLIGHT_DIRECTIONAL, diffuse, specular, ambient);
    // The direction is copied as given, without normalising. Position, range and attenuation stay
    // zero, as a directional light has no use for them.
    CopyVector(light.Direction, direction);
    if (!ValidSlot(slot) || !pDev)
        return false;
    m_hr = pDev->SetLight(slot, &light);
    if (FAILED(m_hr))
    {
        qReportError("D3DLight::Light_Set_Point failed\n", m_hr);
        return false;
    }
    m_Lights[slot] = light;
    return true;
}

// ---- Single light fields ----------------------------------------------------------------

bool qD3DLight::SendStoredLight(unsigned long slot, const char* failure_text)
{
    // Callers must have checked the slot, because it indexes the array below unguarded. They have
    // also stored their value already, so false here means "not sent", not "unchanged".
    if (!pDev)
        return false;
    m_hr = pDev->SetLight(slot, &m_Lights[slot]);
    if (FAILED(m_hr))
    {
        qReportError(failure_text, m_hr);
        return false;
    }
    return true;
}

// Each field setter writes the value into the stored record first, so the record keeps it
// whether or not the device takes the light; the slot is checked before anything is written.
#define QLIGHT_FIELD_SETTER(Name, Type, Assign)                                                    \
    bool qD3DLight::Name(unsigned long slot, Type value)                                           \
    {                                                                                              \
        if (!ValidSlot(slot))                                                                      \
            return false;                                                                          \
        D3DLIGHT8& light = m_Lights[slot];                                                         \
        Assign;                                                                                    \
        return SendStoredLight(slot, "D3DLight::Light_Set_... failed\n");                          \
    }

// Each line below expands to a full method. Light_Set_Att1(2, 0.5f), for example, writes 0.5 to
// m_Lights[2].Attenuation0 and then sends the whole of light 2; the Att numbers run one ahead of
// the Direct3D fields. No field setter writes Type, so Light_Set or a typed setter has to give the
// slot its light type first. All of them share one failure text, so a report does not tell which
// field was being set.
QLIGHT_FIELD_SETTER(Light_Set_Diffuse, D3DCOLORVALUE&, light.Diffuse = value)
QLIGHT_FIELD_SETTER(Light_Set_Specular, D3DCOLORVALUE&, light.Specular = value)
QLIGHT_FIELD_SETTER(Light_Set_Ambient, D3DCOLORVALUE&, light.Ambient = value)
QLIGHT_FIELD_SETTER(Light_Set_Pos, qVector3&, CopyVector(light.Position, value))
QLIGHT_FIELD_SETTER(Light_Set_Dir, qVector3&, CopyVector(light.Direction, value))
QLIGHT_FIELD_SETTER(Light_Set_Range, float, light.Range = value)
QLIGHT_FIELD_SETTER(Light_Set_FallOff, float, light.Falloff = value)
QLIGHT_FIELD_SETTER(Light_Set_Att1, float, light.Attenuation0 = value)
QLIGHT_FIELD_SETTER(Light_Set_Att2, float, light.Attenuation1 = value)
QLIGHT_FIELD_SETTER(Light_Set_Att3, float, light.Attenuation2 = value)
QLIGHT_FIELD_SETTER(Light_Set_Theta, float, light.Theta = value)
QLIGHT_FIELD_SETTER(Light_Set_Phi, float, light.Phi = value)

#undef QLIGHT_FIELD_SETTER

// Getters copy from the stored record; a slot past the arrays leaves the out value untouched.
#define QLIGHT_FIELD_GETTER(Name, Type, Assign)                                                    \
    void qD3DLight::Name(unsigned long slot, Type value)                                           \
    {                                                                                              \
        if (!ValidSlot(slot))                                                                      \
            return;                                                                                \
        D3DLIGHT8& light = m_Lights[slot];                                                         \
        Assign;                                                                                    \
    }

QLIGHT_FIELD_GETTER(Light_Get_Diffuse, D3DCOLORVALUE&, value = light.Diffuse)
QLIGHT_FIELD_GETTER(Light_Get_Specular, D3DCOLORVALUE&, value = light.Specular)
QLIGHT_FIELD_GETTER(Light_Get_Ambient, D3DCOLORVALUE&, value = light.Ambient)
QLIGHT_FIELD_GETTER(Light_Get_Pos, qVector3&, value = light.Position)
QLIGHT_FIELD_GETTER(Light_Get_Dir, qVector3&, value = light.Direction)
QLIGHT_FIELD_GETTER(Light_Get_Range, float&, value = light.Range)
QLIGHT_FIELD_GETTER(Light_Get_FallOff, float&, value = light.Falloff)
QLIGHT_FIELD_GETTER(Light_Get_Att1, float&, value = light.Attenuation0)
QLIGHT_FIELD_GETTER(Light_Get_Att2, float&, value = light.Attenuation1)
QLIGHT_FIELD_GETTER(Light_Get_Att3, float&, value = light.Attenuation2)
QLIGHT_FIELD_GETTER(Light_Get_Theta, float&, value = light.Theta)
QLIGHT_FIELD_GETTER(Light_Get_Phi, float&, value = light.Phi)

#undef QLIGHT_FIELD_GETTER

// ---- Materials --------------------------------------------------------------------------

void qD3DLight::Material_Set(unsigned long slot, D3DMATERIAL8& material)
{
    // SetMaterial copies the record, so changing a slot after its activation has no effect on
    // drawing until it is activated again. A bad slot is dropped silently, as there is no return
    // value.
    if (ValidSlot(slot))
        m_Materials[slot] = material;
}

// Ambient comes before specular here, while the typed light setters take specular before ambient.
// Both have the same type, so swapped arguments compile without a warning.
void qD3DLight::Material_Set(unsigned long slot, D3DCOLORVALUE& diffuse, D3DCOLORVALUE& ambient,
                             D3DCOLORVALUE& specular, D3DCOLORVALUE& emissive, float power)
{
    if (!ValidSlot(slot))
        return;
    // These five fields are all that D3DMATERIAL8 has, so nothing of the slot's earlier material
    // survives.
    D3DMATERIAL8& m = m_Materials[slot];
    m.Diffuse = diffuse;
    m.Ambient = ambient;
    m.Specular = specular;
    m.Emissive = emissive;
    m.Power = power;
}

// The other four fields keep their values. In a slot never set before they are zero, so a material
// built from this call alone has a diffuse colour and nothing else.
void qD3DLight::Material_Set_Diffuse(unsigned long slot, D3DCOLORVALUE& diffuse)
{
    if (ValidSlot(slot))
        m_Materials[slot].Diffuse = diffuse;
}

void qD3DLight::Material_Set_Ambient(unsigned long slot, D3DCOLORVALUE& ambient)
{
    if (ValidSlot(slot))
        m_Materials[slot].Ambient = ambient;
}

void qD3DLight::Material_Set_Specular(unsigned long slot, D3DCOLORVALUE& specular)
{
    if (ValidSlot(slot))
        m_Materials[slot].Specular = specular;
}

void qD3DLight::Material_Set_Emissive(unsigned long slot, D3DCOLORVALUE& emissive)
{
    if (ValidSlot(slot))
        m_Materials[slot].Emissive = emissive;
}

// The power shapes specular highlights, so it shows only while the specular render state is on;
// see Set_Specular.
void qD3DLight::Material_Set_Power(unsigned long slot, float power)
{
    if (ValidSlot(slot))
        m_Materials[slot].Power = power;
}

// Gives the stored record, which need not be the material the device is using. With a bad slot the
// caller's variable stays untouched, so it should hold a sensible value beforehand.
void qD3DLight::Material_Get(unsigned long slot, D3DMATERIAL8& material)
{
    if (ValidSlot(slot))
        material = m_Materials[slot];
}

void qD3DLight::Material_Get_Diffuse(unsigned long slot, D3DCOLORVALUE& diffuse)
{
    if (ValidSlot(slot))
        diffuse = m_Materials[slot].Diffuse;
}

void qD3DLight::Material_Get_Ambient(unsigned long slot, D3DCOLORVALUE& ambient)
{
    if (ValidSlot(slot))
        ambient = m_Materials[slot].Ambient;
}

void qD3DLight::Material_Get_Specular(unsigned long slot, D3DCOLORVALUE& specular)
{
    if (ValidSlot(slot))
        specular = m_Materials[slot].Specular;
}

void qD3DLight::Material_Get_Emissive(unsigned long slot, D3DCOLORVALUE& emissive)
{
    if (ValidSlot(slot))
        emissive = m_Materials[slot].Emissive;
}

// Reads the stored value without a device call, so it also works before pDev is set.
void qD3DLight::Material_Get_Power(unsigned long slot, float& power)
{
    if (ValidSlot(slot))
        power = m_Materials[slot].Power;
}

bool qD3DLight::Material_Activate(unsigned long slot)
{
    if (!ValidSlot(slot) || !pDev)
        return false;
    // The device has one current material, so activating slot 3 after slot 1 replaces slot 1's for
    // the draws that follow. A slot never set sends an all-zero, black material.
    m_hr = pDev->SetMaterial(&m_Materials[slot]);
    if (FAILED(m_hr))
    {
        qReportError("D3DLight::Material_Activate failed\n", m_hr);
        return false;
    }
    return true;
}

bool qD3DLight::Material_Activate(unsigned long slot, D3DMATERIAL8& material)
{
    // The slot is neither read nor written here, but a number past the slots is a caller's
    // mistake like anywhere else in the class: refused before the device.
    if (!ValidSlot(slot) || !pDev)
        return false;
    // Material_Get on this slot still returns the stored record afterwards, and the one-argument
    // Material_Activate brings that record back to the device.
    m_hr = pDev->SetMaterial(&material);
    if (FAILED(m_hr))
    {
        qReportError("D3DLight::Material_Activate failed\n", m_hr);
        return false;
    }
    return true;
}
