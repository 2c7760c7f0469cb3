// qD3DParticleSystem: a point-sprite particle emitter with a fixed array of qParticle slots and
// a dynamic point buffer on pDev. Update ages, moves and emits particles and refills the buffer;
// Render draws them as one blended point list. Settings come from the accessors or a property
// file of twelve text lines (LoadPropsFromFile, SavePropsToFile).
#ifndef QD3DPARTICLESYSTEM_H
#define QD3DPARTICLESYSTEM_H

#include "math/qvector3.h"
#include "system/qexport.h"

#include <windows.h>
#include <d3d8.h>

// One particle slot. A negative age (-1) marks a free slot.
struct QEXPORT qParticle
{
    qVector3      m_vPos;         // current position, world units
    qVector3      m_vPrevPos;     // position before the last step
    qVector3      m_vVel;         // world units per second
    qVector3      m_vForce;       // added to the velocity per second
    float         m_fLifetime;    // seconds the particle lives
    float         m_fAge;         // seconds since spawned; negative for a free slot
    D3DCOLORVALUE m_Color;        // current colour, nominally 0 to 1 per channel
    D3DCOLORVALUE m_ColorDelta;   // added to the colour per second
    float         m_fSize;        // current point size
    float         m_fSizeDelta;   // added to the size per second

    qParticle(); // the vectors (0, 0, 0); the rest is filled by a spawn
    qParticle(const qParticle& other);
    qParticle& operator=(const qParticle& other);

    // Ages and moves the particle by dt seconds; false (and the slot freed) once its age is
    // beyond its lifetime, or when its lifetime is 0 or less.
    bool Update(float dt);
};

class QEXPORT qD3DParticleSystem
{
public:
    enum
    {
        NAME_SIZE = 64, // the name field: 63 characters and the terminating zero
        FVF = 0x62      // point vertex: D3DFVF_XYZ | D3DFVF_PSIZE | D3DFVF_DIFFUSE, 20 bytes
    };

    qD3DParticleSystem();
    // A copy of an initialised system gets a point buffer and particle array of its own (and
    // none when the source holds none), so each is released exactly once.
    qD3DParticleSystem(const qD3DParticleSystem& other);
    qD3DParticleSystem& operator=(const qD3DParticleSystem& other);
    ~qD3DParticleSystem(); // Shutdown

    // Creates the point buffer and the particle array of capacity slots; a null name keeps
    // the name given before, a longer one is cut to 63 characters. A system still holding a
    // buffer or array is shut down first.
    bool Init(char* name, int id, qVector3 position, qVector3 velocity, bool moving,
              DWORD capacity);
    bool Shutdown(); // releases buffer and array; the settings stay; always true
    // Steps to time (seconds of timeGetTime / 1000) and refills the point buffer; false
    // without a buffer (no device call), or when the lock or unlock fails.
    bool Update(float time);
    // Draws the living particles as point sprites; true without any device call when there is
    // nothing to draw.
    bool Render();

    // ---- Settings (qd3dparticlesystem_props.cpp) -------------------------------------------
    void Set_System_ID(int id);
    void Get_System_ID(int& id);
    void Set_System_Name(char* name); // cut to 63 characters; null changes nothing
    void Get_System_Name(char* name); // a buffer of at least 64 bytes
    void Set_System_Pos(qVector3 pos);
    void Get_System_Pos(qVector3& pos);
    void Set_System_Vel(qVector3 vel);
    void Get_System_Vel(qVector3& vel);
    void Set_System_Moving(bool moving);
    void Get_System_Moving(bool& moving);
    void Get_System_Age(float& age); // seconds since Init, read from timeGetTime now
    void Get_System_MaxParticles(unsigned long& count);

    void Set_Emitter_EmitPerSec(float rate);
    void Get_Emitter_EmitPerSec(float& rate);
    void Get_Emitter_NumParticle(unsigned long& count);
    void Set_Emitter_Supress(bool supress);
    void Get_Emitter_Supress(bool& supress);
    void Set_Emitter_Inactive(bool inactive);
    void Get_Emitter_Inactive(bool& inactive);

