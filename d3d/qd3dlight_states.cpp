// qD3DLight, render states: lighting, ambient colour, specular highlights, shading and fog.
// Nothing of these is kept in the object: the setters go straight to pDev and the getters read
// the device's current value back.
#include "d3d/qd3dlight.h"

#include "d3d/qd3dglobals.h"
#include "system/qreport.h"

#include <cstring>

namespace
{
// Float states take the float's bit pattern, not a conversion to an integer.
inline DWORD FloatBits(float f)
{
    DWORD bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}
} // namespace

bool qD3DLight::SetState(D3DRENDERSTATETYPE state, DWORD value, const char* failure_text)
{
    if (!pDev)
        return false;
    m_hr = pDev->SetRenderState(state, value);
    if (FAILED(m_hr))
    {
        qReportError(failure_text, m_hr);
        return false;
    }
    return true;
}

DWORD qD3DLight::GetState(D3DRENDERSTATETYPE state)
{
    // A pure device hands no render state back; the getters then answer 0 (false) rather than
    // whatever the variable held. The result code stays the last setter's.
    DWORD value = 0;
    if (!pDev || FAILED(pDev->GetRenderState(state, &value)))
        return 0;
    return value;
}

// ---- Lighting, ambient, specular, shading -----------------------------------------------

bool qD3DLight::Enable_Lighting()
{
    return SetState(D3DRS_LIGHTING, TRUE, "D3DLight:Set_Lighting failed\n");
}

bool qD3DLight::Disable_Lighting()
{
    return SetState(D3DRS_LIGHTING, FALSE, "D3DLight:Set_Lighting failed\n");
}

bool qD3DLight::Set_Lighting(bool on)
{
    return SetState(D3DRS_LIGHTING, on ? TRUE : FALSE, "D3DLight:Set_Lighting failed\n");
}

bool qD3DLight::Set_AmbientColor(unsigned long color)
{
    return SetState(D3DRS_AMBIENT, (DWORD)color, "D3DLight:Set_AmbientColor failed\n");
}

bool qD3DLight::Enable_Specular()
{
    return SetState(D3DRS_SPECULARENABLE, TRUE, "D3DLight:Set_Specular failed\n");
}

bool qD3DLight::Disable_Specular()
{
    return SetState(D3DRS_SPECULARENABLE, FALSE, "D3DLight:Set_Specular failed\n");
}

bool qD3DLight::Set_Specular(bool on)
{
    return SetState(D3DRS_SPECULARENABLE, on ? TRUE : FALSE, "D3DLight:Set_Specular failed\n");
}

bool qD3DLight::Set_Shading_Flat()
{
    return SetState(D3DRS_SHADEMODE, D3DSHADE_FLAT, "D3DLight:Set_Shading failed\n");
}

bool qD3DLight::Set_Shading_Gouraud()
{
    return SetState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD, "D3DLight:Set_Shading failed\n");
}

bool qD3DLight::Set_Shading(unsigned long mode)
{
    // Passed unchanged: whether the device takes an odd mode is the device's answer.
    return SetState(D3DRS_SHADEMODE, (DWORD)mode, "D3DLight:Set_Shading failed\n");
}

// A truth value: any state other than FALSE (a game may have set one through pDev) is on.
bool qD3DLight::Get_Lighting()
{
    return GetState(D3DRS_LIGHTING) != FALSE;
}

unsigned long qD3DLight::Get_AmbientColor()
{
    return GetState(D3DRS_AMBIENT);
}

bool qD3DLight::Get_Specular()
{
    return GetState(D3DRS_SPECULARENABLE) != FALSE;
}

unsigned long qD3DLight::Get_Shading()
{
    return GetState(D3DRS_SHADEMODE);
}

// ---- Fog --------------------------------------------------------------------------------

bool qD3DLight::Fog_Enable()
{
    return SetState(D3DRS_FOGENABLE, TRUE,
                    "qD3DLight::Fog_Enable -> SetRenderState FogEnable failed\n");
}

bool qD3DLight::Fog_Disable()
{
    return SetState(D3DRS_FOGENABLE, FALSE,
                    "qD3DLight::Fog_Disable -> SetRenderState FogEnable failed\n");
}

bool qD3DLight::Fog_Set_Status(bool on)
{
    return SetState(D3DRS_FOGENABLE, on ? TRUE : FALSE, "qD3DLight::Fog_Set_Status failed\n");
}

bool qD3DLight::Fog_Start(float start)
{
    return SetState(D3DRS_FOGSTART, FloatBits(start), "qD3DLight::Fog_Start failed\n");
}

bool qD3DLight::Fog_End(float end)
{
    return SetState(D3DRS_FOGEND, FloatBits(end), "qD3DLight::Fog_End failed\n");
}

bool qD3DLight::Fog_Density(float density)
{
    return SetState(D3DRS_FOGDENSITY, FloatBits(density), "qD3DLight::Fog_Density failed\n");
}

bool qD3DLight::Fog_Mode(unsigned long mode)
{
    return SetState(D3DRS_FOGTABLEMODE, (DWORD)mode, "qD3DLight::Fog_Mode failed\n");
}

bool qD3DLight::Fog_Color(unsigned long color)
{
    return SetState(D3DRS_FOGCOLOR, (DWORD)color, "qD3DLight::Fog_Color failed\n");
}

bool qD3DLight::Fog_Set(unsigned long mode, float density, float start, float end,
                        unsigned char red, unsigned char green, unsigned char blue,
                        unsigned char alpha, bool enable)
{
    if (!pD3D || !pDev)
        return false;

    // The test asks adapter 0's hardware device, whatever pDev was created on: the engine has
    // always decided range fog by the default adapter.
    D3DCAPS8 caps;
    std::memset(&caps, 0, sizeof(caps));
    m_hr = pD3D->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps);
    if (FAILED(m_hr))
    {
        qReportError("qD3DLight::Fog_Set -> GetDeviceCaps failed\n", m_hr);
        return false;
    }
    if (!(caps.RasterCaps & D3DPRASTERCAPS_FOGRANGE))
        return false; // no range fog: nothing set, nothing reported

    const DWORD color = ((DWORD)alpha << 24) | ((DWORD)red << 16) | ((DWORD)green << 8) | blue;
    struct Step
    {
        D3DRENDERSTATETYPE state;
        DWORD              value;
        const char*        failure_text;
    };
    const Step steps[] = {
        {D3DRS_FOGDENSITY, FloatBits(density),
         "qD3DLight::Fog_Set -> SetRenderState FogDensity failed\n"},
        {D3DRS_FOGCOLOR, color, "qD3DLight::Fog_Set -> SetRenderState FogColor failed\n"},
        {D3DRS_FOGTABLEMODE, (DWORD)mode,
         "qD3DLight::Fog_Set -> SetRenderState FogTableMode failed\n"},
        {D3DRS_FOGSTART, FloatBits(start),
         "qD3DLight::Fog_Set -> SetRenderState FogStart failed\n"},
        {D3DRS_FOGEND, FloatBits(end), "qD3DLight::Fog_Set -> SetRenderState FogEnd failed\n"},
        {D3DRS_FOGENABLE, enable ? (DWORD)TRUE : (DWORD)FALSE,
         "qD3DLight::Fog_Set -> SetRenderState FogEnable failed\n"},
    };
    for (const Step& step : steps)
    {
        if (!SetState(step.state, step.value, step.failure_text))
            return false; // the earlier states stay set
    }
    return true;
}
