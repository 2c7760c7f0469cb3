// qD3DParticleSystem settings: the 45 accessors and the particle property file of twelve text
// lines. Loading reads every line into a scratch record and stores it only when all converted;
// saving writes a temporary file beside the target and renames it into place when complete.
#include "d3d/qd3dparticlesystem.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include <windows.h>

// ---- the system -----------------------------------------------------------------------------

void qD3DParticleSystem::Set_System_ID(int id) { m_iID = id; }
void qD3DParticleSystem::Get_System_ID(int& id) { id = m_iID; }

void qD3DParticleSystem::Set_System_Name(char* name)
{
    if (!name)
        return;
    // The field holds 63 characters and the terminator: a longer name is cut.
    size_t length = 0;
    while (length < NAME_SIZE - 1 && name[length] != '\0')
        ++length;
    std::memcpy(m_szName, name, length);
    m_szName[length] = '\0';
}

void qD3DParticleSystem::Get_System_Name(char* name)
{
    if (name)
        std::memcpy(name, m_szName, std::strlen(m_szName) + 1); // never beyond the field
}

void qD3DParticleSystem::Set_System_Pos(qVector3 pos) { m_vPos = pos; }
void qD3DParticleSystem::Get_System_Pos(qVector3& pos) { pos = m_vPos; }
void qD3DParticleSystem::Set_System_Vel(qVector3 vel) { m_vVel = vel; }
void qD3DParticleSystem::Get_System_Vel(qVector3& vel) { vel = m_vVel; }
void qD3DParticleSystem::Set_System_Moving(bool moving) { m_bMoving = moving; }
void qD3DParticleSystem::Get_System_Moving(bool& moving) { moving = m_bMoving; }

// Seconds since Init; before the first Init and after Shutdown the start time is -1, as the
// constructor leaves the system in the state Shutdown leaves.
void qD3DParticleSystem::Get_System_Age(float& age)
{
    age = (float)(((double)timeGetTime() - (double)m_fStartTime) * 0.001);
}

void qD3DParticleSystem::Get_System_MaxParticles(unsigned long& count) { count = m_dwMaxParticles; }

// ---- the emitter ------------------------------------------------------------------------------

void qD3DParticleSystem::Set_Emitter_EmitPerSec(float rate) { m_fEmitPerSec = rate; }
void qD3DParticleSystem::Get_Emitter_EmitPerSec(float& rate) { rate = m_fEmitPerSec; }
void qD3DParticleSystem::Get_Emitter_NumParticle(unsigned long& count) { count = m_dwNumParticles; }
void qD3DParticleSystem::Set_Emitter_Supress(bool supress) { m_bSupress = supress; }
void qD3DParticleSystem::Get_Emitter_Supress(bool& supress) { supress = m_bSupress; }
void qD3DParticleSystem::Set_Emitter_Inactive(bool inactive) { m_bInactive = inactive; }
void qD3DParticleSystem::Get_Emitter_Inactive(bool& inactive) { inactive = m_bInactive; }

// ---- spawn values -----------------------------------------------------------------------------

