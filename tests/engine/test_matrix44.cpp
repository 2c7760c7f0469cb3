// qMatrix44: construction and access, the builders (rotations, scaling, translation, look-at
// view, perspective projection), products with and without aliasing, determinant and inverse,
// the element-wise and free operators, and the export of the members defined in the header.
#include "math/qmatrix44.h"

#include "qexporttest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{

// NaN compares unequal to everything, itself included, and arithmetic carries it on into the
// result; the equality test and the NaN test below depend on both.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
// As a float this is not exactly pi, so the cosine of kPi / 2 comes out near -4e-8 rather than 0.
// Checks on quarter turns against whole numbers therefore need a tolerance.
const float kPi = 3.14159265358979f;

// a x b with each element summed over k = 0..3 in order, as the product is defined.
qMatrix44 RefProduct(const qMatrix44& a, const qMatrix44& b)
{
    // The sums go into a separate buffer, so a and b may be the same matrix, as in RefProduct(a,
    // a).
    float r[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            // The sum starts with the k = 0 term and not with 0.0f: 0 + -0 is +0, so a zero start
            // would lose the sign of a sum made up of negative zeros, and ExpectBits would report
            // it.
            float s = a.m[4 * i] * b.m[j];
            // Float addition is not associative, so the order is part of the reference. Element 6
            // (i = 1, j = 2) is ((a4 x b2 + a5 x b6) + a6 x b10) + a7 x b14; adding the same terms
            // in another order may change the last bit.
            for (int k = 1; k < 4; ++k)
                s = s + a.m[4 * i + k] * b.m[4 * k + j];
            r[4 * i + j] = s;
        }
    return qMatrix44(r);
}

// Stricter than operator==: comparing the bytes tells 0 from -0 and accepts a NaN against the same
// NaN. Going element by element lets a failure name the index.
void ExpectBits(const qMatrix44& a, const qMatrix44& b)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(0, std::memcmp(&a.m[i], &b.m[i], sizeof(float)))
            << "element " << i << ": " << a.m[i] << " vs " << b.m[i];
}

// The tolerance is absolute, not relative to the size of the element, so callers have to choose it
// to fit the magnitudes they expect. A NaN on either side fails.
void ExpectNear(const qMatrix44& a, const qMatrix44& b, float tol)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], tol) << "element " << i;
}

void ExpectNear(const qVector3& v, float x, float y, float z, float tol)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

// The same seed gives the same matrices on each call, so a failure can be repeated. The entries
// are drawn independently, fourth column included, so the results are general matrices and not
// affine ones.
std::vector<qMatrix44> RandomMatrices(int n, unsigned seed, float lo = -4.0f, float hi = 4.0f)
{
    std::mt19937                          gen(seed);
    std::uniform_real_distribution<float> d(lo, hi);
    std::vector<qMatrix44>                out;
    for (int i = 0; i < n; ++i)
    {
        float e[16];
        for (float& f : e)
            f = d(gen);
        out.emplace_back(e);
    }
    return out;
}

// A rigid transform with scale: well conditioned, affine.
qMatrix44 Affine(float ax, float ay, float az, float s, float tx, float ty, float tz)
{
    // Each builder multiplies from the right and the left matrix acts first, so a point is scaled,
    // turned about X, Y and Z, and then moved. The determinant is s x 1.5s x 0.5s = 0.75 s^3, for
    // example 6 for s = 2, so a nonzero s keeps the matrix invertible. The fourth column stays (0,
    // 0, 0, 1), as MultSimple requires.
    qMatrix44 m;
    m.Scale(s, s * 1.5f, s * 0.5f);
    m.RotateX(ax);
    m.RotateY(ay);
    m.RotateZ(az);
    m.Translate(tx, ty, tz);
    return m;
}

// Written out element by element instead of default constructed, so the tests of the default
// constructor and Ident compare with something that depends on neither.
const qMatrix44 kIdentity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction, copying and access

TEST(Matrix44Construction, DefaultAndIdentAreTheIdentity)
{
    qMatrix44 d;
    ExpectBits(d, kIdentity);
    EXPECT_EQ(d.Det(), 1.0f);

    // Starting from random values makes Ident prove that it writes all sixteen elements; on a
    // default matrix an Ident that did nothing would pass.
    qMatrix44 m = RandomMatrices(1, 1u)[0];
    m.Ident();
    ExpectBits(m, kIdentity);
    EXPECT_EQ(m.Det(), 1.0f);
}

