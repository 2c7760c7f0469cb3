// The MD2 model's heap arrays as one owner (internal, not installed): the loader fills them
// before it touches the model, the model swaps them in, and whatever is swapped out is freed
// when the owner goes. So a failed load frees only its own arrays, and each array is freed once.
#ifndef QMD2MODEL_INTERNAL_H
#define QMD2MODEL_INTERNAL_H

#include "model/qmd2model.h"

#include <cstddef>
#include <new>
#include <utility>

namespace qmd2
{

struct Arrays
{
    using Triangle = qMd2Model::STriangle;

    Triangle* triangles = nullptr; // triangle count records
    float**   frames = nullptr;    // one pointer per frame into a single block of positions

    Arrays() = default;
    Arrays(const Arrays&) = delete;
    Arrays& operator=(const Arrays&) = delete;
    ~Arrays() { Free(); }

    // All positions live in one block that frames[0] points to, so the pointer array always has
    // at least one entry, also for a model without frames. False without memory (nothing held).
    bool Allocate(int triangleCount, int frameCount, int vertexCount)
    {
        Free();
        const size_t perFrame = 3 * (size_t)vertexCount;
        const size_t pointers = frameCount > 0 ? (size_t)frameCount : 1;
        const size_t block = perFrame * (size_t)frameCount;
        triangles = new (std::nothrow) Triangle[triangleCount > 0 ? (size_t)triangleCount : 1];
        frames = new (std::nothrow) float*[pointers];
        float* positions = new (std::nothrow) float[block > 0 ? block : 1];
        if (!triangles || !frames || !positions)
        {
            delete[] positions;
            if (frames)
                frames[0] = nullptr;
            Free();
            return false;
        }
        for (size_t f = 0; f < pointers; ++f)
            frames[f] = positions + perFrame * f;
        return true;
    }

    // Exchanges the arrays with the model's pointers.
    void SwapInto(qMd2Model::STriangle*& modelTriangles, float**& modelFrames)
    {
        std::swap(triangles, modelTriangles);
        std::swap(frames, modelFrames);
    }

    void Free()
    {
        delete[] triangles;
        if (frames)
            delete[] frames[0];
        delete[] frames;
        triangles = nullptr;
        frames = nullptr;
    }
};

} // namespace qmd2

#endif