void qD3DParticleSystem::Set_Par_PosVar(qVector3 v) { m_vParPosVar = v; }
void qD3DParticleSystem::Get_Par_PosVar(qVector3& v) { v = m_vParPosVar; }
void qD3DParticleSystem::Set_Par_Vel(qVector3 v) { m_vParVel = v; }
void qD3DParticleSystem::Get_Par_Vel(qVector3& v) { v = m_vParVel; }
void qD3DParticleSystem::Set_Par_VelVar(qVector3 v) { m_vParVelVar = v; }
void qD3DParticleSystem::Get_Par_VelVar(qVector3& v) { v = m_vParVelVar; }
void qD3DParticleSystem::Set_Par_Force(qVector3 v) { m_vParForce = v; }
void qD3DParticleSystem::Get_Par_Force(qVector3& v) { v = m_vParForce; }
void qD3DParticleSystem::Set_Par_ForceVar(qVector3 v) { m_vParForceVar = v; }
void qD3DParticleSystem::Get_Par_ForceVar(qVector3& v) { v = m_vParForceVar; }
void qD3DParticleSystem::Set_Par_SizeStart(float size) { m_fParSizeStart = size; }
void qD3DParticleSystem::Get_Par_SizeStart(float& size) { size = m_fParSizeStart; }
void qD3DParticleSystem::Set_Par_SizeEnd(float size) { m_fParSizeEnd = size; }
void qD3DParticleSystem::Get_Par_SizeEnd(float& size) { size = m_fParSizeEnd; }
void qD3DParticleSystem::Set_Par_SizeVar(float size) { m_fParSizeVar = size; }
void qD3DParticleSystem::Get_Par_SizeVar(float& size) { size = m_fParSizeVar; }
void qD3DParticleSystem::Set_Par_ColorStart(D3DCOLORVALUE color) { m_ParColorStart = color; }
void qD3DParticleSystem::Get_Par_ColorStart(D3DCOLORVALUE& color) { color = m_ParColorStart; }
void qD3DParticleSystem::Set_Par_ColorEnd(D3DCOLORVALUE color) { m_ParColorEnd = color; }
void qD3DParticleSystem::Get_Par_ColorEnd(D3DCOLORVALUE& color) { color = m_ParColorEnd; }
void qD3DParticleSystem::Set_Par_ColorVar(D3DCOLORVALUE color) { m_ParColorVar = color; }
void qD3DParticleSystem::Get_Par_ColorVar(D3DCOLORVALUE& color) { color = m_ParColorVar; }
void qD3DParticleSystem::Set_Par_Lifetime(float seconds) { m_fParLifetime = seconds; }
void qD3DParticleSystem::Get_Par_Lifetime(float& seconds) { seconds = m_fParLifetime; }
void qD3DParticleSystem::Set_Par_LifetimeVar(float seconds) { m_fParLifetimeVar = seconds; }
void qD3DParticleSystem::Get_Par_LifetimeVar(float& seconds) { seconds = m_fParLifetimeVar; }

// ---- the property file ------------------------------------------------------------------------

namespace
{

// The twelve lines: their scanf/printf format (the line end written separately as CR LF, the
// file's line end on every system) and how many numbers each holds. Colours are stored alpha
// first.
struct PropLine
{
    const char* format;
    int         count;
};
const PropLine kLines[12] = {
    {"%f,%f,%f", 3},    // emitter velocity
    {"%f", 1},          // emission rate
    {"%f,%f,%f", 3},    // position variation
    {"%f,%f,%f", 3},    // spawn velocity
    {"%f,%f,%f", 3},    // velocity variation
    {"%f,%f,%f", 3},    // force
    {"%f,%f,%f", 3},    // force variation
    {"%f,%f,%f", 3},    // size start, end, variation
    {"%f,%f,%f,%f", 4}, // colour start a, r, g, b
    {"%f,%f,%f,%f", 4}, // colour end a, r, g, b
    {"%f,%f,%f,%f", 4}, // colour variation a, r, g, b
    {"%f,%f", 2},       // lifetime, lifetime variation
};

// The stored settings in file order, four slots per line (unused ones stay 0).
struct PropValues
{
    float v[12][4] = {};
};

} // namespace

bool qD3DParticleSystem::LoadPropsFromFile(char* name)
{
    if (!name)
        return false;
    FILE* f = std::fopen(name, "rb");
    if (!f)
        return false;
    // In a scanf format white space matches any run of it, also none, so carriage returns and
    // line feeds alike end a line; the commas must stand in the input.
    PropValues in;
    bool       complete = true;
    for (int line = 0; line < 12 && complete; ++line)
    {
        float* v = in.v[line];
        char   format[32];
        std::snprintf(format, sizeof(format), "%s ", kLines[line].format);
        complete = std::fscanf(f, format, &v[0], &v[1], &v[2], &v[3]) == kLines[line].count;
    }
    std::fclose(f);
    if (!complete)
        return false; // a malformed or short file changes nothing

    const auto vec = [&](int line) { return qVector3(in.v[line][0], in.v[line][1], in.v[line][2]); };
    const auto colour = [&](int line) {
        D3DCOLORVALUE c;
        c.a = in.v[line][0];
        c.r = in.v[line][1];
        c.g = in.v[line][2];
        c.b = in.v[line][3];
        return c;
    };
    m_vVel = vec(0);
    m_fEmitPerSec = in.v[1][0];
    m_vParPosVar = vec(2);
    m_vParVel = vec(3);
    m_vParVelVar = vec(4);
    m_vParForce = vec(5);
    m_vParForceVar = vec(6);
    m_fParSizeStart = in.v[7][0];
    m_fParSizeEnd = in.v[7][1];
    m_fParSizeVar = in.v[7][2];
    m_ParColorStart = colour(8);
    m_ParColorEnd = colour(9);
    m_ParColorVar = colour(10);
    m_fParLifetime = in.v[11][0];
    m_fParLifetimeVar = in.v[11][1];
    return true;
}