TEST(Matrix44Construction, ElementsInRowOrder)
{
    // The values 1 to 16 are all different and exact in float, so a swapped, skipped or repeated
    // element shows up in the comparison.
    float e[16];
    for (int i = 0; i < 16; ++i)
        e[i] = static_cast<float>(i + 1);
    qMatrix44 sixteen(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    qMatrix44 fromPtr(e);
    qMatrix44 copy(sixteen);
    qMatrix44 set, setM, setP;
    set.Set(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    setM.Set(sixteen);
    setP.Set(e);
    // Three constructors and three Set overloads have to agree on one order: element i holds i +
    // 1, with rows laid out one after the other.
    for (const qMatrix44* m : {&sixteen, &fromPtr, &copy, &set, &setM, &setP})
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(m->m[i], e[i]);

    // CopyTo goes from the object to its argument, the opposite direction of Set; both overloads
    // are checked against the source.
    qMatrix44 out;
    float     fout[16] = {};
    sixteen.CopyTo(out);
    sixteen.CopyTo(fout);
    ExpectBits(out, sixteen);
    EXPECT_EQ(0, std::memcmp(fout, e, sizeof(e)));

    // Assignment must return the target itself and not a copy, which the address comparison shows.
    qMatrix44  assigned;
    qMatrix44& r = (assigned = sixteen);
    EXPECT_EQ(&r, &assigned);
    ExpectBits(assigned, sixteen);
    // The reference names the same object, so the next line is a self-assignment, which must keep
    // the elements.
    const qMatrix44& self = assigned;
    assigned = self;
    ExpectBits(assigned, sixteen);
}

TEST(Matrix44Construction, RowAccessAndConversionAddressTheElements)
{
    qMatrix44 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            // Row i, column j is element 4i + j: m[2][3] is element 11 and holds 12. The address
            // check matters as well as the value, because writing through m[i][j] works only if
            // the row points into the matrix.
            EXPECT_EQ(m[i][j], static_cast<float>(4 * i + j + 1));
            EXPECT_EQ(&m[i][j], &m.m[4 * i + j]);
        }
    const qMatrix44& c = m;
    c[3][0] = 42.0f; // the const row access still hands out writable rows
    // Row 3, column 0 is element 4 x 3 + 0 = 12, so the write through c has reached m itself.
    EXPECT_EQ(m.m[12], 42.0f);
    // The conversion operator is not const, so it is called on m; the const reference c could not
    // use it.
    float* p = m;
    EXPECT_EQ(p, &m.m[0]);
    // 16 x 4 bytes leaves no room for padding or a virtual table pointer, so the object can be
    // handed over as a plain block of floats.
    static_assert(sizeof(qMatrix44) == 64, "sixteen floats, D3DMATRIX layout");
}

TEST(Matrix44Construction, EqualityComparesEverySingleElement)
{
    const qMatrix44 base(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    EXPECT_TRUE(base == base);
    EXPECT_FALSE(base != base);
    for (int i = 0; i < 16; ++i)
    {
        // One element at a time moves to the next representable float, the smallest change there
        // is: 16 becomes about 16.000002. An equality with a tolerance, or one that skipped an
        // element, would fail here.
        qMatrix44 other(base);
        other.m[i] = std::nextafter(other.m[i], 100.0f);
        EXPECT_FALSE(base == other) << "element " << i;
        EXPECT_TRUE(base != other) << "element " << i;
    }
    // 0 and -0 differ in their bits but are equal as floats, so operator== cannot be a byte
    // comparison.
    qMatrix44 z, nz;
    z.m[3] = 0.0f;
    nz.m[3] = -0.0f;
    EXPECT_TRUE(z == nz);
    // A matrix holding a NaN differs even from itself, so operator== must not take a shortcut when
    // both operands are the same object.
    qMatrix44 n;
    n.m[7] = kNaN;
    EXPECT_FALSE(n == n);
    EXPECT_TRUE(n != n);
}

// ---------------------------------------------------------------------------------------------
// Builders

TEST(Matrix44Builders, TransposeSwapsAcrossTheDiagonal)
{
    // Elements 4i + j and 4j + i trade places: elements 1 and 4, holding 2 and 5, are swapped,
    // while the diagonal 1, 6, 11, 16 stays. Doing it twice restores the matrix.
    qMatrix44 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    m.Trans();
    ExpectBits(m, qMatrix44(1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16));
    m.Trans();
    ExpectBits(m, qMatrix44(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16));
}

TEST(Matrix44Builders, TranslateAddsToTheFourthRowOnly)
{
    qMatrix44 m;
    m.Translate(1, 2, 3);
    ExpectBits(m, qMatrix44(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1));
    qVector3 p = m * qVector3(0, 0, 0);
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.y, 2.0f);
    EXPECT_EQ(p.z, 3.0f);

    // On a matrix that is not affine the fourth column does not enter either.
    qMatrix44 g(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    // The fourth row becomes 13 + 0.5, 14 - 1 and 15 + 2. A full product with a translation matrix
    // would also change the other rows, for example element 0 to 1 + 4 x 0.5 = 3; here it stays 1.
    g.Translate(qVector3(0.5f, -1, 2));
    ExpectBits(g, qMatrix44(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13.5f, 13, 17, 16));
}

TEST(Matrix44Builders, RotationsAndScaleMultiplyFromTheRight)
{
    // M.RotateX(a) is M x Rx(a) with the rotation's rows as listed for Direct3D, cosine and
    // sine taken in double precision and rounded to float. The full product only adds exact
    // zeros, so the results are identical.
    const float angles[] = {0.5f, -1.3f, kPi / 2, 3.0f, 0.0f};
    for (float a : angles)
    {
        // The comparisons below are exact, so the reference must round as described: evaluating
        // the cosine directly in float could differ in the last bit.
        const float     c = static_cast<float>(std::cos(static_cast<double>(a)));
        const float     s = static_cast<float>(std::sin(static_cast<double>(a)));
        const qMatrix44 rx(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
        const qMatrix44 ry(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
        const qMatrix44 rz(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
        // The seed is the same for each angle, so all five angles are tried on the same four
        // matrices.
        for (const qMatrix44& m : RandomMatrices(4, 9u))
        {
            // The builders change their matrix in place. Working on copies keeps m available as
            // the left operand of the reference product.
            qMatrix44 x(m), y(m), z(m);
            x.RotateX(a);
            y.RotateY(a);
            z.RotateZ(a);
            // Compared with == and not bit by bit, because the zero terms in the full product can
            // turn a -0 into 0.
            EXPECT_TRUE(x == RefProduct(m, rx)) << "X " << a;
            EXPECT_TRUE(y == RefProduct(m, ry)) << "Y " << a;
            EXPECT_TRUE(z == RefProduct(m, rz)) << "Z " << a;
        }
    }
    for (const qMatrix44& m : RandomMatrices(4, 10u))
    {
        // From the right, Scale multiplies columns: column 0 by 2, column 1 by -3 and column 2 by
        // 0.5. Scaling from the left would multiply rows instead, and the comparison with
        // RefProduct would fail.
        qMatrix44 s(m), sv(m);
        s.Scale(2, -3, 0.5f);
        sv.Scale(qVector3(2, -3, 0.5f));
        EXPECT_TRUE(s ==
                    RefProduct(m, qMatrix44(2, 0, 0, 0, 0, -3, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1)));
        ExpectBits(s, sv);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(s.m[4 * i + 3], m.m[4 * i + 3]); // column 3 unchanged
    }
}

TEST(Matrix44Builders, RotationSenseIsLeftHanded)
{
    // A positive angle turns +Y toward +Z (X), +Z toward +X (Y) and +X toward +Y (Z).
    struct Case
    {
        // 0, 1 and 2 stand for X, Y and Z, as the branches in the loop show.
        int      axis;
        qVector3 from, to;
    } cases[] = {
        {0, qVector3(0, 1, 0), qVector3(0, 0, 1)},
        {1, qVector3(0, 0, 1), qVector3(1, 0, 0)},
        {2, qVector3(1, 0, 0), qVector3(0, 1, 0)},
    };
    for (auto& c : cases)
    {
        // A fresh identity for each case: the rotations multiply onto what the matrix already
        // holds, so a reused one would add up the turns.
        qMatrix44 m;
        if (c.axis == 0)
            m.RotateX(kPi / 2);
        else if (c.axis == 1)
            m.RotateY(kPi / 2);
        else
            m.RotateZ(kPi / 2);
        ExpectNear(m * c.from, c.to.x, c.to.y, c.to.z, 1e-6f);
        // A mirror would give -1, so this tells a true rotation from one with a flipped axis.
        EXPECT_NEAR(m.Det(), 1.0f, 1e-6f);
    }
}

TEST(Matrix44Builders, LookAtViewMatrix)
{
    struct Case
    {
        const char* what;
        qVector3    from, at, up;
        // Columns 0 to 2 hold the camera's right, up and forward axes, and the fourth row holds
        // minus the eye dotted with each. For "down +X", forward is (1, 0, 0) and right is up x
        // forward = (0, 0, -1), so the first row is (0, 0, 1). With the eye at (2, 0, 0) the
        // fourth row is (0, 0, -2).
        qMatrix44   expected;
    } cases[] = {
        {"down +Z", qVector3(0, 0, -5), qVector3(0, 0, 0), qVector3(0, 1, 0),
         qMatrix44(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1)},
        {"down +X", qVector3(2, 0, 0), qVector3(3, 0, 0), qVector3(0, 1, 0),
         qMatrix44(0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, -2, 1)},
        {"tilted up vector", qVector3(0, 0, 0), qVector3(0, 0, 1), qVector3(0, 3, 3),
         qMatrix44(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
        {"up along the view: falls back to +Y", qVector3(0, 0, 0), qVector3(0, 0, 1),
         qVector3(0, 0, 2), qMatrix44(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
        {"up along a tilted view: +Y less its part along the view", qVector3(0, 0, 0),
         qVector3(0, 1, 1), qVector3(0, 2, 2),
         qMatrix44(1, 0, 0, 0, 0, 0.70710678f, 0.70710678f, 0, 0, -0.70710678f, 0.70710678f, 0, 0,
                   0, 0, 1)},
        {"view along Y: falls back to +Z", qVector3(0, 0, 0), qVector3(0, 3, 0), qVector3(0, 1, 0),
         qMatrix44(-1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1)},
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // SetViewMatrix takes non-const references and so could write to its arguments. It gets
        // copies, which are compared with the case afterwards.
        qVector3  from = c.from, at = c.at, up = c.up;
        qMatrix44 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16); // all overwritten
        m.SetViewMatrix(from, at, up);
        ExpectNear(m, c.expected, 1e-6f);
        EXPECT_TRUE(from == c.from && at == c.at && up == c.up); // arguments unchanged
    }
}

TEST(Matrix44Builders, LookAtMapsTheEyeToTheOriginAndTheTargetOntoPlusZ)
{
    std::mt19937                          gen(4u);
    std::uniform_real_distribution<float> d(-10.0f, 10.0f);
    for (int n = 0; n < 100; ++n)
    {
        qVector3    from(d(gen), d(gen), d(gen)), at(d(gen), d(gen), d(gen));
        qVector3    up(d(gen), d(gen), d(gen));
        // Moving and turning keep lengths, so the target must end up at exactly this depth in
        // front of the camera, up to rounding.
        const float dist = (at - from).Len();
        // With eye and target close together, rounding has too much weight in the view direction.
        // The up vector has already been drawn here, so skipping a sample does not shift the ones
        // after it.
        if (dist < 0.5f)
            continue;
        qMatrix44 m;
        m.SetViewMatrix(from, at, up);
        ExpectNear(m * from, 0, 0, 0, 1e-4f);
        ExpectNear(m * at, 0, 0, dist, 1e-4f);
        EXPECT_NEAR(m.Det(), 1.0f, 1e-5f); // a rotation and a translation, no mirror
        // The camera's up vector lands in the upper half of the view plane.
        qVector3 above = from + up;
        // The transformed y is the up vector dotted with the camera's own up axis, which is up
        // less its part along the view, so it cannot be negative. The small margin covers
        // rounding.
        EXPECT_GE((m * above).y, -1e-4f);
    }
}

TEST(Matrix44Builders, PerspectiveProjection)
{
    // Filled with nines so that an element the builder fails to write stands out.
    qMatrix44 m(9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9);
    // The arguments are the view angle, the aspect, and the near and far distances. Here 1 /
    // tan(pi / 4) = 1 scales x and y, 101 / (101 - 1) = 1.01 scales z, and -1 x 1.01 lands in
    // element 14, which puts the near plane at depth 0.
    m.SetProjMatrix(kPi / 2, 1.0f, 1.0f, 101.0f);
    ExpectNear(m, qMatrix44(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.01f, 1, 0, 0, -1.01f, 0), 1e-6f);
    // These must be exactly zero, which the tolerance above would not show. Element 11 must be
    // exactly 1, since it copies z into w.
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 12, 13, 15})
        EXPECT_EQ(m.m[i], 0.0f) << "element " << i;
    EXPECT_EQ(m.m[11], 1.0f);

    // The aspect scales x only: height / width.
    qMatrix44 a;
    a.SetProjMatrix(1.0f, 0.75f, 0.5f, 1000.0f);
    EXPECT_FLOAT_EQ(a.m[0], 0.75f * a.m[5]);
    // An angle of 1.0 gives 1 / tan(0.5), so the first argument is the full vertical angle and not
    // half of it.
    EXPECT_FLOAT_EQ(a.m[5], 1.0f / std::tan(0.5f));

    // The point transform does not divide by w: the far plane keeps its undivided depth.
    qVector3 farPoint = m * qVector3(0, 0, 101);
    // By hand, the far point gives 101 x 1.01 - 1.01 = 101, which would become 1 after division by
    // w = 101. The near point gives 1.01 - 1.01 = 0.
    qVector3 nearPoint = m * qVector3(0, 0, 1);
    EXPECT_NEAR(farPoint.z, 101.0f, 1e-4f);
    EXPECT_NEAR(nearPoint.z, 0.0f, 1e-6f);
}

// ---------------------------------------------------------------------------------------------
// Products

TEST(Matrix44Products, EveryProductFormGivesTheDefinedSums)
{
    auto ms = RandomMatrices(40, 2u);
    // The matrices are taken in pairs (0, 1), (2, 3) and so on, 20 in all. Writing the bound as i
    // + 1 < size avoids an unsigned wrap if the list were empty.
    for (size_t i = 0; i + 1 < ms.size(); i += 2)
    {
        const qMatrix44& a = ms[i];
        const qMatrix44& b = ms[i + 1];
        const qMatrix44  ref = RefProduct(a, b);
        // operator*, Mult and *= must agree to the bit with the reference, so all three have to
        // add their terms in the same order.
        ExpectBits(a * b, ref);
        qMatrix44 m(a), c(a);
        m.Mult(b);
        ExpectBits(m, ref);
        qMatrix44& r = (c *= b);
        EXPECT_EQ(&r, &c);
        ExpectBits(c, ref);
    }
}

TEST(Matrix44Products, AMatrixTimesItselfIsItsSquare)
{
    for (const qMatrix44& a : RandomMatrices(10, 3u))
    {
        const qMatrix44 sq = RefProduct(a, a);
        qMatrix44       m(a), c(a), s(a);
        // Operand and target are the same object here. A product that stored element 0 before
        // computing the rest of its row would read the new value in place of the old one and miss
        // the square.
        m.Mult(m);
        c *= c;
        ExpectBits(m, sq);
        ExpectBits(c, sq);
        ExpectBits(s * s, sq);
    }
    // MultSimple is exact for affine operands only, so its self-product is tried on an affine
    // matrix and not on the random ones.
    const qMatrix44 aff = Affine(0.3f, -0.2f, 1.1f, 2.0f, 1, 2, 3);
    qMatrix44       sa(aff);
    sa.MultSimple(sa);
    qMatrix44 full(aff);
    full.Mult(aff);
    ExpectNear(sa, full, 1e-5f);
    // The same bits as with a separate operand: the translation row of the operand is read
    // before this matrix changes.
    qMatrix44       separate(aff);
    const qMatrix44 operand(aff);
    separate.MultSimple(operand);
    ExpectBits(sa, separate);
}

TEST(Matrix44Products, ProductAppliesTheLeftMatrixFirst)
{
    qMatrix44 t, r;
    t.Translate(1, 0, 0);
    r.RotateZ(kPi / 2);
    // Translate, then turn by 90 degrees about Z: (0, 0, 0) -> (1, 0, 0) -> (0, 1, 0).
    ExpectNear((t * r) * qVector3(0, 0, 0), 0, 1, 0, 1e-6f);
    // In the other order the turn leaves the origin where it is and the translation then moves it
    // to (1, 0, 0).
    ExpectNear((r * t) * qVector3(0, 0, 0), 1, 0, 0, 1e-6f);
}

TEST(Matrix44Products, MultSimpleIsTheAffineProduct)
{
    for (int n = 0; n < 10; ++n)
    {
        // f runs from 0 to 9, so the first pass has zero angles and the scale of a grows from 1 to
        // 10.
        const float f = static_cast<float>(n);
        qMatrix44   a = Affine(0.1f * f, 0.2f, -0.3f * f, 1.0f + f, f, -2, 3);
        qMatrix44   b = Affine(-0.4f, 0.5f * f, 0.6f, 0.5f, 4, f, -6);
        qMatrix44   simple(a), full(a);
        simple.MultSimple(b);
        full.Mult(b);
        EXPECT_TRUE(simple == full); // the full product may differ in the sign of a zero
    }
    // On general matrices: this matrix's fourth column and b's fourth row (but for its
    // translation) are left out, and the fourth column comes out as (0, 0, 0, 1).
    qMatrix44 a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    qMatrix44 b(2, 0, 0, 5, 0, 3, 0, 6, 0, 0, 4, 7, 1, 1, 1, 8);
    // Row 0 is 1 x 2, 2 x 3, 3 x 4 = 2, 6, 12; with the fourth column of a it would begin 2 + 4 x
    // 1 = 6. Row 3 adds b's translation: 13 x 2 + 1 = 27, 14 x 3 + 1 = 43, 15 x 4 + 1 = 61. The 5,
    // 6, 7 and 8 in b leave no trace.
    a.MultSimple(b);
    ExpectBits(a, qMatrix44(2, 6, 12, 0, 10, 18, 28, 0, 18, 30, 44, 0, 27, 43, 61, 1));
}

TEST(Matrix44Products, PointTransformIgnoresTheFourthColumn)
{
    qMatrix44 m(1, 2, 3, 100, 4, 5, 6, 200, 7, 8, 9, 300, 10, 11, 12, 400);
    // The result is (21, 24, 27). The fourth column would give w = 100 - 200 + 600 + 400 = 900,
    // and any use of it would show clearly.
    qVector3  p = m * qVector3(1, -1, 2);
    EXPECT_EQ(p.x, 1.0f - 4.0f + 14.0f + 10.0f);
    EXPECT_EQ(p.y, 2.0f - 5.0f + 16.0f + 11.0f);
    EXPECT_EQ(p.z, 3.0f - 6.0f + 18.0f + 12.0f);

    // Against the definition for random inputs, bit for bit.
    std::mt19937                          gen(6u);
    std::uniform_real_distribution<float> d(-50.0f, 50.0f);
    for (const qMatrix44& r : RandomMatrices(50, 8u))
    {
        qVector3     v(d(gen), d(gen), d(gen));
        qVector3     out = r * v;
        const float* e = r.m;
        // The equality is exact, so the terms stand in the order x, y, z, translation. Regrouping
        // them here or in the operator could break it by a last bit.
        EXPECT_EQ(out.x, v.x * e[0] + v.y * e[4] + v.z * e[8] + e[12]);
        EXPECT_EQ(out.y, v.x * e[1] + v.y * e[5] + v.z * e[9] + e[13]);
        EXPECT_EQ(out.z, v.x * e[2] + v.y * e[6] + v.z * e[10] + e[14]);
    }
}

TEST(Matrix44Products, NaNSpreadsOverItsRowOnTheLeftAndItsColumnOnTheRight)
{
    // Even against the identity's zeros: NaN x 0 is NaN.
    qMatrix44 n, id;
    n.m[6] = kNaN; // row 1, column 2
    // An element of a product combines a row of the left operand with a column of the right one.
    // On the left, the NaN therefore reaches all of row 1; on the right, all of column 2.
    const qMatrix44 left = n * id, right = id * n;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            EXPECT_EQ(std::isnan(left.m[4 * i + j]), i == 1) << i << "," << j;
            EXPECT_EQ(std::isnan(right.m[4 * i + j]), j == 2) << i << "," << j;
        }
}

// ---------------------------------------------------------------------------------------------
// Determinant and inverse

TEST(Matrix44Inverse, DeterminantOfKnownMatrices)
{
    struct Case
    {
        const char* what;
        qMatrix44   m;
        float       det;
    } cases[] = {
        {"identity", qMatrix44(), 1.0f},
        {"diagonal", qMatrix44(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 5), 120.0f},
        {"swap of two rows", qMatrix44(0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), -1.0f},
        {"two equal rows", qMatrix44(1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 9, 1, 0, 0, 1), 0.0f},
        {"zero row", qMatrix44(1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 9, 1, 0, 0, 1), 0.0f},
        {"general", qMatrix44(2, 0, 1, 3, 1, 1, 0, 2, 0, 3, 1, 1, 1, 0, 2, 1), -1.0f},
        {"general 2", qMatrix44(3, 2, 0, 1, 4, 0, 1, 2, 3, 0, 2, 1, 9, 2, 3, 1), 24.0f},
        {"general 3", qMatrix44(1, 2, 3, 4, 5, 6, 7, 8, 2, 6, 4, 8, 3, 1, 1, 2), 72.0f},
        {"triangular", qMatrix44(1, 0, 0, 0, 7, 2, 0, 0, -3, 5, 3, 0, 9, 9, 9, 0.5f), 3.0f},
    };
    // The entries are small whole numbers and 0.5, whose products and sums are exact in float, so
    // the comparison needs no tolerance. The diagonal case, 2 x 3 x 4 x 5 = 120, shows that the
    // fourth row and column count too.
    for (auto& c : cases)
        EXPECT_EQ(c.m.Det(), c.det) << c.what;
}

TEST(Matrix44Inverse, SingularMatricesAreLeftUnchanged)
{
    const qMatrix44 singular[] = {
        qMatrix44(1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 9, 1, 0, 0, 1),
        qMatrix44(1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 9, 1, 0, 0, 1),
        qMatrix44(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
        qMatrix44(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 5, 5, 5, 1), // flattened z
    };
    for (const qMatrix44& s : singular)
    {
        // Invert refuses only a determinant of exactly zero. If rounding left a tiny remainder,
        // the check below would be testing something else, so the test stops here in that case.
        ASSERT_EQ(s.Det(), 0.0f);
        qMatrix44 m(s);
        // Invert returns nothing, so a caller that needs to know whether it worked has to look at
        // Det first.
        m.Invert();
        ExpectBits(m, s);
    }
}

TEST(Matrix44Inverse, ExactInversesComeOutBitForBit)
{
    // Where the inverse is exact and the determinant positive, Invert gives it to the bit: no
    // -0 in place of a 0, so a game that compares matrices byte by byte sees the identity come
    // back as the identity. (A negative determinant turns the zeros of the adjugate into -0.)
    struct Case
    {
        const char* what;
        qMatrix44   m, inverse;
    } cases[] = {
        {"identity", kIdentity, kIdentity},
        {"diagonal", qMatrix44(2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0.5f),
         qMatrix44(0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, 0, 0, 0, 2)},
        {"cycle of the axes", qMatrix44(0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1),
         qMatrix44(0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1)},
        {"translation", qMatrix44(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1),
         qMatrix44(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -2, -3, 1)},
        {"scale and translation", qMatrix44(2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 2, 4, 8, 1),
         qMatrix44(0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, -1, -1, -1, 1)},
    };
    // Powers of two have exact reciprocals, which makes bitwise comparison possible. In the last
    // case x' = 2x + 2, so x = 0.5x' - 1: the inverse has 0.5 on its diagonal and -1 in its fourth
    // row.
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        qMatrix44 m(c.m);
        m.Invert();
        ExpectBits(m, c.inverse);
    }
}

TEST(Matrix44Inverse, InverseUndoesTheMatrix)
{
    qMatrix44 r;
    r.RotateY(0.5f);
    r.Invert();
    qMatrix44 back;
    back.RotateY(-0.5f);
    ExpectNear(r, back, 1e-6f);

    // The determinant is 2 x 4 x -8 x 0.5 = -32. Being negative it may leave -0 among the zeros,
    // so the result is compared with == and not by its bits.
    qMatrix44 d(2, 0, 0, 0, 0, 4, 0, 0, 0, 0, -8, 0, 0, 0, 0, 0.5f);
    d.Invert();
    EXPECT_TRUE(d == qMatrix44(0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, -0.125f, 0, 0, 0, 0, 2));

    for (int n = 0; n < 20; ++n)
    {
        const float     f = static_cast<float>(n);
        const qMatrix44 a = Affine(0.3f * f, -0.7f + f, 0.11f * f, 0.5f + 0.1f * f, f, 2 * f, -f);
        qMatrix44       inv(a);
        inv.Invert();
        // Both orders are checked, since each product exposes different rounding errors.
        ExpectNear(a * inv, kIdentity, 1e-5f);
        ExpectNear(inv * a, kIdentity, 1e-5f);
    }
    for (const qMatrix44& a : RandomMatrices(50, 12u))
    {
        // The inverse divides by the determinant, so a small one magnifies rounding errors.
        // Samples below 1 in size are skipped, and the rest still get a wider tolerance than the
        // affine matrices above.
        if (std::fabs(a.Det()) < 1.0f)
            continue; // keep to well-conditioned samples
        qMatrix44 inv(a);
        inv.Invert();
        ExpectNear(a * inv, kIdentity, 1e-3f);
    }
}

TEST(Matrix44Inverse, NearlySingularMatricesAreStillInverted)
{
    // There is no tolerance: only an exactly zero determinant is refused.
    qMatrix44 tiny(1e-20f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    // 1e-20 is far above the smallest normal float, about 1.2e-38, so the determinant does not
    // underflow to zero. Its reciprocal, 1e20, also stays well within the float range.
    ASSERT_NE(tiny.Det(), 0.0f);
    tiny.Invert();
    EXPECT_FLOAT_EQ(tiny.m[0], 1e20f);
    EXPECT_EQ(tiny.m[5], 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Element-wise operators

TEST(Matrix44Elementwise, SumsDifferencesNegationAndScalars)
{
    const qMatrix44 a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    const qMatrix44 b(16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
    qMatrix44       sum = a + b, diff = a - b, neg = -a, half = a / 2.0f;
    for (int i = 0; i < 16; ++i)
    {
        // Element i is i + 1 in a and 16 - i in b, so the sums are all 17 and the differences run
        // from -15 to 15 in steps of 2.
        EXPECT_EQ(sum.m[i], 17.0f);
        EXPECT_EQ(diff.m[i], static_cast<float>(2 * i - 15));
        EXPECT_EQ(neg.m[i], -a.m[i]);
        EXPECT_EQ(half.m[i], a.m[i] / 2.0f);
    }

    // c goes from a to a + b, back to a, to 3a and back to a. All values are whole numbers of at
    // most 48, so nothing is rounded and the bits of a must return.
    qMatrix44 c(a);
    EXPECT_EQ(&(c += b), &c);
    ExpectBits(c, sum);
    EXPECT_EQ(&(c -= b), &c);
    ExpectBits(c, a);
    EXPECT_EQ(&(c *= 3.0f), &c);
    EXPECT_EQ(c.m[15], 48.0f);
    EXPECT_EQ(&(c /= 3.0f), &c);
    ExpectBits(c, a);
}

TEST(Matrix44Elementwise, DivisionIsATrueDivision)
{
    // With 3 as divisor, a / 3 and a * (1 / 3) differ for some elements; both division forms
    // must give the quotient.
    qMatrix44 a;
    for (int i = 0; i < 16; ++i)
        a.m[i] = 0.1f * static_cast<float>(i + 1);
    const float r = 1.0f / 3.0f;
    int         differing = 0;
    // Counts the samples for which multiplying by the rounded reciprocal gives another result than
    // dividing. With none, the checks below could not tell the two methods apart, so the test
    // requires at least one.
    for (float e : a.m)
        differing += (e / 3.0f != e * r);
    ASSERT_GT(differing, 0);
    qMatrix44 q = a / 3.0f;
    qMatrix44 c(a);
    c /= 3.0f;
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(q.m[i], a.m[i] / 3.0f);
        EXPECT_EQ(c.m[i], a.m[i] / 3.0f);
    }
}

// ---------------------------------------------------------------------------------------------
// Interface of the library

TEST(Matrix44Interface, MembersDefinedInTheHeaderAreExportedByTheLibrary)
{
#ifdef _DEBUG
    const char* lib = QUARN_LIB_DEBUG;
#else
    const char* lib = QUARN_LIB_RELEASE;
#endif
    // RTLD_NOW resolves the library's undefined functions at once, so an unresolved one fails
    // here, with dlerror giving the reason, and not at some later call.
    void* h = dlopen(lib, RTLD_NOW);
    ASSERT_NE(h, nullptr) << dlerror();
    // dlsym looks up mangled names. In _ZNK9qMatrix44ixEi, K marks a const member, 9 is the length
    // of the class name, ix is operator[] and i is the int parameter. S_ and S1_ refer back to a
    // type already named.
    const char* symbols[] = {
        "_ZN9qMatrix44C1Ev",           // qMatrix44()
        "_ZN9qMatrix44C1ERKS_",        // qMatrix44(const qMatrix44&)
        "_ZN9qMatrix44aSERKS_",        // operator=
        "_ZNK9qMatrix44ixEi",          // operator[](int) const
        "_ZN9qMatrix44cvPfEv",         // operator float*()
        "_ZN9qMatrix446InvertEv",      // Invert()
        "_ZmlRK9qMatrix44S1_",         // operator*(const qMatrix44&, const qMatrix44&)
        "_ZmlRK9qMatrix44RK8qVector3", // operator*(const qMatrix44&, const qVector3&)
        "_ZeqRK9qMatrix44S1_",         // operator==
    };
    for (const char* s : symbols)
        EXPECT_NE(dlsym(h, s), nullptr) << s;
    dlclose(h);
}

TEST(Matrix44Interface, ExportsExactlyTheDocumentedMembersAndOperatorsWithTheirSignatures)
{
    // Each cast compiles only if the member has exactly this type: Det, both CopyTo and
    // operator[] are const, the others are not; SetViewMatrix takes non-const references.
    QCONST_BOOL_BEGIN
    typedef float F;
    (void)static_cast<void (qMatrix44::*)(F, F, F, F, F, F, F, F, F, F, F, F, F, F, F, F)>(
        &qMatrix44::Set);
    (void)static_cast<void (qMatrix44::*)(const qMatrix44&)>(&qMatrix44::Set);
    (void)static_cast<void (qMatrix44::*)(float*)>(&qMatrix44::Set);
    (void)static_cast<void (qMatrix44::*)(qMatrix44&) const>(&qMatrix44::CopyTo);
    (void)static_cast<void (qMatrix44::*)(float*) const>(&qMatrix44::CopyTo);
    (void)static_cast<void (qMatrix44::*)()>(&qMatrix44::Ident);
    (void)static_cast<qMatrix44& (qMatrix44::*)(const qMatrix44&)>(&qMatrix44::operator=);
    (void)static_cast<float* (qMatrix44::*)(int) const>(&qMatrix44::operator[]);
    (void)static_cast<float* (qMatrix44::*)()>(&qMatrix44::operator float*);
    (void)static_cast<void (qMatrix44::*)()>(&qMatrix44::Trans);
    (void)static_cast<void (qMatrix44::*)(float, float, float)>(&qMatrix44::Translate);
    (void)static_cast<void (qMatrix44::*)(const qVector3&)>(&qMatrix44::Translate);
    (void)static_cast<void (qMatrix44::*)(float)>(&qMatrix44::RotateX);
    (void)static_cast<void (qMatrix44::*)(float)>(&qMatrix44::RotateY);
    (void)static_cast<void (qMatrix44::*)(float)>(&qMatrix44::RotateZ);
    (void)static_cast<void (qMatrix44::*)(float, float, float)>(&qMatrix44::Scale);
    (void)static_cast<void (qMatrix44::*)(const qVector3&)>(&qMatrix44::Scale);
    (void)static_cast<void (qMatrix44::*)(const qMatrix44&)>(&qMatrix44::Mult);
    (void)static_cast<void (qMatrix44::*)(const qMatrix44&)>(&qMatrix44::MultSimple);
    (void)static_cast<void (qMatrix44::*)(qVector3&, qVector3&, qVector3&)>(
        &qMatrix44::SetViewMatrix);
    (void)static_cast<void (qMatrix44::*)(float, float, float, float)>(&qMatrix44::SetProjMatrix);
    (void)static_cast<float (qMatrix44::*)() const>(&qMatrix44::Det);
    (void)static_cast<void (qMatrix44::*)()>(&qMatrix44::Invert);
    (void)static_cast<qMatrix44& (qMatrix44::*)(const qMatrix44&)>(&qMatrix44::operator*=);
    (void)static_cast<qMatrix44& (qMatrix44::*)(const qMatrix44&)>(&qMatrix44::operator+=);
    (void)static_cast<qMatrix44& (qMatrix44::*)(const qMatrix44&)>(&qMatrix44::operator-=);
    (void)static_cast<qMatrix44& (qMatrix44::*)(float)>(&qMatrix44::operator*=);
    (void)static_cast<qMatrix44& (qMatrix44::*)(float)>(&qMatrix44::operator/=);
    (void)static_cast<qMatrix44 (*)(const qMatrix44&, const qMatrix44&)>(&operator*);
    (void)static_cast<qVector3 (*)(const qMatrix44&, const qVector3&)>(&operator*);
    (void)static_cast<qMatrix44 (*)(const qMatrix44&, const qMatrix44&)>(&operator+);
    (void)static_cast<qMatrix44 (*)(const qMatrix44&, const qMatrix44&)>(&operator-);
    (void)static_cast<qMatrix44 (*)(const qMatrix44&)>(&operator-);
    (void)static_cast<qMatrix44 (*)(const qMatrix44&, float)>(&operator/);
    (void)static_cast<const bool (*)(const qMatrix44&, const qMatrix44&)>(&operator==);
    (void)static_cast<const bool (*)(const qMatrix44&, const qMatrix44&)>(&operator!=);
    QCONST_BOOL_END

    const std::string sixteen = "float, float, float, float, float, float, float, float, float, "
                                "float, float, float, float, float, float, float";
    // Mangled names of ordinary functions carry no return type, so the entries have none; the
    // casts above check those. A constructor can be exported under more than one symbol that
    // demangles to the same text, and the set merges them into one entry.
    const std::set<std::string> expected = {
        "qMatrix44::qMatrix44()",
        "qMatrix44::qMatrix44(" + sixteen + ")",
        "qMatrix44::qMatrix44(qMatrix44 const&)",
        "qMatrix44::qMatrix44(float*)",
        "qMatrix44::Set(" + sixteen + ")",
        "qMatrix44::Set(qMatrix44 const&)",
        "qMatrix44::Set(float*)",
        "qMatrix44::CopyTo(qMatrix44&) const",
        "qMatrix44::CopyTo(float*) const",
        "qMatrix44::Ident()",
        "qMatrix44::operator=(qMatrix44 const&)",
        "qMatrix44::operator[](int) const",
        "qMatrix44::operator float*()",
        "qMatrix44::Trans()",
        "qMatrix44::Translate(float, float, float)",
        "qMatrix44::Translate(qVector3 const&)",
        "qMatrix44::RotateX(float)",
        "qMatrix44::RotateY(float)",
        "qMatrix44::RotateZ(float)",
        "qMatrix44::Scale(float, float, float)",
        "qMatrix44::Scale(qVector3 const&)",
        "qMatrix44::Mult(qMatrix44 const&)",
        "qMatrix44::MultSimple(qMatrix44 const&)",
        "qMatrix44::SetViewMatrix(qVector3&, qVector3&, qVector3&)",
        "qMatrix44::SetProjMatrix(float, float, float, float)",
        "qMatrix44::Det() const",
        "qMatrix44::Invert()",
        "qMatrix44::operator*=(qMatrix44 const&)",
        "qMatrix44::operator+=(qMatrix44 const&)",
        "qMatrix44::operator-=(qMatrix44 const&)",
        "qMatrix44::operator*=(float)",
        "qMatrix44::operator/=(float)",
        "operator*(qMatrix44 const&, qMatrix44 const&)",
        "operator*(qMatrix44 const&, qVector3 const&)",
        "operator+(qMatrix44 const&, qMatrix44 const&)",
        "operator-(qMatrix44 const&, qMatrix44 const&)",
        "operator-(qMatrix44 const&)",
        "operator/(qMatrix44 const&, float)",
        "operator==(qMatrix44 const&, qMatrix44 const&)",
        "operator!=(qMatrix44 const&, qMatrix44 const&)",
    };
    const std::set<std::string> all = exporttest::ExportedNames();
    // rfind with position 0 can match only at the start, so it serves as a prefix test. A member
    // of another class that takes a qMatrix44 mentions the name too, but begins with its own class
    // and is dropped.
    std::set<std::string>       actual;
    for (const std::string& n : exporttest::NamesMentioning(all, "qMatrix44", {"qQuaternion"}))
        if (n.rfind("qMatrix44::", 0) == 0 || n.rfind("operator", 0) == 0)
            actual.insert(n); // the matrix's members and the free operators, not its users
    exporttest::ExpectSameNames(expected, actual);
}
