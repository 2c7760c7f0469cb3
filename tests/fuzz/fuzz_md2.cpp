// libFuzzer target for qMd2Model::Load (the model's sources are compiled into this target, in
// the release configuration, so coverage and the sanitizers see them): any file is either
// refused with the model unchanged or loaded within the model's limits, and copies and reloads
// free exactly what they hold. Seeds in seeds/fuzz_md2 are small models written with
// tools/md2file/md2file.h.
#include "model/qmd2model.h"

#include <d3d8.h>

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <unistd.h>

#include <string>

// The engine's device global: no device here, drawing answers 0.
IDirect3DDevice8* pDev = nullptr;

namespace
{

const std::string& InputPath()
{
    static const std::string path = "/tmp/fuzz_md2_" + std::to_string(getpid()) + ".md2";
    return path;
}

bool WriteInput(const uint8_t* data, size_t size)
{
    FILE* f = fopen(InputPath().c_str(), "wb");
    if (!f)
        return false;
    const bool ok = fwrite(data, 1, size, f) == size;
    return fclose(f) == 0 && ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!WriteInput(data, size))
        return 0;
    std::string path = InputPath();
    qMd2Model   model;
    if (!model.Load(&path[0]))
    {
        if (model.GetFrameCount() != 0 || model.GetVertexCount() != 0 || model.GetTriangleCount() != 0)
            __builtin_trap(); // a refused file left something behind
        return 0;
    }
    if (model.GetFrameCount() < 0 || model.GetFrameCount() > qMd2Model::MAX_FRAMES ||
        model.GetVertexCount() < 0 || model.GetVertexCount() > qMd2Model::MAX_VERTICES ||
        model.GetTriangleCount() < 0 || (size_t)model.GetTriangleCount() * 12 > size)
        __builtin_trap();
    qMd2Model copy(model);
    if (copy.GetTriangleCount() != model.GetTriangleCount())
        __builtin_trap();
    if (model.Load(&path[0]) != 1) // a reload over held arrays frees the old ones
        __builtin_trap();
    model.Destroy();
    copy = model;
    if (copy.Render(0) != 0) // no device
        __builtin_trap();
    return 0;
}
