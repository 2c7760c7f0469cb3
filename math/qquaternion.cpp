// qQuaternion: conversions, algebra and interpolation, and the class's statics. The components
// are doubles, but roots, sines, cosines and arc cosines run at float precision and the matrix
// and angle/axis conversions multiply in float. Debug library only.
#include "math/qquaternion.h"

#ifdef _DEBUG

#include <cmath>

// The statics are constructed before every other global object of the library, ZERO first,
// then IDENTITY, then the log manager EM (priority 1100): a global constructor may already use
// them. Lower priorities run first.
#if defined(_MSC_VER)
#pragma init_seg(lib)
#define QINIT_PRIORITY(n)
#else
#define QINIT_PRIORITY(n) __attribute__((init_priority(n)))
#endif

const qQuaternion qQuaternion::ZERO QINIT_PRIORITY(1000)(0.0, 0.0, 0.0, 0.0);
const qQuaternion qQuaternion::IDENTITY QINIT_PRIORITY(1001)(1.0, 0.0, 0.0, 0.0);
double                                  qQuaternion::ms_fEpsilon = 0.001;

namespace
{

// Float-precision helpers.
float SafeSqrt(float f)
{
    return (f < 0.0f) ? 0.0f : std::sqrt(f); // NaN passes through
}

float FastSin(float f)
{
    return std::sin(f);
}

float FastCos(float f)
{
    return std::cos(f);
}

float SafeACos(float f)
{
    if (f > 1.0f)
        f = 1.0f;
    else if (f < -1.0f)
        f = -1.0f;
    return std::acos(f);
}

// A scalar on the left, for the weighted sums of the interpolations.
qQuaternion operator*(double s, const qQuaternion& q)
{
    return qQuaternion(s * q.w, s * q.x, s * q.y, s * q.z);
}

// Element 4*r + c of a matrix.
inline float& At(qMatrix44& m, int r, int c)
{
    return m.m[4 * r + c];
}

inline float At(const qMatrix44& m, int r, int c)
{
    return m.m[4 * r + c];
}

} // namespace

qQuaternion::qQuaternion(double fw, double fx, double fy, double fz) : w(fw), x(fx), y(fy), z(fz) {}

qQuaternion::qQuaternion(const qQuaternion& q) : w(q.w), x(q.x), y(q.y), z(q.z) {}

qQuaternion& qQuaternion::operator=(const qQuaternion& q)
{
    w = q.w;
    x = q.x;
    y = q.y;
    z = q.z;
    return *this;
}

// ---------------------------------------------------------------------------------------------
// Conversions

void qQuaternion::FromRotationMatrix(const qMatrix44& m)
{
    const float trace = At(m, 0, 0) + At(m, 1, 1) + At(m, 2, 2);
    if (trace > 0.0f)
    {
        float r = SafeSqrt(trace + 1.0f);
        w = 0.5f * r;
        r = 0.5f / r;
        x = (At(m, 2, 1) - At(m, 1, 2)) * r;
        y = (At(m, 0, 2) - At(m, 2, 0)) * r;
        z = (At(m, 1, 0) - At(m, 0, 1)) * r;
        return;
    }

    // Start from the largest diagonal element, which keeps the root away from zero; a tie
    // keeps the lower index.
    static const int next[3] = {1, 2, 0};
    int              i = 0;
    if (At(m, 1, 1) > At(m, 0, 0))
        i = 1;
    if (At(m, 2, 2) > At(m, i, i))
        i = 2;
    const int j = next[i];
    const int k = next[j];

    double* v[3] = {&x, &y, &z};
    float   r = SafeSqrt(At(m, i, i) - At(m, j, j) - At(m, k, k) + 1.0f);
    *v[i] = 0.5f * r;
    r = 0.5f / r;
    w = (At(m, k, j) - At(m, j, k)) * r;
    *v[j] = (At(m, j, i) + At(m, i, j)) * r;
    *v[k] = (At(m, k, i) + At(m, i, k)) * r;
}

