// libFuzzer target for qD3DParticleSystem::LoadPropsFromFile (the particle system's sources are
// compiled into this target, release configuration): a file is either refused with the system
// unchanged, or read so that saving it and reading the saved file again gives the same bytes.
// Seeds in seeds/fuzz_particleprops are property files as SavePropsToFile writes them.
#include "d3d/qd3dparticlesystem.h"

#include <d3d8.h>

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <unistd.h>

#include <string>

// The engine's device global: no device here, and the property file needs none.
IDirect3DDevice8* pDev = nullptr;

namespace
{

std::string TempPath(const char* what)
{
    return "/tmp/fuzz_particleprops_" + std::to_string(getpid()) + "_" + what;
}

bool WriteBytes(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = fwrite(data, 1, size, f) == size;
    return fclose(f) == 0 && ok;
}

std::string ReadBytes(const std::string& path)
{
    std::string out;
    FILE*       f = fopen(path.c_str(), "rb");
    if (!f)
        return out;
    char   buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0)
        out.append(buffer, n);
    fclose(f);
    return out;
}

// The stored settings as the file holds them.
std::string Saved(qD3DParticleSystem& s, const char* what)
{
    std::string path = TempPath(what);
    if (!s.SavePropsToFile(&path[0]))
        __builtin_trap();
    return ReadBytes(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string input = TempPath("input");
    if (!WriteBytes(input, data, size))
        return 0;
    qD3DParticleSystem s;
    s.Set_Par_SizeStart(3.0f);
    const std::string before = Saved(s, "before");
    if (!s.LoadPropsFromFile(&input[0]))
    {
        if (Saved(s, "after") != before)
            __builtin_trap(); // a refused file changed the settings
        return 0;
    }
    const std::string first = Saved(s, "first");
    qD3DParticleSystem again;
    std::string        firstPath = TempPath("first");
    if (!again.LoadPropsFromFile(&firstPath[0]))
        __builtin_trap(); // the library cannot read its own file
    if (Saved(again, "second") != first)
        __builtin_trap();
    return 0;
}
