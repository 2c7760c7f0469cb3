// qVector3: the engine's three-float vector (positions, directions, plane normals, velocities).
// Laid out like Direct3D's D3DVECTOR. The small operations are defined here so that callers
// inline them; the library exports every member all the same (see qinline.h).
#ifndef QVECTOR3_H
#define QVECTOR3_H

#include "math/qinline.h"
#include "system/qexport.h"

#include <cmath>

#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

struct _D3DVECTOR; // the tag of D3DVECTOR (d3d8types.h); only its reference is needed here

QCONST_BOOL_BEGIN

class QEXPORT qVector3
{
public:
    float x; // first component
    float y; // second component
    float z; // third component

    // Construction and assignment
    QEXPORT_INLINE qVector3() : x(0.0f), y(0.0f), z(0.0f) {}
    QEXPORT_INLINE qVector3(float fx, float fy, float fz) : x(fx), y(fy), z(fz) {}
    QEXPORT_INLINE qVector3(const qVector3& v) : x(v.x), y(v.y), z(v.z) {}
    QEXPORT_INLINE qVector3(float* p) : x(p[0]), y(p[1]), z(p[2]) {}

    QEXPORT_INLINE void Set(float fx, float fy, float fz)
    {
        x = fx;
        y = fy;
        z = fz;
    }
    QEXPORT_INLINE void Set(float* p)
    {
        x = p[0];
        y = p[1];
        z = p[2];
    }
    QEXPORT_INLINE void Set(const qVector3& v)
    {
        x = v.x;
        y = v.y;
        z = v.z;
    }
    QEXPORT_INLINE void Zero() { x = y = z = 0.0f; }

    QEXPORT_INLINE qVector3& operator=(const qVector3& v)
    {
        x = v.x;
        y = v.y;
        z = v.z;
        return *this;
    }
    qVector3& operator=(const _D3DVECTOR& v);

    // Measures and tests. A float's square root taken in double precision and rounded to float
    // is the correctly rounded float root, so the single-precision root gives the same bits.
    QEXPORT_INLINE float Len() { return std::sqrt(x * x + y * y + z * z); }
    QEXPORT_INLINE float Len_Squared() { return x * x + y * y + z * z; }
    QEXPORT_INLINE float Distance(const qVector3& v)
    {
        const float dx = x - v.x, dy = y - v.y, dz = z - v.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    QEXPORT_INLINE bool IsNormalized()
    {
        const float l = Len();
        return l >= 0.9995f && l <= 1.0005f; // false for a NaN length
    }
    QEXPORT_INLINE bool IsEqualTo(const qVector3& v, const float& eps)
    {
        return v.x - eps < x && x < v.x + eps && v.y - eps < y && y < v.y + eps && v.z - eps < z &&
               z < v.z + eps;
    }
    float Angle(qVector3& v); // degrees, 0 to 180

    QEXPORT_INLINE const bool operator==(const qVector3& v)
    {
        return x == v.x && y == v.y && z == v.z;
    }
    QEXPORT_INLINE const bool operator!=(const qVector3& v) { return !(*this == v); }

    // Changes in place
    QEXPORT_INLINE void Normalize()
    {
        // True divisions, not a product with the reciprocal: callers compare unit vectors
        // exactly. Length 0 gives NaN; there is deliberately no guard.
        const float l = Len();
#if defined(__SSE__) || defined(_M_X64)
        // One packed division for the three components (the fourth lane is unused): the same
        // quotients, a third of the divider's time.
        float q[4];
        _mm_storeu_ps(q, _mm_div_ps(_mm_set_ps(1.0f, z, y, x), _mm_set1_ps(l)));
        x = q[0];
        y = q[1];
        z = q[2];
#else
        x /= l;
        y /= l;
        z /= l;
#endif
    }
    QEXPORT_INLINE void Inverse()
    {
        x = -x;
        y = -y;
        z = -z;
    }
    QEXPORT_INLINE void Inverse(qVector3& out)
    {
        out.x = -x;
        out.y = -y;
        out.z = -z;
    }
    // Unordered comparisons (a NaN component) and ties take the argument's component.
    QEXPORT_INLINE void Minimum(const qVector3& v)
    {
        x = (x < v.x) ? x : v.x;
        y = (y < v.y) ? y : v.y;
        z = (z < v.z) ? z : v.z;
    }
    QEXPORT_INLINE void Maximum(const qVector3& v)
    {
        x = (x > v.x) ? x : v.x;
        y = (y > v.y) ? y : v.y;
        z = (z > v.z) ? z : v.z;
    }

    QEXPORT_INLINE qVector3& operator+=(const qVector3& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    QEXPORT_INLINE qVector3& operator-=(const qVector3& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    QEXPORT_INLINE qVector3& operator*=(float f)
    {
        x *= f;
        y *= f;
        z *= f;
        return *this;
    }
    QEXPORT_INLINE qVector3& operator/=(float f)
    {
        const float r = 1.0f / f;
        x *= r;
        y *= r;
        z *= r;
        return *this;
    }
    QEXPORT_INLINE qVector3& operator%=(const qVector3& v)
    {
        // All three from the old values: v may be this vector itself (a %= a gives zero).
        const float cx = y * v.z - z * v.y;
        const float cy = z * v.x - x * v.z;
        const float cz = x * v.y - y * v.x;
        x = cx;
        y = cy;
        z = cz;
        return *this;
    }

    // New values
    QEXPORT_INLINE qVector3 operator+(const qVector3& v)
    {
        return qVector3(x + v.x, y + v.y, z + v.z);
    }
    QEXPORT_INLINE qVector3 operator-(const qVector3& v)
    {
        return qVector3(x - v.x, y - v.y, z - v.z);
    }
    QEXPORT_INLINE qVector3 operator-()
    {
        return qVector3(-x, -y, -z);
    }
    QEXPORT_INLINE qVector3 operator*(float f)
    {
        return qVector3(f * x, f * y, f * z);
    }
    QEXPORT_INLINE qVector3 operator/(float f)
    {
        const float r = 1.0f / f;
        return qVector3(r * x, r * y, r * z);
    }
    QEXPORT_INLINE float operator*(const qVector3& v)
    {
        return x * v.x + y * v.y + z * v.z;
    }
    QEXPORT_INLINE qVector3 operator%(const qVector3& v)
    {
        return qVector3(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
    }
};

QCONST_BOOL_END

#endif