void qQuaternion::ToRotationMatrix(qMatrix44& m) const
{
    const double tx = 2.0 * x, ty = 2.0 * y, tz = 2.0 * z;
    const double twx = tx * w, twy = ty * w, twz = tz * w;
    const double txx = tx * x, txy = ty * x, txz = tz * x;
    const double tyy = ty * y, tyz = tz * y, tzz = tz * z;

    At(m, 0, 0) = static_cast<float>(1.0 - (tyy + tzz));
    At(m, 0, 1) = static_cast<float>(txy - twz);
    At(m, 0, 2) = static_cast<float>(txz + twy);
    At(m, 1, 0) = static_cast<float>(txy + twz);
    At(m, 1, 1) = static_cast<float>(1.0 - (txx + tzz));
    At(m, 1, 2) = static_cast<float>(tyz - twx);
    At(m, 2, 0) = static_cast<float>(txz - twy);
    At(m, 2, 1) = static_cast<float>(tyz + twx);
    At(m, 2, 2) = static_cast<float>(1.0 - (txx + tyy));
}

void qQuaternion::FromAngleAxis(const double& angle, const qVector3& axis)
{
    // The axis is taken as given: a non-unit axis gives a non-unit quaternion.
    const float h = static_cast<float>(angle / 2.0);
    const float s = FastSin(h);
    w = FastCos(h);
    x = axis.x * s;
    y = axis.y * s;
    z = axis.z * s;
}

void qQuaternion::ToAngleAxis(double& angle, qVector3& axis) const
{
    const double s2 = x * x + y * y + z * z;
    if (s2 > 0.0)
    {
        angle = 2.0 * SafeACos(static_cast<float>(w));
        const float r = 1.0f / SafeSqrt(static_cast<float>(s2));
        axis.x = static_cast<float>(x * r);
        axis.y = static_cast<float>(y * r);
        axis.z = static_cast<float>(z * r);
    }
    else
    {
        // No rotation: any axis will do.
        angle = 0.0;
        axis.x = 1.0f;
        axis.y = 0.0f;
        axis.z = 0.0f;
    }
}

void qQuaternion::FromAxes(const qVector3* axes)
{
    qMatrix44 m;
    for (int c = 0; c < 3; ++c)
    {
        At(m, 0, c) = axes[c].x;
        At(m, 1, c) = axes[c].y;
        At(m, 2, c) = axes[c].z;
    }
    FromRotationMatrix(m);
}

void qQuaternion::ToAxes(qVector3* axes) const
{
    qMatrix44 m;
    ToRotationMatrix(m);
    for (int c = 0; c < 3; ++c)
        axes[c].Set(At(m, 0, c), At(m, 1, c), At(m, 2, c));
}

// ---------------------------------------------------------------------------------------------
// Algebra

qQuaternion qQuaternion::operator+(const qQuaternion& q) const
{
    return qQuaternion(w + q.w, x + q.x, y + q.y, z + q.z);
}

qQuaternion qQuaternion::operator-(const qQuaternion& q) const
{
    return qQuaternion(w - q.w, x - q.x, y - q.y, z - q.z);
}

qQuaternion qQuaternion::operator-() const
{
    return qQuaternion(-w, -x, -y, -z);
}

qQuaternion qQuaternion::operator*(const qQuaternion& q) const
{
    return qQuaternion(w * q.w - x * q.x - y * q.y - z * q.z, //
                       w * q.x + x * q.w + y * q.z - z * q.y, //
                       w * q.y + y * q.w + z * q.x - x * q.z, //
                       w * q.z + z * q.w + x * q.y - y * q.x);
}

qQuaternion qQuaternion::operator*(double s) const
{
    return qQuaternion(s * w, s * x, s * y, s * z);
}

double qQuaternion::Dot(const qQuaternion& q) const
{
    return w * q.w + x * q.x + y * q.y + z * q.z;
}

double qQuaternion::Norm() const
{
    return w * w + x * x + y * y + z * z;
}

qQuaternion qQuaternion::Inverse() const
{
    const double n = Norm();
    if (n > 0.0)
    {
        const double r = 1.0 / n;
        return qQuaternion(w * r, -x * r, -y * r, -z * r);
    }
    return ZERO; // also for a NaN norm
}