    void Set_Par_PosVar(qVector3 v);
    void Get_Par_PosVar(qVector3& v);
    void Set_Par_Vel(qVector3 v);
    void Get_Par_Vel(qVector3& v);
    void Set_Par_VelVar(qVector3 v);
    void Get_Par_VelVar(qVector3& v);
    void Set_Par_Force(qVector3 v);
    void Get_Par_Force(qVector3& v);
    void Set_Par_ForceVar(qVector3 v);
    void Get_Par_ForceVar(qVector3& v);
    void Set_Par_SizeStart(float size);
    void Get_Par_SizeStart(float& size);
    void Set_Par_SizeEnd(float size);
    void Get_Par_SizeEnd(float& size);
    void Set_Par_SizeVar(float size);
    void Get_Par_SizeVar(float& size);
    void Set_Par_ColorStart(D3DCOLORVALUE color);
    void Get_Par_ColorStart(D3DCOLORVALUE& color);
    void Set_Par_ColorEnd(D3DCOLORVALUE color);
    void Get_Par_ColorEnd(D3DCOLORVALUE& color);
    void Set_Par_ColorVar(D3DCOLORVALUE color);
    void Get_Par_ColorVar(D3DCOLORVALUE& color);
    void Set_Par_Lifetime(float seconds);
    void Get_Par_Lifetime(float& seconds);
    void Set_Par_LifetimeVar(float seconds);
    void Get_Par_LifetimeVar(float& seconds);

    // The twelve-line property file. Load answers true only when every line converted, and
    // only then changes the settings; Save writes a temporary file beside the target and puts
    // it in place only when every byte was written, so a failed save keeps the old file.
    bool LoadPropsFromFile(char* name);
    bool SavePropsToFile(char* name);

private:
    bool CreateResources(DWORD capacity); // point buffer and particle array
    void CopyFrom(const qD3DParticleSystem& other);

    int                     m_iID;                 // the game's number for the system
    char                    m_szName[NAME_SIZE];   // zero-terminated, at most 63 characters
    qVector3                m_vPos;                // emitter position
    qVector3                m_vVel;                // emitter velocity, units per second
    bool                    m_bMoving;             // the emitter moves by its velocity
    float                   m_fStartTime;          // timeGetTime at Init (ms); -1 when shut down
    IDirect3DVertexBuffer8* m_pVB;                 // capacity points; owned
    HRESULT                 m_hr;                  // result of the last judged Direct3D call
    DWORD                   m_dwMaxParticles;      // capacity: number of slots
    qParticle*              m_pParticles;          // capacity slots; owned
    float                   m_fEmitPerSec;         // emission rate
    DWORD                   m_dwNumParticles;      // alive after the last Update
    bool                    m_bSupress;            // emission counted up but held back
    bool                    m_bInactive;           // emission off, carry emptied
    float                   m_fLastUpdate;         // seconds at the last Update
    float                   m_fEmitCarry;          // emissions owed to later frames
    qVector3                m_vParPosVar;          // spawn offset step
    qVector3                m_vParVel;             // spawn velocity
    qVector3                m_vParVelVar;          // spawn velocity step
    qVector3                m_vParForce;           // spawn force
    qVector3                m_vParForceVar;        // spawn force step
    float                   m_fParSizeStart;       // size of a new particle
    float                   m_fParSizeEnd;         // size at the end of its life
    float                   m_fParSizeVar;         // start size step
    D3DCOLORVALUE           m_ParColorStart;       // colour of a new particle
    D3DCOLORVALUE           m_ParColorEnd;         // colour at the end of its life
    D3DCOLORVALUE           m_ParColorVar;         // start colour step
    float                   m_fParLifetime;        // lifetime of a new particle, seconds
    float                   m_fParLifetimeVar;     // lifetime step
    DWORD                   m_dwPointsWritten;     // points the last successful fill wrote
};

#endif
