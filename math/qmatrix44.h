// qMatrix44: the engine's 4x4 float matrix in Direct3D's layout and row-vector convention
// (p' = p x M, translation in elements 12..14), with its transform builders, determinant and
// inverse, and the free operators beside it. Handed to the device as a D3DMATRIX unchanged.
#ifndef QMATRIX44_H
#define QMATRIX44_H

#include "math/qinline.h"
#include "math/qvector3.h"
#include "system/qexport.h"

#include <cstring>

#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

QCONST_BOOL_BEGIN

class QEXPORT qMatrix44
{
public:
    float m[16]; // element 4*i + j is row i, column j (_11, _12, ..., _44)

    // Construction, copying and access
    qMatrix44(); // identity
    qMatrix44(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7,
              float m8, float m9, float m10, float m11, float m12, float m13, float m14, float m15);
    QEXPORT_INLINE qMatrix44(const qMatrix44& b) { std::memcpy(m, b.m, sizeof(m)); }
    qMatrix44(float* p);

    void Set(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7,
             float m8, float m9, float m10, float m11, float m12, float m13, float m14, float m15);
    void Set(const qMatrix44& b);
    void Set(float* p);
    void CopyTo(qMatrix44& out) const;
    void CopyTo(float* out) const;
    void Ident();

    QEXPORT_INLINE qMatrix44& operator=(const qMatrix44& b)
    {
        // memcpy becomes four loads and four stores; it only must not see itself as source.
        if (this != &b)
            std::memcpy(m, b.m, sizeof(m));
        return *this;
    }
    // Row i, so that mat[i][j] is element 4*i + j. No range check.
    QEXPORT_INLINE float* operator[](int i) const { return const_cast<float*>(m) + 4 * i; }
    QEXPORT_INLINE        operator float*() { return m; }

    // Builders and changes in place; angles in radians, left-handed
    void  Trans();
    void  Translate(float x, float y, float z);
    void  Translate(const qVector3& v);
    void  RotateX(float a);
    void  RotateY(float a);
    void  RotateZ(float a);
    void  Scale(float sx, float sy, float sz);
    void  Scale(const qVector3& v);
    void  Mult(const qMatrix44& b);       // this = this x b
    void  MultSimple(const qMatrix44& b); // this = this x b for affine matrices
    void  SetViewMatrix(qVector3& from, qVector3& at, qVector3& up);
    void  SetProjMatrix(float fov, float aspect, float zn, float zf);
    float Det() const;
    void  Invert(); // a singular matrix (determinant exactly 0) stays as it is

    qMatrix44& operator*=(const qMatrix44& b);
    qMatrix44& operator+=(const qMatrix44& b);
    qMatrix44& operator-=(const qMatrix44& b);
    qMatrix44& operator*=(float f);
    qMatrix44& operator/=(float f);
};

QEXPORT qMatrix44  operator+(const qMatrix44& a, const qMatrix44& b);
QEXPORT qMatrix44  operator-(const qMatrix44& a, const qMatrix44& b);
QEXPORT qMatrix44  operator-(const qMatrix44& a);
QEXPORT qMatrix44  operator/(const qMatrix44& a, float f);
QEXPORT const bool operator==(const qMatrix44& a, const qMatrix44& b);
QEXPORT const bool operator!=(const qMatrix44& a, const qMatrix44& b);

// The two products that games run most are defined here, so that the compiler builds the
// result in place. The SSE path of the matrix product does per lane the same products and
// additions in the same order as the scalar formula, so both give the same bits. The point
// transform stays scalar: that lets the compiler vectorise a loop over many points.

// a x b: element (i, j) = a(i,0) b(0,j) + a(i,1) b(1,j) + a(i,2) b(2,j) + a(i,3) b(3,j).
QEXPORT_INLINE inline qMatrix44 operator*(const qMatrix44& a, const qMatrix44& b)
{
    qMatrix44 r(a); // every element is overwritten below
#if defined(__SSE__) || defined(_M_X64)
    const __m128 b0 = _mm_loadu_ps(b.m + 0);
    const __m128 b1 = _mm_loadu_ps(b.m + 4);
    const __m128 b2 = _mm_loadu_ps(b.m + 8);
    const __m128 b3 = _mm_loadu_ps(b.m + 12);
    // Each row of a is loaded once and its elements are broadcast by shuffles; the four rows
    // stay in registers until they are stored.
    auto row = [&](const float* ai)
    {
        const __m128 av = _mm_loadu_ps(ai);
        __m128       s = _mm_mul_ps(_mm_shuffle_ps(av, av, 0x00), b0);
        s = _mm_add_ps(s, _mm_mul_ps(_mm_shuffle_ps(av, av, 0x55), b1));
        s = _mm_add_ps(s, _mm_mul_ps(_mm_shuffle_ps(av, av, 0xaa), b2));
        return _mm_add_ps(s, _mm_mul_ps(_mm_shuffle_ps(av, av, 0xff), b3));
    };
    const __m128 r0 = row(a.m + 0), r1 = row(a.m + 4), r2 = row(a.m + 8), r3 = row(a.m + 12);
    _mm_storeu_ps(r.m + 0, r0);
    _mm_storeu_ps(r.m + 4, r1);
    _mm_storeu_ps(r.m + 8, r2);
    _mm_storeu_ps(r.m + 12, r3);
#else
    float t[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            t[4 * i + j] = a.m[4 * i] * b.m[j] + a.m[4 * i + 1] * b.m[4 + j] +
                           a.m[4 * i + 2] * b.m[8 + j] + a.m[4 * i + 3] * b.m[12 + j];
    std::memcpy(r.m, t, sizeof(t));
#endif
    return r;
}

// The point v as the row vector (v.x, v.y, v.z, 1) times m. The fourth column is ignored and
// nothing is divided by w.
QEXPORT_INLINE inline qVector3 operator*(const qMatrix44& m, const qVector3& v)
{
    const float* e = m.m;
    return qVector3(v.x * e[0] + v.y * e[4] + v.z * e[8] + e[12],
                    v.x * e[1] + v.y * e[5] + v.z * e[9] + e[13],
                    v.x * e[2] + v.y * e[6] + v.z * e[10] + e[14]);
}

QCONST_BOOL_END

static_assert(sizeof(qMatrix44) == 16 * sizeof(float), "qMatrix44 must be laid out as D3DMATRIX");

#endif
