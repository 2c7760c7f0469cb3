// qD3DLight: the engine's lighting operations on the device pDev: eight light slots, eight
// material slots, and the lighting, ambient, specular, shading and fog render states.
// The device manager holds one as its last member; a game may create more of its own.
#ifndef QD3DLIGHT_H
#define QD3DLIGHT_H

#include "math/qvector3.h"
#include "system/qexport.h"

#include <windows.h>
#include <d3d8.h>

class QEXPORT qD3DLight
{
public:
    // Slot numbers run from 0 to MAX_SLOTS - 1; a light slot is the device's light index.
    enum
    {
        MAX_SLOTS = 8
    };

    // All flags false, all records and the result code zeroed.
    qD3DLight();
    qD3DLight(const qD3DLight& other);
    // Copies every record, flag and the result code; owns nothing, so nothing is shared.
    qD3DLight& operator=(const qD3DLight& other);
    ~qD3DLight();

    // Switching lights. Enable and Disable trust the flags (one device call per change);
    // Set_Status always reaches the device.
    bool Light_Enable(unsigned long slot);
    bool Light_Disable(unsigned long slot);
    bool Light_Set_Status(unsigned long slot, bool on);

    // Whole lights: the slot takes the record only after the device accepted it.
    bool Light_Set(unsigned long slot, D3DLIGHT8* light);
    bool Light_Get(unsigned long slot, D3DLIGHT8* light);
    bool Light_Set_Point(unsigned long slot, D3DCOLORVALUE diffuse, D3DCOLORVALUE specular,
                         D3DCOLORVALUE ambient, qVector3 position, float range, float attenuation0,
                         float attenuation1, float attenuation2);
    bool Light_Set_Spot(unsigned long slot, D3DCOLORVALUE diffuse, D3DCOLORVALUE specular,
                        D3DCOLORVALUE ambient, qVector3 position, qVector3 direction, float range,
                        float falloff, float attenuation0, float attenuation1, float attenuation2,
                        float theta, float phi);
    bool Light_Set_Directional(unsigned long slot, D3DCOLORVALUE diffuse, D3DCOLORVALUE specular,
                               D3DCOLORVALUE ambient, qVector3 direction);

    // Single light fields: the stored record keeps the new value even when the device refuses
    // the light, so a later SetLight of any field sends it again.
    bool Light_Set_Diffuse(unsigned long slot, D3DCOLORVALUE& diffuse);
    bool Light_Set_Specular(unsigned long slot, D3DCOLORVALUE& specular);
    bool Light_Set_Ambient(unsigned long slot, D3DCOLORVALUE& ambient);
    bool Light_Set_Pos(unsigned long slot, qVector3& position);
    bool Light_Set_Dir(unsigned long slot, qVector3& direction);
    bool Light_Set_Range(unsigned long slot, float range);
    bool Light_Set_FallOff(unsigned long slot, float falloff);
    bool Light_Set_Att1(unsigned long slot, float attenuation0); // constant term
    bool Light_Set_Att2(unsigned long slot, float attenuation1); // linear term
    bool Light_Set_Att3(unsigned long slot, float attenuation2); // quadratic term
    bool Light_Set_Theta(unsigned long slot, float theta);
    bool Light_Set_Phi(unsigned long slot, float phi);

    void Light_Get_Diffuse(unsigned long slot, D3DCOLORVALUE& diffuse);
    void Light_Get_Specular(unsigned long slot, D3DCOLORVALUE& specular);
    void Light_Get_Ambient(unsigned long slot, D3DCOLORVALUE& ambient);
    void Light_Get_Pos(unsigned long slot, qVector3& position);
    void Light_Get_Dir(unsigned long slot, qVector3& direction);
    void Light_Get_Range(unsigned long slot, float& range);
    void Light_Get_FallOff(unsigned long slot, float& falloff);
    void Light_Get_Att1(unsigned long slot, float& attenuation0);
    void Light_Get_Att2(unsigned long slot, float& attenuation1);
    void Light_Get_Att3(unsigned long slot, float& attenuation2);
    void Light_Get_Theta(unsigned long slot, float& theta);
    void Light_Get_Phi(unsigned long slot, float& phi);

