// qD3DParticleSystem simulation and rendering: the particle record, the library's own random
// steps, Init and Shutdown of the point buffer and slot array, copies, Update (emitter move,
// ageing, emission with carry, spawning, point buffer fill) and Render. The settings and the
// property file are in qd3dparticlesystem_props.cpp.
#include "d3d/qd3dparticlesystem.h"

#include "d3d/qd3dglobals.h"
#include "math/qmatrix44.h"
#include "system/qreport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace
{

const DWORD kPointSize = 20; // x, y, z, point size, colour
const DWORD kUsage = D3DUSAGE_WRITEONLY | D3DUSAGE_POINTS | D3DUSAGE_DYNAMIC; // 0x248

struct PointVertex
{
    float    x, y, z;
    float    size;
    D3DCOLOR color;
};
static_assert(sizeof(PointVertex) == kPointSize, "the point vertex is 20 bytes");

// The spawn's random steps: the classic runtime generator (state x 214013 + 2531011, result bits
// 16 to 30, state 1 at the start of each thread), carried by the library itself so that neither
// the C library's rand nor the game's srand changes the sequence an effect plays.
thread_local uint32_t t_randomState = 1;

struct RandomSteps
{
    uint32_t state;
    // A whole number of steps from 0 to 4.
    float Next()
    {
        state = state * 214013u + 2531011u;
        return (float)(((state >> 16) & 0x7FFFu) % 5u);
    }
};

// The bit pattern of a float, as float-valued render states take it.
DWORD FloatBits(float f)
{
    DWORD bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

// One channel: value x 255 truncated toward zero, low 8 bits, no clamping (1.5 gives 126,
// -0.1 gives 231). Values beyond the integer range (and NaN) give 0 instead of undefined
// behaviour.
[[maybe_unused]] inline DWORD ChannelByte(float value)
{
#if defined(__SSE2__) || defined(_M_X64)
    return (DWORD)_mm_cvtt_ss2si(_mm_set_ss(value * 255.0f)) & 0xFFu; // 0x80000000 when out of range
#else
    const float scaled = value * 255.0f;
    if (!(scaled > -2147483648.0f && scaled < 2147483648.0f))
        return 0;
    return (DWORD)(int32_t)scaled & 0xFFu;
#endif
}

inline D3DCOLOR PackColor(const D3DCOLORVALUE& c)
{
#if defined(__SSE2__) || defined(_M_X64)
    // All four channels at once, the same conversion as ChannelByte: reordered to b, g, r, a
    // (the DWORD's bytes from the lowest), truncated, low 8 bits kept, packed into bytes.
    const __m128 rgba = _mm_loadu_ps(&c.r);
    const __m128 bgra = _mm_shuffle_ps(rgba, rgba, _MM_SHUFFLE(3, 0, 1, 2));
    __m128i      v = _mm_cvttps_epi32(_mm_mul_ps(bgra, _mm_set1_ps(255.0f)));
    v = _mm_and_si128(v, _mm_set1_epi32(0xFF));
    v = _mm_packs_epi32(v, v);
    v = _mm_packus_epi16(v, v);
    return (D3DCOLOR)_mm_cvtsi128_si32(v);
#else
    return ChannelByte(c.a) << 24 | ChannelByte(c.r) << 16 | ChannelByte(c.g) << 8 |
           ChannelByte(c.b);
#endif
}

inline void WritePoint(PointVertex* out, const qParticle& p)
{
    out->x = p.m_vPos.x;
    out->y = p.m_vPos.y;
    out->z = p.m_vPos.z;
    out->size = p.m_fSize;
    out->color = PackColor(p.m_Color);
}

inline float Change(float from, float to, float lifetime)
{
    // A lifetime of 0 or less has no time to change over; such a particle dies at once.
    return lifetime > 0.0f ? (to - from) / lifetime : 0.0f;
}

// One particle's step, shared by qParticle::Update and the system's loop (which calls it
// directly: an exported member may be interposed, so the compiler would not inline it).
inline bool StepParticle(qParticle& p, float dt)
{
    p.m_fAge += dt;
    // Written as "not within" so that a NaN age or lifetime also ends the particle, and so
    // that a lifetime of 0 or less ends it at its first step whatever the step.
    if (!(p.m_fAge <= p.m_fLifetime) || !(p.m_fLifetime > 0.0f))
    {
        p.m_fAge = -1.0f;
        return false;
    }
    p.m_vPrevPos = p.m_vPos;
    p.m_vVel.x += p.m_vForce.x * dt;
    p.m_vVel.y += p.m_vForce.y * dt;
    p.m_vVel.z += p.m_vForce.z * dt;
    p.m_vPos.x += p.m_vVel.x * dt;
    p.m_vPos.y += p.m_vVel.y * dt;
    p.m_vPos.z += p.m_vVel.z * dt;
    p.m_Color.a += p.m_ColorDelta.a * dt;
    p.m_Color.r += p.m_ColorDelta.r * dt;
    p.m_Color.g += p.m_ColorDelta.g * dt;
    p.m_Color.b += p.m_ColorDelta.b * dt;
    p.m_fSize += p.m_fSizeDelta * dt;
    return true;
}

} // namespace

// ---- qParticle --------------------------------------------------------------------------

qParticle::qParticle() {}

qParticle::qParticle(const qParticle& other) = default;

qParticle& qParticle::operator=(const qParticle& other) = default;

bool qParticle::Update(float dt)
{
    return StepParticle(*this, dt);
}

// ---- construction, copies, Init, Shutdown -------------------------------------------------

// Settings that the game has not given yet are 0 (and the flags off), so a system that is
// updated before its settings were made emits nothing and draws nothing by surprise.
qD3DParticleSystem::qD3DParticleSystem()
    : m_iID(0), m_bMoving(false), m_fStartTime(-1.0f), m_pVB(nullptr), m_hr(D3D_OK),
      m_dwMaxParticles(0), m_pParticles(nullptr), m_fEmitPerSec(0.0f), m_dwNumParticles(0),
      m_bSupress(false), m_bInactive(false), m_fLastUpdate(0.0f), m_fEmitCarry(0.0f),
      m_fParSizeStart(0.0f), m_fParSizeEnd(0.0f), m_fParSizeVar(0.0f), m_ParColorStart(),
      m_ParColorEnd(), m_ParColorVar(), m_fParLifetime(0.0f), m_fParLifetimeVar(0.0f),
      m_dwPointsWritten(0)
{
    m_szName[0] = '\0';
}

qD3DParticleSystem::qD3DParticleSystem(const qD3DParticleSystem& other)
    : m_pVB(nullptr), m_dwMaxParticles(0), m_pParticles(nullptr), m_dwNumParticles(0),
      m_dwPointsWritten(0)
{
    CopyFrom(other);
}

qD3DParticleSystem& qD3DParticleSystem::operator=(const qD3DParticleSystem& other)
{
    if (this != &other)
    {
        Shutdown();
        CopyFrom(other);
    }
    return *this;
}

qD3DParticleSystem::~qD3DParticleSystem()
{
    Shutdown();
}

// Every field, then a buffer and array of the copy's own holding the source's particles, with
// the living ones written as points. Without a device or memory for them the copy keeps the
// settings and is not initialised (no buffer, no array, capacity 0).
void qD3DParticleSystem::CopyFrom(const qD3DParticleSystem& other)
{
    m_iID = other.m_iID;
    std::memcpy(m_szName, other.m_szName, sizeof(m_szName));
    m_vPos = other.m_vPos;
    m_vVel = other.m_vVel;
    m_bMoving = other.m_bMoving;
    m_fStartTime = other.m_fStartTime;
    m_hr = other.m_hr;
    m_fEmitPerSec = other.m_fEmitPerSec;
    m_bSupress = other.m_bSupress;
    m_bInactive = other.m_bInactive;
    m_fLastUpdate = other.m_fLastUpdate;
    m_fEmitCarry = other.m_fEmitCarry;
    m_vParPosVar = other.m_vParPosVar;
    m_vParVel = other.m_vParVel;
    m_vParVelVar = other.m_vParVelVar;
    m_vParForce = other.m_vParForce;
    m_vParForceVar = other.m_vParForceVar;
    m_fParSizeStart = other.m_fParSizeStart;
    m_fParSizeEnd = other.m_fParSizeEnd;
    m_fParSizeVar = other.m_fParSizeVar;
    m_ParColorStart = other.m_ParColorStart;
    m_ParColorEnd = other.m_ParColorEnd;
    m_ParColorVar = other.m_ParColorVar;
    m_fParLifetime = other.m_fParLifetime;
    m_fParLifetimeVar = other.m_fParLifetimeVar;
    m_pVB = nullptr;
    m_pParticles = nullptr;
    m_dwMaxParticles = 0;
    m_dwNumParticles = 0;
    m_dwPointsWritten = 0;
    if (!other.m_pVB || !other.m_pParticles || !pDev)
        return;
    if (!CreateResources(other.m_dwMaxParticles))
    {
        Shutdown(); // a buffer created before the array failed goes again
        return;
    }
    std::copy(other.m_pParticles, other.m_pParticles + other.m_dwMaxParticles, m_pParticles);
    m_dwMaxParticles = other.m_dwMaxParticles;
    m_dwNumParticles = other.m_dwNumParticles;
    BYTE* data = nullptr;
    m_hr = m_pVB->Lock(0, 0, &data, D3DLOCK_NOOVERWRITE);
    if (FAILED(m_hr))
        return; // nothing written: the copy draws from its next Update on
    PointVertex* out = reinterpret_cast<PointVertex*>(data);
    DWORD        written = 0;
    for (DWORD i = 0; i < m_dwMaxParticles; ++i)
        if (m_pParticles[i].m_fAge >= 0.0f)
            WritePoint(out + written++, m_pParticles[i]);
    m_hr = m_pVB->Unlock();
    if (SUCCEEDED(m_hr))
        m_dwPointsWritten = written;
}

// Step 1 and 2 of Init: the point buffer, then the slot array. A failed allocation leaves the
// buffer held until Shutdown, as the array is only tried once the buffer exists.
bool qD3DParticleSystem::CreateResources(DWORD capacity)
{
    // The buffer's length is a 32-bit byte count: a capacity whose points would not fit is
    // refused here instead of creating a buffer of the wrapped-around length.
    if ((uint64_t)capacity * kPointSize > 0xFFFFFFFFu)
    {
        m_hr = D3DERR_INVALIDCALL;
        qReportError("qD3DParticleSystem::Init -> CreateVertexBuffer failed\n", m_hr);
        return false;
    }
    IDirect3DVertexBuffer8* vb = nullptr;
    m_hr = pDev->CreateVertexBuffer(capacity * kPointSize, kUsage, FVF, D3DPOOL_DEFAULT, &vb);
    if (FAILED(m_hr))
    {
        qReportError("qD3DParticleSystem::Init -> CreateVertexBuffer failed\n", m_hr);
        return false;
    }
    m_pVB = vb;
    m_pParticles = new (std::nothrow) qParticle[capacity];
    if (!m_pParticles)
    {
        qReportLog("qD3DParticleSystem::Init -> malloc for Particle-Array failed\n");
        return false;
    }
    for (DWORD i = 0; i < capacity; ++i)
        m_pParticles[i].m_fAge = -1.0f;
    return true;
}

bool qD3DParticleSystem::Init(char* name, int id, qVector3 position, qVector3 velocity,
                              bool moving, DWORD capacity)
{
    if (!pDev)
        return false;
    // An Init without Shutdown would otherwise lose the earlier buffer and array.
    if (m_pVB || m_pParticles)
        Shutdown();
    if (!CreateResources(capacity))
        return false;
    if (name)
        Set_System_Name(name);
    m_iID = id;
    m_vPos = position;
    m_vVel = velocity;
    m_bMoving = moving;
    m_dwMaxParticles = capacity;
    m_dwNumParticles = 0;
    m_dwPointsWritten = 0;
    m_fEmitCarry = 0.0f;
    m_fStartTime = (float)timeGetTime();
    m_fLastUpdate = (float)timeGetTime() * 0.001f;
    return true;
}

bool qD3DParticleSystem::Shutdown()
{
    if (m_pVB)
    {
        m_pVB->Release();
        m_pVB = nullptr;
    }
    m_fStartTime = -1.0f;
    delete[] m_pParticles;
    m_pParticles = nullptr;
    m_dwMaxParticles = 0;
    m_dwNumParticles = 0;
    m_dwPointsWritten = 0;
    return true;
}

// ---- Update -------------------------------------------------------------------------------

bool qD3DParticleSystem::Update(float time)
{
    // Nothing to lock: answered before any change and without a device call.
    if (!m_pVB || !m_pParticles)
        return false;

    // Time that goes backwards would age particles into negative ages, which mark free slots:
    // such a step counts as no time at all.
    float dt = time - m_fLastUpdate;
    m_fLastUpdate = time;
    if (!(dt > 0.0f))
        dt = 0.0f;

    if (m_bMoving)
    {
        m_vPos.x += m_vVel.x * dt;
        m_vPos.y += m_vVel.y * dt;
        m_vPos.z += m_vVel.z * dt;
    }

    // Emissions owed this frame: whole ones are spawned, the fraction is carried. A negative
    // rate (or carry) owes nothing rather than a negative count.
    float owed = 0.0f;
    if (!m_bInactive)
    {
        owed = dt * m_fEmitPerSec + m_fEmitCarry;
        if (!(owed > 0.0f))
            owed = 0.0f;
    }
    const float whole = std::trunc(owed);
    uint64_t    spawn = 0;
    if (m_bSupress)
        m_fEmitCarry = owed; // held, not lost
    else
    {
        m_fEmitCarry = owed - whole;
        spawn = whole >= (float)m_dwMaxParticles ? m_dwMaxParticles : (uint64_t)whole;
    }

    BYTE* data = nullptr;
    m_hr = m_pVB->Lock(0, 0, &data, D3DLOCK_NOOVERWRITE);
    qParticle* const   slots = m_pParticles;
    const DWORD        capacity = m_dwMaxParticles;
    DWORD              alive = 0;
    if (FAILED(m_hr))
    {
        // The particles age and move all the same; nothing is spawned and the buffer keeps the
        // points of the last fill.
        for (DWORD i = 0; i < capacity; ++i)
            if (slots[i].m_fAge >= 0.0f && StepParticle(slots[i], dt))
                ++alive;
        m_dwNumParticles = alive;
        qReportError("qD3DParticleSystem::Update -> Lock failed\n", m_hr);
        return false;
    }

    // One pass does both steps: each slot's ageing decides its state before the emission
    // looks at it, so a slot freed here is refilled in the same call, first free slot first.
    PointVertex* out = reinterpret_cast<PointVertex*>(data);
    RandomSteps  random{t_randomState};
    for (DWORD i = 0; i < capacity; ++i)
    {
        qParticle& p = slots[i];
        if (p.m_fAge >= 0.0f && StepParticle(p, dt))
        {
            ++alive;
            WritePoint(out++, p);
            continue;
        }
        if (spawn == 0)
            continue; // free, or freed just now, and nothing left to emit
        --spawn;
        {
            p.m_fAge = 0.0f;
            p.m_fLifetime = m_fParLifetime + random.Next() * m_fParLifetimeVar;
            p.m_Color.a = m_ParColorStart.a + random.Next() * m_ParColorVar.a;
            p.m_Color.r = m_ParColorStart.r + random.Next() * m_ParColorVar.r;
            p.m_Color.g = m_ParColorStart.g + random.Next() * m_ParColorVar.g;
            p.m_Color.b = m_ParColorStart.b + random.Next() * m_ParColorVar.b;
            const float life = p.m_fLifetime;
            p.m_ColorDelta.a = Change(p.m_Color.a, m_ParColorEnd.a, life);
            p.m_ColorDelta.r = Change(p.m_Color.r, m_ParColorEnd.r, life);
            p.m_ColorDelta.g = Change(p.m_Color.g, m_ParColorEnd.g, life);
            p.m_ColorDelta.b = Change(p.m_Color.b, m_ParColorEnd.b, life);
            p.m_fSize = m_fParSizeStart + random.Next() * m_fParSizeVar;
            p.m_fSizeDelta = Change(p.m_fSize, m_fParSizeEnd, life);
            const float kp = random.Next();
            p.m_vPos.x = m_vPos.x + m_vParPosVar.x * kp;
            p.m_vPos.y = m_vPos.y + m_vParPosVar.y * kp;
            p.m_vPos.z = m_vPos.z + m_vParPosVar.z * kp;
            p.m_vPrevPos = p.m_vPos;
            const float kf = random.Next();
            p.m_vForce.x = m_vParForce.x + m_vParForceVar.x * kf;
            p.m_vForce.y = m_vParForce.y + m_vParForceVar.y * kf;
            p.m_vForce.z = m_vParForce.z + m_vParForceVar.z * kf;
            const float kv = random.Next();
            p.m_vVel.x = m_vParVel.x + m_vParVelVar.x * kv;
            p.m_vVel.y = m_vParVel.y + m_vParVelVar.y * kv;
            p.m_vVel.z = m_vParVel.z + m_vParVelVar.z * kv;
        }
        ++alive;
        WritePoint(out++, p);
    }
    t_randomState = random.state;
    m_dwNumParticles = alive;

    m_hr = m_pVB->Unlock();
    if (FAILED(m_hr))
    {
        // A buffer that would not unlock holds nothing that may be drawn.
        m_dwPointsWritten = 0;
        qReportError("qD3DParticleSystem::Update -> Unlock failed\n", m_hr);
        return false;
    }
    m_dwPointsWritten = alive;
    return true;
}

// ---- Render -------------------------------------------------------------------------------

bool qD3DParticleSystem::Render()
{
    // After a failed lock the buffer holds only what the last successful fill wrote: never
    // more points than that are drawn.
    const DWORD points = m_dwNumParticles < m_dwPointsWritten ? m_dwNumParticles : m_dwPointsWritten;
    if (points == 0 || !m_pVB)
        return true;
    if (!pDev)
        return false;

    struct StateValue
    {
        D3DRENDERSTATETYPE state;
        DWORD              value;
    };
    const StateValue before[] = {
        {D3DRS_POINTSPRITEENABLE, TRUE},
        {D3DRS_POINTSCALEENABLE, TRUE},
        {D3DRS_POINTSIZE_MIN, FloatBits(0.0f)},
        {D3DRS_POINTSCALE_A, FloatBits(0.0f)},
        {D3DRS_POINTSCALE_B, FloatBits(0.0f)},
        {D3DRS_POINTSCALE_C, FloatBits(1.0f)},
        {D3DRS_LIGHTING, FALSE},
        {D3DRS_ALPHABLENDENABLE, TRUE},
        {D3DRS_ZWRITEENABLE, FALSE},
        {D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR},
        {D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR},
    };
    for (const StateValue& s : before)
        pDev->SetRenderState(s.state, s.value);

    const qMatrix44 identity;
    D3DMATRIX       world; // the same sixteen floats in the same order
    std::memcpy(&world, identity.m, sizeof(world));
    pDev->SetTransform(D3DTS_WORLD, &world);

    m_hr = pDev->SetStreamSource(0, m_pVB, kPointSize);
    if (FAILED(m_hr))
    {
        qReportError("qD3DParticleSystem::Render -> SetStreamSource failed\n", m_hr);
        return false;
    }
    m_hr = pDev->SetVertexShader(FVF);
    if (FAILED(m_hr))
    {
        qReportError("qD3DParticleSystem::Render -> SetVertexShader failed\n", m_hr);
        return false;
    }
    m_hr = pDev->DrawPrimitive(D3DPT_POINTLIST, 0, points);
    if (FAILED(m_hr))
    {
        qReportError("qD3DParticleSystem::Render -> DrawPrimitive failed\n", m_hr);
        return false;
    }
    pDev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    pDev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    pDev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    return true;
}
