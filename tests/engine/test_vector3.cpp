// qVector3: construction, measures and tests, in-place changes and new values, including the
// rounding rules (true division in Normalize, reciprocal in operator/), NaN and IEEE edge
// cases, the D3DVECTOR layout and the export of the members defined in the header.
#include "math/qvector3.h"

#include "qexporttest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <dlfcn.h>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#if __has_include(<d3d8types.h>)
#include <windows.h>
#include <d3d8types.h>
#else
// Used when d3d8types.h is not found. The tag has to be _D3DVECTOR in the global namespace,
// because the symbol names checked further down contain it.
struct _D3DVECTOR
{
    // The order and the packing matter: the layout test compares size and offsets with those of
    // qVector3.
    float x, y, z;
};
typedef _D3DVECTOR D3DVECTOR;
#endif

namespace
{

// NaN compares unequal even to itself, so results are checked with std::isnan or bit by bit, not
// with ==.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Returns a non-const temporary, so members can be called on it directly although none of them is
// const.
qVector3 V(float x, float y, float z)
{
    return qVector3(x, y, z);
}

// A result of -0.0 does not pass for 0.0 here, though the two compare equal. A NaN has to match in
// its sign and payload too, so NaNs that arise from arithmetic are tested with std::isnan instead.
void ExpectBits(const qVector3& v, float x, float y, float z)
{
    // Bitwise, so that NaN and the sign of zero count.
    EXPECT_EQ(0, std::memcmp(&v.x, &x, sizeof(float))) << v.x << " vs " << x;
    EXPECT_EQ(0, std::memcmp(&v.y, &y, sizeof(float))) << v.y << " vs " << y;
    EXPECT_EQ(0, std::memcmp(&v.z, &z, sizeof(float))) << v.z << " vs " << z;
}

// The same seed gives the same vectors on every run with a given build, which the tests that need
// at least one suitable sample depend on. The language leaves open in which order the three draws
// are made, so which draw becomes x may differ elsewhere.
std::vector<qVector3> RandomVectors(int n, unsigned seed, float lo = -100.0f, float hi = 100.0f)
{
    std::mt19937                          gen(seed);
    std::uniform_real_distribution<float> d(lo, hi);
    std::vector<qVector3>                 out;
    for (int i = 0; i < n; ++i)
        out.emplace_back(d(gen), d(gen), d(gen));
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction, assignment and layout

TEST(Vector3Construction, EveryFormSetsTheComponents)
{
    // Not const, because the constructor and Set take a plain float pointer. They read three
    // floats from it.
    float    p[3] = {4.0f, 5.0f, 6.0f};
    qVector3 def;
    qVector3 three(1.0f, 2.0f, 3.0f);
    qVector3 fromPtr(p);
    qVector3 copy(three);
    ExpectBits(def, 0.0f, 0.0f, 0.0f);
    ExpectBits(three, 1.0f, 2.0f, 3.0f);
    ExpectBits(fromPtr, 4.0f, 5.0f, 6.0f);
    ExpectBits(copy, 1.0f, 2.0f, 3.0f);

    qVector3 v;
    v.Set(7.0f, 8.0f, 9.0f);
    ExpectBits(v, 7.0f, 8.0f, 9.0f);
    v.Set(p);
    ExpectBits(v, 4.0f, 5.0f, 6.0f);
    v.Set(three);
    ExpectBits(v, 1.0f, 2.0f, 3.0f);
    v.Zero();
    ExpectBits(v, 0.0f, 0.0f, 0.0f);
}

TEST(Vector3Construction, AssignmentAnswersThisVector)
{
    qVector3  a, b;
    qVector3  c(1.0f, -2.0f, 3.5f);
    // The chain assigns b first and then a, so the result must refer to a itself and not to a copy
    // or to b.
    qVector3& r = (a = b = c);
    EXPECT_EQ(&r, &a);
    ExpectBits(a, 1.0f, -2.0f, 3.5f);
    ExpectBits(b, 1.0f, -2.0f, 3.5f);
    // A second name for a, so that the operator receives its own object as the argument.
    const qVector3& self = a;
    a = self; // self-assignment keeps the value
    ExpectBits(a, 1.0f, -2.0f, 3.5f);
}

TEST(Vector3Construction, AssignsFromD3DVector)
{
    D3DVECTOR d;
    d.x = -1.25f;
    d.y = 0.5f;
    d.z = 1e30f;
    qVector3  v;
    // Takes the overload for D3DVECTOR, which also answers the vector assigned to.
    qVector3& r = (v = d);
    EXPECT_EQ(&r, &v);
    ExpectBits(v, -1.25f, 0.5f, 1e30f);
}

TEST(Vector3Construction, LayoutIsThreeConsecutiveFloats)
{
    static_assert(sizeof(qVector3) == 3 * sizeof(float), "no padding");
    static_assert(sizeof(qVector3) == sizeof(D3DVECTOR), "same size as D3DVECTOR");
    static_assert(offsetof(qVector3, x) == offsetof(D3DVECTOR, x), "x first");
    static_assert(offsetof(qVector3, y) == offsetof(D3DVECTOR, y), "then y");
    static_assert(offsetof(qVector3, z) == offsetof(D3DVECTOR, z), "then z");
    // An array of vectors is an array of floats x, y, z, x, y, z, ...
    qVector3     arr[2] = {V(1, 2, 3), V(4, 5, 6)};
    // The pointer runs on past the first vector: f[3] is arr[1].x, so element i holds i + 1 only
    // if there is no gap between the vectors.
    const float* f = &arr[0].x;
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(f[i], static_cast<float>(i + 1));
}

// ---------------------------------------------------------------------------------------------
// Measures and tests

TEST(Vector3Measures, LengthsAndDistance)
{
    // The finite rows have whole roots, such as 9 + 16 + 144 = 169 = 13 * 13, so they can be
    // compared exactly. An infinite component gives an infinite length.
    struct Case
    {
        qVector3 v;
        float    len, sq;
    } cases[] = {
        {V(3, 4, 12), 13.0f, 169.0f},
        {V(-3, -4, 0), 5.0f, 25.0f},
        {V(0, 0, 0), 0.0f, 0.0f},
        {V(kInf, 0, 0), kInf, kInf},
    };
    // A non-const reference, because Len and Len_Squared are not const members.
    for (auto& c : cases)
    {
        EXPECT_EQ(c.v.Len(), c.len);
        EXPECT_EQ(c.v.Len_Squared(), c.sq);
    }
    EXPECT_TRUE(std::isnan(V(kNaN, 0, 0).Len()));
    // The difference is (3, 4, 12), whose length is 13; swapping the two ends must not change it.
    EXPECT_EQ(V(1, 2, 3).Distance(V(4, 6, 15)), 13.0f);
    EXPECT_EQ(V(4, 6, 15).Distance(V(1, 2, 3)), 13.0f);
}

TEST(Vector3Measures, LenIsTheDoublePrecisionRootRoundedToFloat)
{
    for (qVector3 v : RandomVectors(20000, 1u, -1e3f, 1e3f))
    {
        // The squares are summed in float, from x to z, and only the root is taken in double.
        // Another order of summing or a fused multiply-add can round differently and would break
        // the exact comparison.
        const float sum = v.x * v.x + v.y * v.y + v.z * v.z;
        const float ref = static_cast<float>(std::sqrt(static_cast<double>(sum)));
        // ASSERT ends the test at the first mismatch instead of printing up to 20000 of them.
        ASSERT_EQ(v.Len(), ref) << v.x << " " << v.y << " " << v.z;
    }
}

TEST(Vector3Measures, IsNormalizedIncludesBothBounds)
{
    // Both limits themselves count as unit length, while the nearest float outside either one does
    // not. The nextafter rows pin this down to the last bit.
    const float lo = 0.9995f, hi = 1.0005f;
    struct Case
    {
        float len;
        bool  unit;
    } cases[] = {
        {1.0f, true},
        {lo, true},
        {hi, true},
        {std::nextafter(lo, 0.0f), false},
        {std::nextafter(hi, 2.0f), false},
        {0.0f, false},
        {-1.0f, true}, // the length of (-1, 0, 0) is 1
        {kNaN, false},
        {kInf, false},
    };
    for (auto& c : cases)
    {
        // sqrt(x * x) is x again in float, so (len, 0, 0) has exactly that length.
        qVector3 v(c.len, 0.0f, 0.0f);
        EXPECT_EQ(v.IsNormalized(), c.unit) << c.len;
        // The same length in z, so that the result does not hang on x alone.
        qVector3 w(0.0f, 0.0f, c.len);
        EXPECT_EQ(w.IsNormalized(), c.unit) << c.len;
    }
}

TEST(Vector3Measures, IsEqualToUsesStrictBounds)
{
    // Each component's difference has to lie strictly between -eps and eps, so with eps 0 or below
    // even identical vectors are not equal. A NaN difference fails the comparison, and one
    // component outside is enough, as z shows with 0.5 against 0.25.
    struct Case
    {
        qVector3 a, b;
        float    eps;
        bool     equal;
    } cases[] = {
        {V(1, 2, 3), V(1, 2, 3), 0.0f, false}, // eps 0: nothing lies strictly inside
        {V(1, 2, 3), V(1, 2, 3), -1.0f, false},
        {V(1, 2, 3), V(1, 2, 3), 1e-6f, true},
        {V(0, 0, 0), V(0.5f, -0.5f, 0.999f), 1.0f, true},
        {V(0, 0, 0), V(1, 0, 0), 1.0f, false}, // a difference of exactly eps is outside
        {V(0, 0, 0), V(0, -1, 0), 1.0f, false},
        {V(0, 0, 0), V(0, 0, 0.5f), 0.25f, false},
        {V(kNaN, 0, 0), V(kNaN, 0, 0), 1.0f, false},
        {V(1e30f, 0, 0), V(-1e30f, 0, 0), kInf, true}, // every finite vector is within inf
    };
    for (auto& c : cases)
        EXPECT_EQ(c.a.IsEqualTo(c.b, c.eps), c.equal)
            << c.a.x << "," << c.a.y << "," << c.a.z << " vs " << c.b.x << "," << c.b.y << ","
            << c.b.z << " eps " << c.eps;
}

TEST(Vector3Measures, AngleInDegrees)
{
    // Rows with a tolerance of 0 must be exact: (2, 0, 0) and (-3, 0, 0) become (1, 0, 0) and (-1,
    // 0, 0), whose dot product is exactly -1. The last row has the dot product -2 + 2 + 0 = 0,
    // hence 90 degrees.
    struct Case
    {
        qVector3 a, b;
        float    deg;
        float    tol;
    } cases[] = {
        {V(1, 0, 0), V(0, 1, 0), 90.0f, 1e-5f},  {V(1, 0, 0), V(1, 1, 0), 45.0f, 1e-4f},
        {V(2, 0, 0), V(-3, 0, 0), 180.0f, 0.0f}, // copies normalised first
        {V(0, 0, 5), V(0, 0, 0.1f), 0.0f, 0.0f}, {V(1, 2, 3), V(-2, 1, 0), 90.0f, 1e-4f},
    };
    for (auto& c : cases)
    {
        // Named copies, because Angle takes a non-const reference, which cannot bind to a
        // temporary. They also allow the check below that neither operand was changed.
        qVector3 a = c.a, b = c.b;
        EXPECT_NEAR(a.Angle(b), c.deg, c.tol);
        EXPECT_NEAR(b.Angle(a), c.deg, c.tol);
        // Non-unit operands are normalised as copies only.
        ExpectBits(a, c.a.x, c.a.y, c.a.z);
        ExpectBits(b, c.b.x, c.b.y, c.b.z);
    }
}

TEST(Vector3Measures, AngleOfAUnitVectorWithItselfIsZeroEvenWhenTheDotExceedsOne)
{
    // Find unit vectors whose dot product with themselves rounds above 1: without the clamp
    // the arc cosine would be NaN.
    int found = 0;
    for (qVector3 v : RandomVectors(2000, 7u))
    {
        // Each quotient is rounded on its own, so the squares can add up to slightly more than 1.
        v.Normalize();
        // Keeps only vectors that IsNormalized accepts and whose self dot is above 1, the case in
        // which the clamp decides the result.
        if (!v.IsNormalized() || !(v * v > 1.0f))
            continue;
        ++found;
        // A separate object with the same components, so that Angle gets two distinct vectors.
        qVector3 w = v;
        EXPECT_EQ(v.Angle(w), 0.0f);
    }
    // Without this check the test would pass unnoticed if no sample reached the comparison.
    EXPECT_GT(found, 0) << "no vector with a self dot above 1 in the sample";
}

// Normalising the zero vector divides 0 by 0, and the resulting NaN has to come through the clamp
// and the arc cosine. It must do so from either side, and the zero vector itself stays as it was.
TEST(Vector3Measures, AngleWithAZeroVectorIsNaN)
{
    qVector3 zero;
    qVector3 x(1, 0, 0);
    EXPECT_TRUE(std::isnan(zero.Angle(x)));
    EXPECT_TRUE(std::isnan(x.Angle(zero)));
    ExpectBits(zero, 0.0f, 0.0f, 0.0f);
}

TEST(Vector3Measures, EqualityIsExact)
{
    const float x = 0.1f;
    // The float directly above 0.1; even the smallest tolerance in the comparison would make these
    // rows equal.
    const float next = std::nextafter(x, 1.0f);
    struct Case
    {
        qVector3 a, b;
        bool     equal;
    } cases[] = {
        {V(x, 0, 0), V(x, 0, 0), true},        {V(x, 0, 0), V(next, 0, 0), false},
        {V(0, x, 0), V(0, next, 0), false},    {V(0, 0, x), V(0, 0, next), false},
        {V(0.0f, 0, 0), V(-0.0f, 0, 0), true}, {V(kNaN, 0, 0), V(kNaN, 0, 0), false},
    };
    for (auto& c : cases)
    {
        EXPECT_EQ(c.a == c.b, c.equal);
        // The inequality must be the exact opposite in every row, so a vector containing NaN is
        // unequal to itself.
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
}

// ---------------------------------------------------------------------------------------------
// Changes in place

TEST(Vector3InPlace, NormalizeDividesByTheLength)
{
    // Pick vectors where x / len and x * (1 / len) round differently: Normalize must give the
    // quotient.
    int differing = 0;
    for (qVector3 v : RandomVectors(500, 3u))
    {
        const float l = v.Len();
        const float r = 1.0f / l;
        // Counts the vectors for which the quotient and the product with the reciprocal differ in
        // at least one component. Without one of them the bitwise check below could not tell the
        // two methods apart.
        if (v.x / l != v.x * r || v.y / l != v.y * r || v.z / l != v.z * r)
            ++differing;
        qVector3 n = v;
        n.Normalize();
        // The expected value uses the length taken before the call; dividing by it must give the
        // same bits.
        ExpectBits(n, v.x / l, v.y / l, v.z / l);
        EXPECT_TRUE(n.IsNormalized());
    }
    EXPECT_GT(differing, 0);

    qVector3 v(3, 0, 4);
    v.Normalize();
    // The length is exactly 5, and 3 / 5 and 4 / 5 round to the same floats as the literals.
    ExpectBits(v, 0.6f, 0.0f, 0.8f);
}

TEST(Vector3InPlace, NormalizeOfZeroGivesNaN)
{
    qVector3 v;
    // The length is 0, so every component becomes 0 / 0.
    v.Normalize();
    EXPECT_TRUE(std::isnan(v.x) && std::isnan(v.y) && std::isnan(v.z));
}

TEST(Vector3InPlace, Inverse)
{
    qVector3 v(1, -2, 0);
    v.Inverse();
    // Negating 0 gives -0, while subtracting it from 0 would give +0; the bitwise check sees the
    // difference.
    ExpectBits(v, -1.0f, 2.0f, -0.0f);

    qVector3 src(5, 6, -7);
    // Starts with other values, so the check shows that all three components are written.
    qVector3 out(9, 9, 9);
    src.Inverse(out);
    ExpectBits(out, -5.0f, -6.0f, 7.0f);
    ExpectBits(src, 5.0f, 6.0f, -7.0f);
    // Source and target may be the same vector, since each component depends only on its own old
    // value.
    src.Inverse(src); // into itself
    ExpectBits(src, -5.0f, -6.0f, 7.0f);
}

// This vector's component is kept only if it is strictly smaller, or strictly larger for Maximum.
// A tie or a NaN makes that comparison false and the argument is taken, so the order of the
// operands matters. Components are chosen separately: (1, 5, -3) and (2, 4, -3) have the minimum
// (1, 4, -3).
TEST(Vector3InPlace, MinimumAndMaximumTakeTheArgumentOnTiesAndNaN)
{
    struct Case
    {
        qVector3 a, b, min, max;
    } cases[] = {
        {V(1, 5, -3), V(2, 4, -3), V(1, 4, -3), V(2, 5, -3)},
        {V(kNaN, 0, 0), V(7, 0, 0), V(7, 0, 0), V(7, 0, 0)},             // this NaN: argument wins
        {V(7, 0, 0), V(kNaN, 0, 0), V(kNaN, 0, 0), V(kNaN, 0, 0)},       // argument NaN: NaN
        {V(0.0f, 0, 0), V(-0.0f, 0, 0), V(-0.0f, 0, 0), V(-0.0f, 0, 0)}, // tie
        {V(-kInf, kInf, 0), V(0, 0, 0), V(-kInf, 0, 0), V(0, kInf, 0)},
    };
    for (auto& c : cases)
    {
        // Two copies, because each call overwrites the vector it is made on.
        qVector3 mn = c.a, mx = c.a;
        mn.Minimum(c.b);
        mx.Maximum(c.b);
        ExpectBits(mn, c.min.x, c.min.y, c.min.z);
        ExpectBits(mx, c.max.x, c.max.y, c.max.z);
    }
}

TEST(Vector3InPlace, CompoundOperatorsAnswerThisVector)
{
    // The vector carries its value from one operator to the next, so each expected result depends
    // on the steps before it. All values are exact in float, which allows the bitwise checks.
    qVector3 v(1, 2, 3);
    EXPECT_EQ(&(v += V(1, 1, 1)), &v);
    ExpectBits(v, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(&(v -= V(2, 1, 0)), &v);
    ExpectBits(v, 0.0f, 2.0f, 4.0f);
    EXPECT_EQ(&(v *= 0.5f), &v);
    ExpectBits(v, 0.0f, 1.0f, 2.0f);
    EXPECT_EQ(&(v /= 4.0f), &v);
    ExpectBits(v, 0.0f, 0.25f, 0.5f);
    // The cross product of (0, 0.25, 0.5) with (1, 0, 0): y = 0.5 * 1 - 0 * 0 and z = 0 * 0 - 0.25
    // * 1.
    EXPECT_EQ(&(v %= V(1, 0, 0)), &v);
    ExpectBits(v, 0.0f, 0.5f, -0.25f);
    v += v; // the argument may be this vector
    ExpectBits(v, 0.0f, 1.0f, -0.5f);
}

TEST(Vector3InPlace, DivisionMultipliesByTheRoundedReciprocal)
{
    // For divisors where x / f and x * (1 / f) differ, both division operators give the
    // product with the reciprocal.
    const float divisors[] = {3.0f, 7.0f, 10.0f, 0.3f, -11.0f, 1e-3f};
    int         differing = 0;
    for (float f : divisors)
    {
        // The seed is the same for every divisor, so all of them are tried on the same 50 vectors.
        for (qVector3 v : RandomVectors(50, 11u))
        {
            const float r = 1.0f / f;
            differing += (v.x / f != v.x * r);
            qVector3 q = v / f;
            // The order of the factors is free here: a float product has the same bits either way
            // round.
            ExpectBits(q, r * v.x, r * v.y, r * v.z);
            qVector3 c = v;
            c /= f;
            ExpectBits(c, v.x * r, v.y * r, v.z * r);
        }
    }
    // At least one x must tell the two methods apart, otherwise the comparisons above would prove
    // nothing about the rounding.
    EXPECT_GT(differing, 0);
}

// The reciprocal of 0 is infinity, so 1 and -1 become infinities with their own sign, and 0 *
// infinity is NaN. Neither operator tests for a zero divisor.
TEST(Vector3InPlace, DivisionByZeroFollowsIEEE)
{
    qVector3 v(1, -1, 0);
    qVector3 q = v / 0.0f;
    EXPECT_EQ(q.x, kInf);
    EXPECT_EQ(q.y, -kInf);
    EXPECT_TRUE(std::isnan(q.z));
    v /= 0.0f;
    EXPECT_EQ(v.x, kInf);
    EXPECT_EQ(v.y, -kInf);
    EXPECT_TRUE(std::isnan(v.z));
}

TEST(Vector3InPlace, CrossAssignUsesTheOldComponents)
{
    qVector3 a(1, 2, 3);
    // If the new x, -3, were stored before y is computed, y would be 3 * 4 - (-3) * 6 = 30 instead
    // of 3 * 4 - 1 * 6 = 6.
    a %= V(4, 5, 6);
    ExpectBits(a, -3.0f, 6.0f, -3.0f);

    qVector3 s(1, 2, 3);
    const qVector3& self = s;
    s %= self; // every new component from the old values: zero
    // Each component is the difference of two equal products, which is +0.
    ExpectBits(s, 0.0f, 0.0f, 0.0f);
}

// ---------------------------------------------------------------------------------------------
// New values

TEST(Vector3Values, ArithmeticLeavesTheOperands)
{
    qVector3 a(1, 2, 3);
    qVector3 b(-4, 0.5f, 2);
    ExpectBits(a + b, -3.0f, 2.5f, 5.0f);
    ExpectBits(a - b, 5.0f, 1.5f, 1.0f);
    ExpectBits(-a, -1.0f, -2.0f, -3.0f);
    ExpectBits(a * 2.0f, 2.0f, 4.0f, 6.0f);
    ExpectBits(a / 2.0f, 0.5f, 1.0f, 1.5f);
    // This overload with a vector is the dot product and answers a float, here 3; with a float the
    // same operator scales.
    EXPECT_EQ(a * b, -4.0f + 1.0f + 6.0f);
    // Component by component: 2 * 2 - 3 * 0.5, then 3 * -4 - 1 * 2, then 1 * 0.5 - 2 * -4.
    ExpectBits(a % b, 2.5f, -14.0f, 8.5f);
    // The members are not const, so only these checks show that the operators leave both operands
    // alone.
    ExpectBits(a, 1.0f, 2.0f, 3.0f);
    ExpectBits(b, -4.0f, 0.5f, 2.0f);
}

TEST(Vector3Values, CrossProductOfTheAxesAndItsAntisymmetry)
{
    qVector3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    // The axes follow the cycle x, y, z, x; reversing the operands of any of these products would
    // flip the sign.
    ExpectBits(x % y, 0.0f, 0.0f, 1.0f);
    ExpectBits(y % z, 1.0f, 0.0f, 0.0f);
    ExpectBits(z % x, 0.0f, 1.0f, 0.0f);

    auto vs = RandomVectors(200, 5u);
    // Takes the vectors in pairs, so 200 of them give 100 products; the condition also keeps i + 1
    // in range.
    for (size_t i = 0; i + 1 < vs.size(); i += 2)
    {
        qVector3 a = vs[i], b = vs[i + 1];
        qVector3 ab = a % b;
        qVector3 ba = -(b % a);
        // Compared with == and not bitwise: where two products cancel, a % b has +0 and the
        // negated b % a has -0.
        EXPECT_TRUE(ab == ba);
        // The cross product is perpendicular to both operands, up to rounding.
        const float scale = a.Len() * b.Len() * (a.Len() + b.Len());
        // The rounding error grows with the sizes of the operands, so the tolerance is scaled by
        // their lengths instead of being fixed.
        EXPECT_NEAR(ab * a, 0.0f, 1e-5f * scale);
        EXPECT_NEAR(ab * b, 0.0f, 1e-5f * scale);
    }
}

TEST(Vector3Values, NaNPropagates)
{
    qVector3 n(kNaN, 0, 0);
    qVector3 one(1, 1, 1);
    EXPECT_TRUE(std::isnan((n + one).x));
    EXPECT_TRUE(std::isnan(n * one));
    qVector3 c = n % one;
    // Both y and z have a product with the x of n, and NaN times anything is NaN.
    EXPECT_TRUE(std::isnan(c.y) && std::isnan(c.z));
    EXPECT_FALSE(std::isnan(c.x)); // y*z - z*y does not involve x
}

// ---------------------------------------------------------------------------------------------
// Interface of the library

TEST(Vector3Interface, MembersDefinedInTheHeaderAreExportedByTheLibrary)
{
#ifdef _DEBUG
    const char* lib = QUARN_LIB_DEBUG;
#else
    const char* lib = QUARN_LIB_RELEASE;
#endif
    // RTLD_NOW resolves the library's undefined functions at once, so a missing dependency shows
    // up here with its message and not at some later call.
    void* h = dlopen(lib, RTLD_NOW);
    // Has to stop the test, since the lookups below need a valid handle.
    ASSERT_NE(h, nullptr) << dlerror();
    // Mangled names: C1 marks a constructor, K a const parameter, and S_ stands for qVector3
    // already named. Angle has RS_ without K because its argument is not const, so changing a
    // parameter type changes the symbol and the lookup fails.
    const char* symbols[] = {
        "_ZN8qVector3C1Ev",              // qVector3()
        "_ZN8qVector3C1ERKS_",           // qVector3(const qVector3&)
        "_ZN8qVector3C1Efff",            // qVector3(float, float, float)
        "_ZN8qVector3C1EPf",             // qVector3(float*)
        "_ZN8qVector3aSERKS_",           // operator=(const qVector3&)
        "_ZN8qVector3aSERK10_D3DVECTOR", // operator=(const D3DVECTOR&)
        "_ZN8qVector33LenEv",            // Len()
        "_ZN8qVector39NormalizeEv",      // Normalize()
        "_ZN8qVector3mlERKS_",           // operator*(const qVector3&), the dot product
        "_ZN8qVector3rmERKS_",           // operator%(const qVector3&), the cross product
        "_ZN8qVector3eqERKS_",           // operator==
        "_ZN8qVector35AngleERS_",        // Angle(qVector3&)
    };
    for (const char* s : symbols)
        EXPECT_NE(dlsym(h, s), nullptr) << s;
    dlclose(h);
}

TEST(Vector3Interface, ExportsExactlyTheDocumentedMembersWithTheirSignatures)
{
    // Return types, const-ness and reference or value, as a game's code is compiled against
    // them: each cast compiles only if the member has exactly this type. No member is const;
    // only Angle takes a non-const vector (it does not change it).
    QCONST_BOOL_BEGIN
    (void)static_cast<void (qVector3::*)(float, float, float)>(&qVector3::Set);
    (void)static_cast<void (qVector3::*)(float*)>(&qVector3::Set);
    (void)static_cast<void (qVector3::*)(const qVector3&)>(&qVector3::Set);
    (void)static_cast<void (qVector3::*)()>(&qVector3::Zero);
    (void)static_cast<qVector3& (qVector3::*)(const qVector3&)>(&qVector3::operator=);
    (void)static_cast<qVector3& (qVector3::*)(const D3DVECTOR&)>(&qVector3::operator=);
    (void)static_cast<float (qVector3::*)()>(&qVector3::Len);
    (void)static_cast<float (qVector3::*)()>(&qVector3::Len_Squared);
    (void)static_cast<float (qVector3::*)(const qVector3&)>(&qVector3::Distance);
    (void)static_cast<bool (qVector3::*)()>(&qVector3::IsNormalized);
    (void)static_cast<bool (qVector3::*)(const qVector3&, const float&)>(&qVector3::IsEqualTo);
    (void)static_cast<float (qVector3::*)(qVector3&)>(&qVector3::Angle);
    (void)static_cast<const bool (qVector3::*)(const qVector3&)>(&qVector3::operator==);
    (void)static_cast<const bool (qVector3::*)(const qVector3&)>(&qVector3::operator!=);
    (void)static_cast<void (qVector3::*)()>(&qVector3::Normalize);
    (void)static_cast<void (qVector3::*)()>(&qVector3::Inverse);
    (void)static_cast<void (qVector3::*)(qVector3&)>(&qVector3::Inverse);
    (void)static_cast<void (qVector3::*)(const qVector3&)>(&qVector3::Minimum);
    (void)static_cast<void (qVector3::*)(const qVector3&)>(&qVector3::Maximum);
    (void)static_cast<qVector3& (qVector3::*)(const qVector3&)>(&qVector3::operator+=);
    (void)static_cast<qVector3& (qVector3::*)(const qVector3&)>(&qVector3::operator-=);
    (void)static_cast<qVector3& (qVector3::*)(float)>(&qVector3::operator*=);
    (void)static_cast<qVector3& (qVector3::*)(float)>(&qVector3::operator/=);
    (void)static_cast<qVector3& (qVector3::*)(const qVector3&)>(&qVector3::operator%=);
    (void)static_cast<qVector3 (qVector3::*)(const qVector3&)>(&qVector3::operator+);
    (void)static_cast<qVector3 (qVector3::*)(const qVector3&)>(&qVector3::operator-);
    (void)static_cast<qVector3 (qVector3::*)()>(&qVector3::operator-);
    (void)static_cast<qVector3 (qVector3::*)(float)>(&qVector3::operator*);
    (void)static_cast<qVector3 (qVector3::*)(float)>(&qVector3::operator/);
    (void)static_cast<float (qVector3::*)(const qVector3&)>(&qVector3::operator*);
    (void)static_cast<qVector3 (qVector3::*)(const qVector3&)>(&qVector3::operator%);
    // The casts with a const bool result stand between the two macros, so a new one of that kind
    // belongs above this line.
    QCONST_BOOL_END

    const std::set<std::string> expected = {
        "qVector3::qVector3()",
        "qVector3::qVector3(float, float, float)",
        "qVector3::qVector3(qVector3 const&)",
        "qVector3::qVector3(float*)",
        "qVector3::Set(float, float, float)",
        "qVector3::Set(float*)",
        "qVector3::Set(qVector3 const&)",
        "qVector3::Zero()",
        "qVector3::operator=(qVector3 const&)",
        "qVector3::operator=(_D3DVECTOR const&)",
        "qVector3::Len()",
        "qVector3::Len_Squared()",
        "qVector3::Distance(qVector3 const&)",
        "qVector3::IsNormalized()",
        "qVector3::IsEqualTo(qVector3 const&, float const&)",
        "qVector3::Angle(qVector3&)",
        "qVector3::operator==(qVector3 const&)",
        "qVector3::operator!=(qVector3 const&)",
        "qVector3::Normalize()",
        "qVector3::Inverse()",
        "qVector3::Inverse(qVector3&)",
        "qVector3::Minimum(qVector3 const&)",
        "qVector3::Maximum(qVector3 const&)",
        "qVector3::operator+=(qVector3 const&)",
        "qVector3::operator-=(qVector3 const&)",
        "qVector3::operator*=(float)",
        "qVector3::operator/=(float)",
        "qVector3::operator%=(qVector3 const&)",
        "qVector3::operator+(qVector3 const&)",
        "qVector3::operator-(qVector3 const&)",
        "qVector3::operator-()",
        "qVector3::operator*(float)",
        "qVector3::operator/(float)",
        "qVector3::operator*(qVector3 const&)",
        "qVector3::operator%(qVector3 const&)",
    };
    // Read once and used by all three checks below. In the second, rfind with position 0 matches
    // only at the very start of the name, so qVector3::operator+ passes, while a free function
    // whose name begins with operator is reported.
    const std::set<std::string> all = exporttest::ExportedNames();
    exporttest::ExpectSameNames(
        expected, exporttest::NamesMentioning(all, "qVector3::", {"qMatrix44", "qQuaternion"}));
    // There are no free vector operators (a scalar times a vector is not offered), and the
    // source's helpers stay inside the library.
    for (const std::string& n : exporttest::NamesMentioning(all, "qVector3", {"qMatrix44"}))
        EXPECT_NE(0u, n.rfind("operator", 0)) << "free operator exported: " << n;
    exporttest::ExpectNoNameContains(all, {"SafeACos", "VectorLen"});
}