    // Materials are only stored; the device sees one at Material_Activate.
    void Material_Set(unsigned long slot, D3DMATERIAL8& material);
    void Material_Set(unsigned long slot, D3DCOLORVALUE& diffuse, D3DCOLORVALUE& ambient,
                      D3DCOLORVALUE& specular, D3DCOLORVALUE& emissive, float power);
    void Material_Set_Diffuse(unsigned long slot, D3DCOLORVALUE& diffuse);
    void Material_Set_Ambient(unsigned long slot, D3DCOLORVALUE& ambient);
    void Material_Set_Specular(unsigned long slot, D3DCOLORVALUE& specular);
    void Material_Set_Emissive(unsigned long slot, D3DCOLORVALUE& emissive);
    void Material_Set_Power(unsigned long slot, float power);

    void Material_Get(unsigned long slot, D3DMATERIAL8& material);
    void Material_Get_Diffuse(unsigned long slot, D3DCOLORVALUE& diffuse);
    void Material_Get_Ambient(unsigned long slot, D3DCOLORVALUE& ambient);
    void Material_Get_Specular(unsigned long slot, D3DCOLORVALUE& specular);
    void Material_Get_Emissive(unsigned long slot, D3DCOLORVALUE& emissive);
    void Material_Get_Power(unsigned long slot, float& power);

    // Sends the slot's stored material.
    bool Material_Activate(unsigned long slot);
    // Sends the material passed; no slot is read or changed (a slot above 7 answers false).
    bool Material_Activate(unsigned long slot, D3DMATERIAL8& material);

    // Render states; nothing of them is stored in the object.
    bool Enable_Lighting();
    bool Disable_Lighting();
    bool Set_Lighting(bool on);
    bool Set_AmbientColor(unsigned long color);
    bool Enable_Specular();
    bool Disable_Specular();
    bool Set_Specular(bool on);
    bool Set_Shading_Flat();
    bool Set_Shading_Gouraud();
    bool Set_Shading(unsigned long mode);

    bool Fog_Enable();
    bool Fog_Disable();
    bool Fog_Set_Status(bool on);
    bool Fog_Start(float start);
    bool Fog_End(float end);
    bool Fog_Density(float density);
    bool Fog_Mode(unsigned long mode);
    bool Fog_Color(unsigned long color);
    // Needs range fog on adapter 0's hardware device; then density, colour, table mode, start,
    // end and enable, in this order, stopping at the first state the device refuses.
    bool Fog_Set(unsigned long mode, float density, float start, float end, unsigned char red,
                 unsigned char green, unsigned char blue, unsigned char alpha, bool enable);

    // Read back from the device; 0 / false when the device hands no state back (pure device).
    bool          Get_Lighting();
    unsigned long Get_AmbientColor();
    bool          Get_Specular();
    unsigned long Get_Shading();

private:
    // Sends the slot's stored light; the shared tail of the field setters.
    bool SendStoredLight(unsigned long slot, const char* failure_text);
    // One render state by the reporting pattern.
    bool SetState(D3DRENDERSTATETYPE state, DWORD value, const char* failure_text);
    // Reads one render state; 0 when there is no device or it refuses.
    DWORD GetState(D3DRENDERSTATETYPE state);

    D3DLIGHT8    m_Lights[MAX_SLOTS];    // per slot, the light record last stored
    bool         m_bLightOn[MAX_SLOTS];  // per slot, switched on through this object
    D3DMATERIAL8 m_Materials[MAX_SLOTS]; // per slot, the material record last stored
    bool         m_bMaterial[MAX_SLOTS]; // set false by the constructor, read by nothing
    HRESULT      m_hr;                   // result of the last device call that was tested
};

#endif
