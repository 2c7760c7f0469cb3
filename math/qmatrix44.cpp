// qMatrix44's builders, products, determinant and inverse, and the free matrix operators.
// Element 4*i + j is row i, column j; points are row vectors, so A x B applies A first.
#include "math/qmatrix44.h"

#include <cmath>
#include <cstring>

#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#define QMATRIX_SSE 1
#endif

#if __has_include(<d3d8types.h>)
#include <windows.h>
#include <d3d8types.h>
#include <cstddef>
// The device's transforms are set from and read into qMatrix44 without conversion.
static_assert(sizeof(qMatrix44) == sizeof(D3DMATRIX), "qMatrix44 must be laid out as D3DMATRIX");
static_assert(offsetof(D3DMATRIX, _41) == offsetof(qMatrix44, m) + 12 * sizeof(float),
              "the translation row of both is elements 12 to 14");
#endif

namespace
{

const float s_identity[16] = {1.0f, 0.0f, 0.0f, 0.0f, //
                              0.0f, 1.0f, 0.0f, 0.0f, //
                              0.0f, 0.0f, 1.0f, 0.0f, //
                              0.0f, 0.0f, 0.0f, 1.0f};

// Copies sixteen floats where source and destination may be the same or overlap.
inline void Copy16(float* dst, const float* src)
{
    float t[16];
    std::memcpy(t, src, sizeof(t));
    std::memcpy(dst, t, sizeof(t));
}

// Cosine and sine of a radian angle in double precision, rounded to float.
inline void CosSin(float a, float& c, float& s)
{
    c = static_cast<float>(std::cos(static_cast<double>(a)));
    s = static_cast<float>(std::sin(static_cast<double>(a)));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction, copying and access

qMatrix44::qMatrix44()
{
    std::memcpy(m, s_identity, sizeof(m));
}

qMatrix44::qMatrix44(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7,
                     float m8, float m9, float m10, float m11, float m12, float m13, float m14,
                     float m15)
{
    Set(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15);
}

qMatrix44::qMatrix44(float* p)
{
    std::memcpy(m, p, sizeof(m));
}

void qMatrix44::Set(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7,
                    float m8, float m9, float m10, float m11, float m12, float m13, float m14,
                    float m15)
{
    m[0] = m0;
    m[1] = m1;
    m[2] = m2;
    m[3] = m3;
    m[4] = m4;
    m[5] = m5;
    m[6] = m6;
    m[7] = m7;
    m[8] = m8;
    m[9] = m9;
    m[10] = m10;
    m[11] = m11;
    m[12] = m12;
    m[13] = m13;
    m[14] = m14;
    m[15] = m15;
}

void qMatrix44::Set(const qMatrix44& b)
{
    Copy16(m, b.m);
}

void qMatrix44::Set(float* p)
{
    Copy16(m, p); // p may point into this matrix
}

void qMatrix44::CopyTo(qMatrix44& out) const
{
    Copy16(out.m, m);
}

void qMatrix44::CopyTo(float* out) const
{
    Copy16(out, m);
}

void qMatrix44::Ident()
{
    std::memcpy(m, s_identity, sizeof(m));
}

// ---------------------------------------------------------------------------------------------
// Builders and changes in place

void qMatrix44::Trans()
{
    static const int pairs[6][2] = {{1, 4}, {2, 8}, {3, 12}, {6, 9}, {7, 13}, {11, 14}};
    for (const auto& p : pairs)
    {
        const float t = m[p[0]];
        m[p[0]] = m[p[1]];
        m[p[1]] = t;
    }
}

void qMatrix44::Translate(float x, float y, float z)
{
    // Only the fourth row: for an affine matrix this is M x T(x, y, z).
    m[12] += x;
    m[13] += y;
    m[14] += z;
}

void qMatrix44::Translate(const qVector3& v)
{
    Translate(v.x, v.y, v.z);
}

void qMatrix44::RotateX(float a)
{
    float c, s;
    CosSin(a, c, s);
    for (int i = 0; i < 4; ++i)
    {
        float*      r = m + 4 * i;
        const float c1 = r[1], c2 = r[2];
        r[1] = c1 * c - c2 * s;
        r[2] = c1 * s + c2 * c;
    }
}

void qMatrix44::RotateY(float a)
{
    float c, s;
    CosSin(a, c, s);
    for (int i = 0; i < 4; ++i)
    {
        float*      r = m + 4 * i;
        const float c0 = r[0], c2 = r[2];
        r[0] = c0 * c + c2 * s;
        r[2] = c2 * c - c0 * s;
    }
}

void qMatrix44::RotateZ(float a)
{
    float c, s;
    CosSin(a, c, s);
    for (int i = 0; i < 4; ++i)
    {
        float*      r = m + 4 * i;
        const float c0 = r[0], c1 = r[1];
        r[0] = c0 * c - c1 * s;
        r[1] = c1 * c + c0 * s;
    }
}

void qMatrix44::Scale(float sx, float sy, float sz)
{
    for (int i = 0; i < 4; ++i)
    {
        m[4 * i + 0] *= sx;
        m[4 * i + 1] *= sy;
        m[4 * i + 2] *= sz;
    }
}

void qMatrix44::Scale(const qVector3& v)
{
    Scale(v.x, v.y, v.z);
}

void qMatrix44::Mult(const qMatrix44& b)
{
    // The product is complete before it is stored, so m.Mult(m) squares m.
    *this = *this * b;
}

void qMatrix44::MultSimple(const qMatrix44& b)
{
    // Affine product: the fourth column of this matrix and the fourth row of b, apart from
    // b's translation, do not enter. Computed into temporaries so that b may be this matrix.
    float r[16];
    for (int i = 0; i < 4; ++i)
    {
        const float* ai = m + 4 * i;
        for (int j = 0; j < 3; ++j)
            r[4 * i + j] = ai[0] * b.m[j] + ai[1] * b.m[4 + j] + ai[2] * b.m[8 + j];
    }
    r[12] += b.m[12];
    r[13] += b.m[13];
    r[14] += b.m[14];
    r[3] = r[7] = r[11] = 0.0f;
    r[15] = 1.0f;
    std::memcpy(m, r, sizeof(m));
}

void qMatrix44::SetViewMatrix(qVector3& from, qVector3& at, qVector3& up)
{
    qVector3    view = at - from;
    const float k = 1.0f / view.Len();
    view = view * k;

    // Remove the view direction from the up vector; if nothing is left (up along the view),
    // fall back to +Y and then to +Z.
    qVector3 upv = up - view * (up * view);
    if (upv.Len() < 1e-6f)
    {
        upv = qVector3(0.0f, 1.0f, 0.0f) - view * view.y;
        if (upv.Len() < 1e-6f)
            upv = qVector3(0.0f, 0.0f, 1.0f) - view * view.z;
    }
    upv = upv * (1.0f / upv.Len());

    qVector3 right = upv % view;

    m[0] = right.x;
    m[1] = upv.x;
    m[2] = view.x;
    m[3] = 0.0f;
    m[4] = right.y;
    m[5] = upv.y;
    m[6] = view.y;
    m[7] = 0.0f;
    m[8] = right.z;
    m[9] = upv.z;
    m[10] = view.z;
    m[11] = 0.0f;
    m[12] = -(from * right);
    m[13] = -(from * upv);
    m[14] = -(from * view);
    m[15] = 1.0f;
}

void qMatrix44::SetProjMatrix(float fov, float aspect, float zn, float zf)
{
    float c, s;
    CosSin(fov / 2.0f, c, s);
    const float w = 1.0f / s;
    const float q = zf * s / (zf - zn);

    std::memset(m, 0, sizeof(m));
    m[0] = w * c * aspect; // aspect = viewport height / width
    m[5] = w * c;
    m[10] = w * q;       // zf / (zf - zn)
    m[11] = 1.0f;        // w' = z
    m[14] = -q * w * zn; // -zf zn / (zf - zn)
}

// ---------------------------------------------------------------------------------------------
// Determinant and inverse, both by expansion in the 2x2 minors of rows 0/1 and rows 2/3.

float qMatrix44::Det() const
{
    const float s0 = m[0] * m[5] - m[1] * m[4];
    const float s1 = m[0] * m[6] - m[2] * m[4];
    const float s2 = m[0] * m[7] - m[3] * m[4];
    const float s3 = m[1] * m[6] - m[2] * m[5];
    const float s4 = m[1] * m[7] - m[3] * m[5];
    const float s5 = m[2] * m[7] - m[3] * m[6];
    const float c0 = m[8] * m[13] - m[9] * m[12];
    const float c1 = m[8] * m[14] - m[10] * m[12];
    const float c2 = m[8] * m[15] - m[11] * m[12];
    const float c3 = m[9] * m[14] - m[10] * m[13];
    const float c4 = m[9] * m[15] - m[11] * m[13];
    const float c5 = m[10] * m[15] - m[11] * m[14];
    return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

void qMatrix44::Invert()
{
    const float* a = m;
    const float  s0 = a[0] * a[5] - a[1] * a[4];
    const float  s1 = a[0] * a[6] - a[2] * a[4];
    const float  s2 = a[0] * a[7] - a[3] * a[4];
    const float  s3 = a[1] * a[6] - a[2] * a[5];
    const float  s4 = a[1] * a[7] - a[3] * a[5];
    const float  s5 = a[2] * a[7] - a[3] * a[6];
    const float  c0 = a[8] * a[13] - a[9] * a[12];
    const float  c1 = a[8] * a[14] - a[10] * a[12];
    const float  c2 = a[8] * a[15] - a[11] * a[12];
    const float  c3 = a[9] * a[14] - a[10] * a[13];
    const float  c4 = a[9] * a[15] - a[11] * a[13];
    const float  c5 = a[10] * a[15] - a[11] * a[14];

    // Same expression as Det, so a matrix that Det calls singular is never touched here.
    const float d = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    if (d == 0.0f)
        return;
    const float r = 1.0f / d;

    // The adjugate: each cofactor is a 3x3 determinant, expanded along its row of the other
    // pair through the minors above. All sixteen from the unchanged elements, then stored.
#ifdef QMATRIX_SSE
    // Row by row, four cofactors at a time. Lane order within each gathered column is row 1,
    // row 0, row 3, row 2, and each minor vector holds (c, c, s, s); the lanes compute the
    // scalar expressions below term for term. The lanes whose expression starts with a minus
    // get their three elements negated before the products, which is exactly the scalar
    // (-a) * c - (-b) * d + (-e) * f, zero signs included; negating the sum afterwards would
    // turn the +0 of a vanishing cofactor into -0 (the inverse of the identity would differ
    // in bits from the identity).
    const __m128 r0 = _mm_loadu_ps(a + 0), r1 = _mm_loadu_ps(a + 4);
    const __m128 r2 = _mm_loadu_ps(a + 8), r3 = _mm_loadu_ps(a + 12);
    const __m128 t0 = _mm_unpacklo_ps(r1, r0); // a4 a0 a5 a1
    const __m128 t1 = _mm_unpackhi_ps(r1, r0); // a6 a2 a7 a3
    const __m128 t2 = _mm_unpacklo_ps(r3, r2); // a12 a8 a13 a9
    const __m128 t3 = _mm_unpackhi_ps(r3, r2); // a14 a10 a15 a11
    const __m128 v0 = _mm_movelh_ps(t0, t2);   // a4 a0 a12 a8
    const __m128 v1 = _mm_movehl_ps(t2, t0);   // a5 a1 a13 a9
    const __m128 v2 = _mm_movelh_ps(t1, t3);   // a6 a2 a14 a10
    const __m128 v3 = _mm_movehl_ps(t3, t1);   // a7 a3 a15 a11
    const __m128 k0 = _mm_set_ps(s0, s0, c0, c0), k1 = _mm_set_ps(s1, s1, c1, c1);
    const __m128 k2 = _mm_set_ps(s2, s2, c2, c2), k3 = _mm_set_ps(s3, s3, c3, c3);
    const __m128 k4 = _mm_set_ps(s4, s4, c4, c4), k5 = _mm_set_ps(s5, s5, c5, c5);
    const __m128 plusMinus = _mm_set_ps(-0.0f, 0.0f, -0.0f, 0.0f);
    const __m128 minusPlus = _mm_set_ps(0.0f, -0.0f, 0.0f, -0.0f);
    const __m128 vr = _mm_set1_ps(r);
    auto row = [&](__m128 x, __m128 kx, __m128 y, __m128 ky, __m128 z, __m128 kz, __m128 sign)
    {
        x = _mm_xor_ps(x, sign);
        y = _mm_xor_ps(y, sign);
        z = _mm_xor_ps(z, sign);
        const __m128 e =
            _mm_add_ps(_mm_sub_ps(_mm_mul_ps(x, kx), _mm_mul_ps(y, ky)), _mm_mul_ps(z, kz));
        return _mm_mul_ps(e, vr);
    };
    const __m128 b0 = row(v1, k5, v2, k4, v3, k3, plusMinus);
    const __m128 b1 = row(v0, k5, v2, k2, v3, k1, minusPlus);
    const __m128 b2 = row(v0, k4, v1, k2, v3, k0, plusMinus);
    const __m128 b3 = row(v0, k3, v1, k1, v2, k0, minusPlus);
    _mm_storeu_ps(m + 0, b0);
    _mm_storeu_ps(m + 4, b1);
    _mm_storeu_ps(m + 8, b2);
    _mm_storeu_ps(m + 12, b3);
#else
    float b[16];
    b[0] = (a[5] * c5 - a[6] * c4 + a[7] * c3) * r;
    b[1] = (-a[1] * c5 + a[2] * c4 - a[3] * c3) * r;
    b[2] = (a[13] * s5 - a[14] * s4 + a[15] * s3) * r;
    b[3] = (-a[9] * s5 + a[10] * s4 - a[11] * s3) * r;

    b[4] = (-a[4] * c5 + a[6] * c2 - a[7] * c1) * r;
    b[5] = (a[0] * c5 - a[2] * c2 + a[3] * c1) * r;
    b[6] = (-a[12] * s5 + a[14] * s2 - a[15] * s1) * r;
    b[7] = (a[8] * s5 - a[10] * s2 + a[11] * s1) * r;

    b[8] = (a[4] * c4 - a[5] * c2 + a[7] * c0) * r;
    b[9] = (-a[0] * c4 + a[1] * c2 - a[3] * c0) * r;
    b[10] = (a[12] * s4 - a[13] * s2 + a[15] * s0) * r;
    b[11] = (-a[8] * s4 + a[9] * s2 - a[11] * s0) * r;

    b[12] = (-a[4] * c3 + a[5] * c1 - a[6] * c0) * r;
    b[13] = (a[0] * c3 - a[1] * c1 + a[2] * c0) * r;
    b[14] = (-a[12] * s3 + a[13] * s1 - a[14] * s0) * r;
    b[15] = (a[8] * s3 - a[9] * s1 + a[10] * s0) * r;

    std::memcpy(m, b, sizeof(m));
#endif
}

// ---------------------------------------------------------------------------------------------
// Compound operators

qMatrix44& qMatrix44::operator*=(const qMatrix44& b)
{
    *this = *this * b; // b may be this matrix, as for Mult
    return *this;
}

qMatrix44& qMatrix44::operator+=(const qMatrix44& b)
{
    for (int i = 0; i < 16; ++i)
        m[i] += b.m[i];
    return *this;
}

qMatrix44& qMatrix44::operator-=(const qMatrix44& b)
{
    for (int i = 0; i < 16; ++i)
        m[i] -= b.m[i];
    return *this;
}

qMatrix44& qMatrix44::operator*=(float f)
{
    for (float& e : m)
        e *= f;
    return *this;
}

qMatrix44& qMatrix44::operator/=(float f)
{
    for (float& e : m)
        e /= f;
    return *this;
}

// ---------------------------------------------------------------------------------------------
// Free operators

qMatrix44 operator+(const qMatrix44& a, const qMatrix44& b)
{
    qMatrix44 r(a);
    r += b;
    return r;
}

qMatrix44 operator-(const qMatrix44& a, const qMatrix44& b)
{
    qMatrix44 r(a);
    r -= b;
    return r;
}

qMatrix44 operator-(const qMatrix44& a)
{
    qMatrix44 r(a);
    for (float& e : r.m)
        e = -e;
    return r;
}

qMatrix44 operator/(const qMatrix44& a, float f)
{
    qMatrix44 r(a);
    r /= f;
    return r;
}

QCONST_BOOL_BEGIN

const bool operator==(const qMatrix44& a, const qMatrix44& b)
{
    for (int i = 0; i < 16; ++i)
        if (!(a.m[i] == b.m[i]))
            return false;
    return true;
}

const bool operator!=(const qMatrix44& a, const qMatrix44& b)
{
    return !(a == b);
}

QCONST_BOOL_END
