// qVector3's out-of-line members: the angle between two vectors and the assignment from a
// Direct3D vector, which needs the platform's type. The small members live in the header.
#include "math/qvector3.h"

#include <cmath>
#include <cstddef>

#if __has_include(<d3d8types.h>)
#include <windows.h>
#include <d3d8types.h>
#else
// Without the Direct3D headers the assignment still needs the type's layout, which is fixed by
// the Direct3D interface: three consecutive floats.
struct _D3DVECTOR
{
    float x;
    float y;
    float z;
};
#endif

// Lights copy positions and directions between the two types, and a vector array is handed to
// the device as D3DVECTORs: the layouts must be identical.
static_assert(sizeof(qVector3) == sizeof(_D3DVECTOR), "qVector3 must be laid out as D3DVECTOR");
static_assert(offsetof(qVector3, x) == offsetof(_D3DVECTOR, x), "x must come first");
static_assert(offsetof(qVector3, y) == offsetof(_D3DVECTOR, y), "y must follow x");
static_assert(offsetof(qVector3, z) == offsetof(_D3DVECTOR, z), "z must follow y");
static_assert(sizeof(qVector3) == 3 * sizeof(float), "qVector3 has no padding");

namespace
{

// Arc cosine with the argument clamped to [-1, 1]: a dot product of two unit vectors may round
// slightly beyond 1. NaN passes through (neither comparison holds).
double SafeACos(float f)
{
    if (f > 1.0f)
        f = 1.0f;
    else if (f < -1.0f)
        f = -1.0f;
    return std::acos(static_cast<double>(f));
}

// Length of a bare float triple, for code that holds a vector as three floats.
[[maybe_unused]] float VectorLen(const float* p)
{
    return static_cast<float>(
        std::sqrt(static_cast<double>(p[0] * p[0] + p[1] * p[1] + p[2] * p[2])));
}

} // namespace

qVector3& qVector3::operator=(const _D3DVECTOR& v)
{
    x = v.x;
    y = v.y;
    z = v.z;
    return *this;
}

float qVector3::Angle(qVector3& v)
{
    float c;
    if (IsNormalized() && v.IsNormalized())
    {
        c = *this * v;
    }
    else
    {
        // Normalised copies: the operands are left as they were.
        qVector3 a(*this);
        qVector3 b(v);
        a.Normalize();
        b.Normalize();
        c = a * b;
    }
    return static_cast<float>(SafeACos(c) * 180.0f / 3.1415927f);
}