namespace
{

bool WriteLine(FILE* f, const char* format, const float* v)
{
    return std::fprintf(f, format, (double)v[0], (double)v[1], (double)v[2], (double)v[3]) >= 0 &&
           std::fputs("\r\n", f) >= 0;
}

// Creates a new file for binary writing and fails when the name exists. Through the
// descriptor layer, because fopen's "x" mode is newer than the C runtime older Windows ship.
FILE* CreateExclusive(const char* path)
{
#if defined(_WIN32)
    const int fd = _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, 0666);
    if (fd < 0)
        return nullptr;
    FILE* f = _fdopen(fd, "wb");
    if (!f)
        _close(fd);
#else
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0)
        return nullptr;
    FILE* f = fdopen(fd, "wb");
    if (!f)
        close(fd);
#endif
    return f;
}

// A file of our own beside the target: created exclusively, so that no file of the game's is
// taken over. Empty when none could be made.
std::string CreateTempBeside(const std::string& target, FILE*& out)
{
    for (int i = 0; i < 100; ++i)
    {
        const std::string candidate = target + ".tmp" + std::to_string(i);
        out = CreateExclusive(candidate.c_str());
        if (out)
            return candidate;
    }
    out = nullptr;
    return std::string();
}

bool ReplaceFile(const std::string& from, const std::string& to)
{
#if defined(_WIN32)
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
#else
    return std::rename(from.c_str(), to.c_str()) == 0; // replaces the target in one step
#endif
}

} // namespace

bool qD3DParticleSystem::SavePropsToFile(char* name)
{
    if (!name || !*name)
        return false;
    PropValues out;
    const auto vec = [&](int line, const qVector3& v) {
        out.v[line][0] = v.x;
        out.v[line][1] = v.y;
        out.v[line][2] = v.z;
    };
    const auto colour = [&](int line, const D3DCOLORVALUE& c) {
        out.v[line][0] = c.a;
        out.v[line][1] = c.r;
        out.v[line][2] = c.g;
        out.v[line][3] = c.b;
    };
    vec(0, m_vVel);
    out.v[1][0] = m_fEmitPerSec;
    vec(2, m_vParPosVar);
    vec(3, m_vParVel);
    vec(4, m_vParVelVar);
    vec(5, m_vParForce);
    vec(6, m_vParForceVar);
    out.v[7][0] = m_fParSizeStart;
    out.v[7][1] = m_fParSizeEnd;
    out.v[7][2] = m_fParSizeVar;
    colour(8, m_ParColorStart);
    colour(9, m_ParColorEnd);
    colour(10, m_ParColorVar);
    out.v[11][0] = m_fParLifetime;
    out.v[11][1] = m_fParLifetimeVar;

    const std::string target(name);
    FILE*             f = nullptr;
    const std::string temp = CreateTempBeside(target, f);
    if (!f)
        return false;
    bool written = true;
    for (int line = 0; line < 12 && written; ++line)
        written = WriteLine(f, kLines[line].format, out.v[line]);
    written = std::fflush(f) == 0 && written;
    written = std::fclose(f) == 0 && written;
    if (!written || !ReplaceFile(temp, target))
    {
        std::remove(temp.c_str()); // the file that was there stays as it was
        return false;
    }
    return true;
}