qQuaternion qQuaternion::UnitInverse() const
{
    return qQuaternion(w, -x, -y, -z);
}

qQuaternion qQuaternion::Exp() const
{
    // This is (0, theta u) with unit u; exp gives (cos theta, sin theta u). Near theta = 0,
    // sin theta / theta is 1 and the vector part is taken over.
    const float theta = SafeSqrt(static_cast<float>(x * x + y * y + z * z));
    const float s = FastSin(theta);
    qQuaternion r;
    r.w = FastCos(theta);
    if (std::fabs(s) < ms_fEpsilon)
    {
        r.x = x;
        r.y = y;
        r.z = z;
    }
    else
    {
        const float k = s / theta;
        r.x = k * x;
        r.y = k * y;
        r.z = k * z;
    }
    return r;
}

qQuaternion qQuaternion::Log() const
{
    // This is (cos theta, sin theta u) of unit length; log gives (0, theta u).
    qQuaternion r(0.0, x, y, z);
    if (std::fabs(w) < 1.0)
    {
        const float theta = SafeACos(static_cast<float>(w));
        const float s = FastSin(theta);
        if (std::fabs(s) >= ms_fEpsilon)
        {
            const float k = theta / s;
            r.x = k * x;
            r.y = k * y;
            r.z = k * z;
        }
    }
    return r;
}

qVector3 qQuaternion::operator*(const qVector3& v) const
{
    qMatrix44 m;
    ToRotationMatrix(m);
    return m * v;
}

bool qQuaternion::operator==(const qQuaternion& q) const
{
    return w == q.w && x == q.x && y == q.y && z == q.z;
}

// ---------------------------------------------------------------------------------------------
// Interpolation. Slerp takes the arc from p to q as given: with p . q < 0 it runs the longer
// way, and the result is not renormalised. Callers that want the shorter arc negate q first.

qQuaternion qQuaternion::Slerp(double t, const qQuaternion& p, const qQuaternion& q)
{
    const float theta = SafeACos(static_cast<float>(p.Dot(q)));
    if (std::fabs(theta) < ms_fEpsilon)
        return p;
    const float r = 1.0f / FastSin(theta);
    const float c0 = FastSin(static_cast<float>((1.0 - t) * theta)) * r;
    const float c1 = FastSin(static_cast<float>(t * theta)) * r;
    return c0 * p + c1 * q;
}

qQuaternion qQuaternion::SlerpExtraSpins(double t, const qQuaternion& p, const qQuaternion& q,
                                         int spins)
{
    const float theta = SafeACos(static_cast<float>(p.Dot(q)));
    if (std::fabs(theta) < ms_fEpsilon)
        return p;
    const double phi = spins * 3.1415927f * t;
    const float  r = 1.0f / FastSin(theta);
    const float  c0 = FastSin(static_cast<float>((1.0 - t) * theta - phi)) * r;
    const float  c1 = FastSin(static_cast<float>(t * theta + phi)) * r;
    return c0 * p + c1 * q;
}

void qQuaternion::Intermediate(const qQuaternion& q0, const qQuaternion& q1, const qQuaternion& q2,
                               qQuaternion& a, qQuaternion& b)
{
    const qQuaternion p0 = q0.UnitInverse() * q1;
    const qQuaternion p1 = q1.UnitInverse() * q2;
    const qQuaternion arg = 0.25 * (p0.Log() - p1.Log());
    // Both results before either is stored: a or b may be one of the inputs.
    const qQuaternion ra = q1 * arg.Exp();
    const qQuaternion rb = q1 * (-arg).Exp();
    a = ra;
    b = rb;
}

qQuaternion qQuaternion::Squad(double t, const qQuaternion& p, const qQuaternion& a,
                               const qQuaternion& b, const qQuaternion& q)
{
    return Slerp(2.0 * t * (1.0 - t), Slerp(t, p, q), Slerp(t, a, b));
}

#endif // _DEBUG
