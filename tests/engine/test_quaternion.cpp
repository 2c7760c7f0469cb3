// qQuaternion (debug library only): statics, algebra, conversions to and from matrices,
// angle/axis and axes, Exp/Log, slerp with and without extra spins, squad and its control
// points, and the epsilon a game may change. The release build checks the class is absent.
#include "math/qquaternion.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#ifdef _DEBUG

#include "qexporttest.h"

#include <cmath>
#include <cstddef>
#include <set>
#include <string>
#include <type_traits>

namespace
{

const double kPi = 3.14159265358979323846;

qQuaternion AngleAxis(double angle, const qVector3& axis)
{
    qQuaternion q;
    q.FromAngleAxis(angle, axis);
    return q;
}

void ExpectNear(const qQuaternion& q, double w, double x, double y, double z, double tol)
{
    EXPECT_NEAR(q.w, w, tol);
    EXPECT_NEAR(q.x, x, tol);
    EXPECT_NEAR(q.y, y, tol);
    EXPECT_NEAR(q.z, z, tol);
}

// Same rotation: q or -q.
void ExpectSameRotation(const qQuaternion& a, const qQuaternion& b, double tol)
{
    const double s = (a.Dot(b) < 0.0) ? -1.0 : 1.0;
    ExpectNear(a, s * b.w, s * b.x, s * b.y, s * b.z, tol);
}

void ExpectExact(const qQuaternion& a, const qQuaternion& b)
{
    EXPECT_EQ(a.w, b.w);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
}

bool IsFloat(double d)
{
    return static_cast<double>(static_cast<float>(d)) == d;
}

// The epsilon is a static that tests change; each test gets the shipped value back.
class QuaternionEpsilon : public ::testing::Test
{
protected:
    void   SetUp() override { m_saved = qQuaternion::ms_fEpsilon; }
    void   TearDown() override { qQuaternion::ms_fEpsilon = m_saved; }
    double m_saved = 0.0;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Statics and algebra

TEST(QuaternionBasics, StaticsDefaultsAndLayout)
{
    ExpectExact(qQuaternion::ZERO, qQuaternion(0, 0, 0, 0));
    ExpectExact(qQuaternion::IDENTITY, qQuaternion(1, 0, 0, 0));
    EXPECT_EQ(qQuaternion::ms_fEpsilon, 0.001);
    EXPECT_TRUE(qQuaternion() == qQuaternion::IDENTITY);
    ExpectExact(qQuaternion(2.0), qQuaternion(2, 0, 0, 0)); // the defaults fill the rest

    static_assert(offsetof(qQuaternion, w) == 0, "w first");
    static_assert(offsetof(qQuaternion, x) == sizeof(double), "then x");
    static_assert(offsetof(qQuaternion, y) == 2 * sizeof(double), "then y");
    static_assert(offsetof(qQuaternion, z) == 3 * sizeof(double), "then z");

    qQuaternion  a(1, 2, 3, 4);
    qQuaternion  b(a);
    qQuaternion  c;
    qQuaternion& r = (c = a);
    EXPECT_EQ(&r, &c);
    ExpectExact(b, a);
    ExpectExact(c, a);
}

TEST(QuaternionBasics, StaticsAreExportedData)
{
    void* h = dlopen(QUARN_LIB_DEBUG, RTLD_NOW);
    ASSERT_NE(h, nullptr) << dlerror();
    for (const char* s :
         {"_ZN11qQuaternion4ZEROE", "_ZN11qQuaternion8IDENTITYE", "_ZN11qQuaternion11ms_fEpsilonE"})
        EXPECT_NE(dlsym(h, s), nullptr) << s;
    dlclose(h);
}

TEST(QuaternionBasics, ExportsExactlyTheDocumentedMembersWithTheirSignatures)
{
    // Each cast compiles only if the member has exactly this type. The conversions to a
    // matrix, angle/axis and axes, the algebra and the comparison are const; the three From
    // conversions change this quaternion.
    typedef qQuaternion Q;
    (void)static_cast<void (Q::*)(const qMatrix44&)>(&Q::FromRotationMatrix);
    (void)static_cast<void (Q::*)(qMatrix44&) const>(&Q::ToRotationMatrix);
    (void)static_cast<void (Q::*)(const double&, const qVector3&)>(&Q::FromAngleAxis);
    (void)static_cast<void (Q::*)(double&, qVector3&) const>(&Q::ToAngleAxis);
    (void)static_cast<void (Q::*)(const qVector3*)>(&Q::FromAxes);
    (void)static_cast<void (Q::*)(qVector3*) const>(&Q::ToAxes);
    (void)static_cast<Q& (Q::*)(const Q&)>(&Q::operator=);
    (void)static_cast<Q (Q::*)(const Q&) const>(&Q::operator+);
    (void)static_cast<Q (Q::*)(const Q&) const>(&Q::operator-);
    (void)static_cast<Q (Q::*)() const>(&Q::operator-);
    (void)static_cast<Q (Q::*)(const Q&) const>(&Q::operator*);
    (void)static_cast<Q (Q::*)(double) const>(&Q::operator*);
    (void)static_cast<qVector3 (Q::*)(const qVector3&) const>(&Q::operator*);
    (void)static_cast<double (Q::*)(const Q&) const>(&Q::Dot);
    (void)static_cast<double (Q::*)() const>(&Q::Norm);
    (void)static_cast<Q (Q::*)() const>(&Q::Inverse);
    (void)static_cast<Q (Q::*)() const>(&Q::UnitInverse);
    (void)static_cast<Q (Q::*)() const>(&Q::Exp);
    (void)static_cast<Q (Q::*)() const>(&Q::Log);
    (void)static_cast<bool (Q::*)(const Q&) const>(&Q::operator==);
    (void)static_cast<Q (*)(double, const Q&, const Q&)>(&Q::Slerp);
    (void)static_cast<Q (*)(double, const Q&, const Q&, int)>(&Q::SlerpExtraSpins);
    (void)static_cast<void (*)(const Q&, const Q&, const Q&, Q&, Q&)>(&Q::Intermediate);
    (void)static_cast<Q (*)(double, const Q&, const Q&, const Q&, const Q&)>(&Q::Squad);
    static_assert(std::is_same<decltype(Q::ms_fEpsilon), double>::value, "a modifiable double");

    const std::set<std::string> expected = {
        "qQuaternion::ZERO",
        "qQuaternion::IDENTITY",
        "qQuaternion::ms_fEpsilon",
        "qQuaternion::qQuaternion(double, double, double, double)",
        "qQuaternion::qQuaternion(qQuaternion const&)",
        "qQuaternion::operator=(qQuaternion const&)",
        "qQuaternion::FromRotationMatrix(qMatrix44 const&)",
        "qQuaternion::ToRotationMatrix(qMatrix44&) const",
        "qQuaternion::FromAngleAxis(double const&, qVector3 const&)",
        "qQuaternion::ToAngleAxis(double&, qVector3&) const",
        "qQuaternion::FromAxes(qVector3 const*)",
        "qQuaternion::ToAxes(qVector3*) const",
        "qQuaternion::operator+(qQuaternion const&) const",
        "qQuaternion::operator-(qQuaternion const&) const",
        "qQuaternion::operator-() const",
        "qQuaternion::operator*(qQuaternion const&) const",
        "qQuaternion::operator*(double) const",
        "qQuaternion::operator*(qVector3 const&) const",
        "qQuaternion::Dot(qQuaternion const&) const",
        "qQuaternion::Norm() const",
        "qQuaternion::Inverse() const",
        "qQuaternion::UnitInverse() const",
        "qQuaternion::Exp() const",
        "qQuaternion::Log() const",
        "qQuaternion::operator==(qQuaternion const&) const",
        "qQuaternion::Slerp(double, qQuaternion const&, qQuaternion const&)",
        "qQuaternion::SlerpExtraSpins(double, qQuaternion const&, qQuaternion const&, int)",
        "qQuaternion::Intermediate(qQuaternion const&, qQuaternion const&, qQuaternion const&, "
        "qQuaternion&, qQuaternion&)",
        "qQuaternion::Squad(double, qQuaternion const&, qQuaternion const&, qQuaternion const&, "
        "qQuaternion const&)",
    };
    // Every exported name that mentions the class, so that the source's scalar-times-quaternion
    // operator would show up here too.
    const std::set<std::string> all = exporttest::ExportedNames();
    exporttest::ExpectSameNames(expected, exporttest::NamesMentioning(all, "qQuaternion"));
    exporttest::ExpectNoNameContains(all, {"SafeSqrt", "FastSin", "FastCos", "SafeACos"});
}

TEST(QuaternionBasics, HamiltonProductOfTheUnits)
{
    const qQuaternion one(1, 0, 0, 0), i(0, 1, 0, 0), j(0, 0, 1, 0), k(0, 0, 0, 1);
    struct Case
    {
        const char* what;
        qQuaternion a, b, product;
    } cases[] = {
        {"i j = k", i, j, k},
        {"j k = i", j, k, i},
        {"k i = j", k, i, j},
        {"j i = -k", j, i, -k},
        {"i i = -1", i, i, -one},
        {"k k = -1", k, k, -one},
        {"1 q = q", one, qQuaternion(1, 2, 3, 4), qQuaternion(1, 2, 3, 4)},
        {"general", qQuaternion(1, 2, 3, 4), qQuaternion(5, 6, 7, 8), qQuaternion(-60, 12, 30, 24)},
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ExpectExact(c.a * c.b, c.product);
    }
}

TEST(QuaternionBasics, ComponentArithmetic)
{
    const qQuaternion a(1, 2, 3, 4), b(0.5, -1, 2, -3);
    ExpectExact(a + b, qQuaternion(1.5, 1, 5, 1));
    ExpectExact(a - b, qQuaternion(0.5, 3, 1, 7));
    ExpectExact(-a, qQuaternion(-1, -2, -3, -4));
    ExpectExact(a * 2.0, qQuaternion(2, 4, 6, 8));
    EXPECT_EQ(a.Dot(b), 0.5 - 2 + 6 - 12);
    EXPECT_EQ(a.Norm(), 30.0);
    EXPECT_TRUE(a == qQuaternion(1, 2, 3, 4));
    EXPECT_FALSE(a == qQuaternion(1, 2, 3, std::nextafter(4.0, 5.0)));
}

TEST(QuaternionBasics, InverseAndUnitInverse)
{
    ExpectExact(qQuaternion::ZERO.Inverse(), qQuaternion::ZERO);
    ExpectExact(qQuaternion::IDENTITY.Inverse(), qQuaternion::IDENTITY);
    ExpectExact(qQuaternion(2, 0, 0, 0).Inverse(), qQuaternion(0.5, 0, 0, 0));
    ExpectExact(qQuaternion(1, 2, 3, 4).UnitInverse(), qQuaternion(1, -2, -3, -4));
    ExpectExact(qQuaternion(std::nan(""), 0, 0, 0).Inverse(), qQuaternion::ZERO);

    const qQuaternion q(0.3, -1.2, 2.5, 0.7);
    ExpectNear(q * q.Inverse(), 1, 0, 0, 0, 1e-14);
    ExpectNear(q.Inverse() * q, 1, 0, 0, 0, 1e-14);
    const qQuaternion u = AngleAxis(1.1, qVector3(0, 0.6f, 0.8f));
    ExpectNear(u * u.UnitInverse(), 1, 0, 0, 0, 1e-6);
}

// ---------------------------------------------------------------------------------------------
// Conversions

TEST(QuaternionConversions, AngleAxisRoundTrip)
{
    double   angle = -1.0;
    qVector3 axis(9, 9, 9);
    qQuaternion::IDENTITY.ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0);
    EXPECT_TRUE(axis == qVector3(1, 0, 0));

    struct Case
    {
        double   angle;
        qVector3 axis;
    } cases[] = {
        {kPi / 2, qVector3(0, 0, 1)},
        {0.5, qVector3(1, 0, 0)},
        {3.0, qVector3(0, 1, 0)},
        {1.0, qVector3(0.6f, 0, 0.8f)},
        {2.2, qVector3(-0.48f, 0.6f, 0.64f)},
    };
    for (auto& c : cases)
    {
        qQuaternion q = AngleAxis(c.angle, c.axis);
        EXPECT_NEAR(q.Norm(), 1.0, 1e-6);
        double   a = 0;
        qVector3 ax;
        q.ToAngleAxis(a, ax);
        EXPECT_NEAR(a, c.angle, 1e-5) << c.angle;
        EXPECT_NEAR(ax.x, c.axis.x, 1e-6);
        EXPECT_NEAR(ax.y, c.axis.y, 1e-6);
        EXPECT_NEAR(ax.z, c.axis.z, 1e-6);
    }
}

TEST(QuaternionConversions, AngleAxisWorksAtFloatPrecision)
{
    // Sine and cosine are taken of the float half angle and the products are float products,
    // so every component is a float value although the angle is a double.
    const qQuaternion q = AngleAxis(0.1234567890123, qVector3(0.267261f, 0.534522f, 0.801784f));
    EXPECT_TRUE(IsFloat(q.w) && IsFloat(q.x) && IsFloat(q.y) && IsFloat(q.z));
    EXPECT_NE(q.w, std::cos(0.1234567890123 / 2)); // not the double-precision cosine

    // The axis is used as given: a longer axis gives a longer quaternion.
    const qQuaternion l = AngleAxis(1.0, qVector3(0, 0, 2));
    EXPECT_NEAR(l.z, 2 * std::sin(0.5), 1e-6);
}

TEST(QuaternionConversions, RotationMatrixIsTheTransposeOfTheRowVectorRotations)
{
    // FromAngleAxis(pi/2, X) into an identity matrix: element 6 is -1 and element 9 is 1.
    qMatrix44 m(1, 0, 0, 7, 0, 1, 0, 7, 0, 0, 1, 7, 5, 5, 5, 3); // row 3 / column 3 marked
    AngleAxis(kPi / 2, qVector3(1, 0, 0)).ToRotationMatrix(m);
    EXPECT_NEAR(m.m[6], -1.0f, 1e-6f);
    EXPECT_NEAR(m.m[9], 1.0f, 1e-6f);
    EXPECT_NEAR(m.m[0], 1.0f, 1e-6f);
    for (int i : {3, 7, 11})
        EXPECT_EQ(m.m[i], 7.0f) << i; // the fourth column stays
    for (int i : {12, 13, 14})
        EXPECT_EQ(m.m[i], 5.0f) << i; // and the fourth row
    EXPECT_EQ(m.m[15], 3.0f);

    // The same angle as RotateX/Y/Z with the opposite sign gives the same upper 3x3.
    const double angles[] = {0.5, -1.2, 2.9};
    for (double a : angles)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            qMatrix44      fromQ, rot;
            const qVector3 ax(axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f,
                              axis == 2 ? 1.0f : 0.0f);
            AngleAxis(a, ax).ToRotationMatrix(fromQ);
            const float neg = static_cast<float>(-a);
            if (axis == 0)
                rot.RotateX(neg);
            else if (axis == 1)
                rot.RotateY(neg);
            else
                rot.RotateZ(neg);
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(fromQ.m[4 * r + c], rot.m[4 * r + c], 1e-6f)
                        << "axis " << axis << " angle " << a << " element " << 4 * r + c;
        }
    }
}

TEST(QuaternionConversions, VectorProductTurnsAgainstRotateX)
{
    const qQuaternion q = AngleAxis(kPi / 2, qVector3(1, 0, 0));
    qVector3          v = q * qVector3(0, 1, 0);
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v.y, 0.0f, 1e-6f);
    EXPECT_NEAR(v.z, -1.0f, 1e-6f);
    qVector3 same = qQuaternion::IDENTITY * qVector3(1, 2, 3);
    EXPECT_TRUE(same == qVector3(1, 2, 3));
}

TEST(QuaternionConversions, FromRotationMatrixInvertsToRotationMatrixInEveryBranch)
{
    // Small angles take the positive-trace branch; rotations near pi start from the largest
    // diagonal element, which is on the rotation axis: X, Y or Z.
    struct Case
    {
        double   angle;
        qVector3 axis;
    } cases[] = {
        {0.5, qVector3(0, 0, 1)}, {0.5, qVector3(0.6f, 0.8f, 0)},
        {3.0, qVector3(1, 0, 0)}, {3.0, qVector3(0, 1, 0)},
        {3.0, qVector3(0, 0, 1)}, {3.0, qVector3(0.48f, -0.6f, 0.64f)},
        {kPi, qVector3(0, 1, 0)}, {kPi, qVector3(0.6f, 0, -0.8f)},
        {0.0, qVector3(1, 0, 0)}, {-2.0, qVector3(0, 0.8f, 0.6f)},
    };
    for (auto& c : cases)
    {
        const qQuaternion q = AngleAxis(c.angle, c.axis);
        qMatrix44         m;
        q.ToRotationMatrix(m);
        qQuaternion back(9, 9, 9, 9);
        back.FromRotationMatrix(m);
        ExpectSameRotation(back, q, 2e-6);
        EXPECT_TRUE(IsFloat(back.w) && IsFloat(back.x) && IsFloat(back.y) && IsFloat(back.z));
    }
}

TEST(QuaternionConversions, AxesAreTheColumnsOfTheRotation)
{
    const qQuaternion q = AngleAxis(0.8, qVector3(0.48f, -0.6f, 0.64f));
    qVector3          axes[3];
    q.ToAxes(axes);
    qMatrix44 m;
    q.ToRotationMatrix(m);
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(axes[c] == qVector3(m.m[c], m.m[4 + c], m.m[8 + c])) << c;
    qQuaternion back;
    back.FromAxes(axes);
    ExpectSameRotation(back, q, 2e-6);

    const qVector3 unit[3] = {qVector3(1, 0, 0), qVector3(0, 1, 0), qVector3(0, 0, 1)};
    qQuaternion    id(5, 5, 5, 5);
    id.FromAxes(unit);
    ExpectExact(id, qQuaternion::IDENTITY);
}

// ---------------------------------------------------------------------------------------------
// Exp and Log

TEST(QuaternionExpLog, KnownValuesAndRoundTrips)
{
    ExpectExact(qQuaternion(0, 0, 0, 0).Exp(), qQuaternion(1, 0, 0, 0));
    ExpectExact(qQuaternion::IDENTITY.Log(), qQuaternion(0, 0, 0, 0));

    const qQuaternion e = qQuaternion(0, kPi / 2, 0, 0).Exp();
    ExpectNear(e, 0, 1, 0, 0, 1e-6);
    ExpectNear(e.Log(), 0, kPi / 2, 0, 0, 1e-6);

    const qQuaternion vs[] = {qQuaternion(0, 0.3, -0.4, 0.5), qQuaternion(0, 0, 0, 1.5),
                              qQuaternion(0, -1, 1, 0.2)};
    for (const qQuaternion& v : vs)
    {
        const qQuaternion ex = v.Exp();
        EXPECT_NEAR(ex.Norm(), 1.0, 1e-6);
        ExpectNear(ex.Log(), 0, v.x, v.y, v.z, 1e-5);
    }
    // The w of the argument of Exp plays no part.
    ExpectExact(qQuaternion(7, 0.3, -0.4, 0.5).Exp(), qQuaternion(0, 0.3, -0.4, 0.5).Exp());
}

TEST_F(QuaternionEpsilon, NearZeroAnglesKeepTheVectorPart)
{
    // |sin theta| below the epsilon: Exp and Log copy x, y, z unchanged.
    const qQuaternion small(0, 1e-4, -2e-4, 3e-4);
    const qQuaternion ex = small.Exp();
    EXPECT_EQ(ex.x, small.x);
    EXPECT_EQ(ex.y, small.y);
    EXPECT_EQ(ex.z, small.z);

    const qQuaternion nearOne(1.0, 1e-9, 0, 0); // |w| not below 1
    const qQuaternion lg = nearOne.Log();
    ExpectExact(lg, qQuaternion(0, 1e-9, 0, 0));

    // |w| below 1: the vector part is scaled by theta / sin theta, unless the sine is below
    // the epsilon, which Log also reads.
    const qQuaternion rot(std::cos(0.4), std::sin(0.4), 0, 0);
    ExpectNear(rot.Log(), 0, 0.4, 0, 0, 1e-6);
    qQuaternion::ms_fEpsilon = 0.5; // sin 0.4 = 0.389 now counts as zero
    ExpectExact(rot.Log(), qQuaternion(0, rot.x, 0, 0));
    qQuaternion::ms_fEpsilon = m_saved;

    // Raising the epsilon widens the copy range.
    const qQuaternion mid(0, 0.05, 0, 0);
    EXPECT_NE(mid.Exp().x, mid.x);
    qQuaternion::ms_fEpsilon = 0.1;
    EXPECT_EQ(mid.Exp().x, mid.x);
}

// ---------------------------------------------------------------------------------------------
// Interpolation

TEST(QuaternionSlerp, EndsAndMiddle)
{
    const qQuaternion p = AngleAxis(0.2, qVector3(0, 0, 1));
    const qQuaternion q = AngleAxis(1.4, qVector3(0, 0, 1));
    ExpectNear(qQuaternion::Slerp(0.0, p, q), p.w, p.x, p.y, p.z, 1e-6);
    ExpectNear(qQuaternion::Slerp(1.0, p, q), q.w, q.x, q.y, q.z, 1e-6);
    const qQuaternion mid = AngleAxis(0.8, qVector3(0, 0, 1));
    ExpectNear(qQuaternion::Slerp(0.5, p, q), mid.w, mid.x, mid.y, mid.z, 1e-6);
    const qQuaternion quarter = AngleAxis(0.5, qVector3(0, 0, 1));
    ExpectNear(qQuaternion::Slerp(0.25, p, q), quarter.w, quarter.x, quarter.y, quarter.z, 1e-6);

    // Between rotations about different axes the result stays on the unit sphere.
    const qQuaternion a = AngleAxis(0.7, qVector3(1, 0, 0));
    const qQuaternion b = AngleAxis(-1.9, qVector3(0, 0.6f, 0.8f));
    for (double t = 0.0; t <= 1.0; t += 0.125)
        EXPECT_NEAR(qQuaternion::Slerp(t, a, b).Norm(), 1.0, 1e-5) << t;
}

TEST(QuaternionSlerp, NegativeDotTakesTheLongerArc)
{
    // q is the same rotation as p, negated: the shorter arc would stay at that rotation, the
    // longer one swings through the far side of the sphere.
    const qQuaternion p = qQuaternion::IDENTITY;
    const qQuaternion q = -AngleAxis(0.2, qVector3(0, 0, 1));
    ASSERT_LT(p.Dot(q), 0.0);
    const qQuaternion mid = qQuaternion::Slerp(0.5, p, q);
    EXPECT_LT(std::fabs(mid.Dot(p)), 0.1);
    EXPECT_NEAR(mid.Norm(), 1.0, 1e-5);
}

TEST_F(QuaternionEpsilon, SlerpAnswersPWhenTheArcIsBelowEpsilon)
{
    // A non-unit p is answered as it is: the copy is not normalised.
    const qQuaternion p(2, 0, 0, 0);
    ExpectExact(qQuaternion::Slerp(0.5, p, p), p);

    // Rotations 0.05 radians apart have an arc (half angle) of 0.025.
    const qQuaternion a = AngleAxis(0.30, qVector3(0, 1, 0));
    const qQuaternion b = AngleAxis(0.35, qVector3(0, 1, 0));
    const qQuaternion withDefault = qQuaternion::Slerp(0.5, a, b);
    EXPECT_FALSE(withDefault == a);
    ExpectSameRotation(withDefault, AngleAxis(0.325, qVector3(0, 1, 0)), 1e-5);

    qQuaternion::ms_fEpsilon = 0.1;
    ExpectExact(qQuaternion::Slerp(0.5, a, b), a);
    ExpectExact(qQuaternion::SlerpExtraSpins(0.5, a, b, 3), a);
}

TEST(QuaternionSlerp, ExtraSpins)
{
    const qQuaternion p = AngleAxis(0.2, qVector3(0, 0, 1));
    const qQuaternion q = AngleAxis(1.4, qVector3(0, 0, 1));
    // No spins: the plain slerp.
    for (double t : {0.0, 0.3, 0.5, 1.0})
        ExpectExact(qQuaternion::SlerpExtraSpins(t, p, q, 0), qQuaternion::Slerp(t, p, q));
    // One spin: the phase pi t turns the path half way round the sphere, so it still starts at
    // p but ends at -q (the same rotation as q reached the long way).
    ExpectNear(qQuaternion::SlerpExtraSpins(0.0, p, q, 1), p.w, p.x, p.y, p.z, 1e-6);
    ExpectNear(qQuaternion::SlerpExtraSpins(1.0, p, q, 1), -q.w, -q.x, -q.y, -q.z, 1e-6);
    for (double t = 0.0; t <= 1.0; t += 0.25)
        EXPECT_NEAR(qQuaternion::SlerpExtraSpins(t, p, q, 2).Norm(), 1.0, 1e-5);
}

TEST(QuaternionSquad, ControlPointsOfEvenlySpacedKeysAreTheKeys)
{
    // Keys on one great circle at equal steps: the logarithms cancel and both control points
    // are the middle key; squad then runs along the circle.
    const qVector3    z(0, 0, 1);
    const qQuaternion q0 = AngleAxis(0.0, z), q1 = AngleAxis(0.4, z), q2 = AngleAxis(0.8, z),
                      q3 = AngleAxis(1.2, z);
    qQuaternion a1, b1, a2, b2;
    qQuaternion::Intermediate(q0, q1, q2, a1, b1);
    qQuaternion::Intermediate(q1, q2, q3, a2, b2);
    ExpectSameRotation(a1, q1, 1e-6);
    ExpectSameRotation(b1, q1, 1e-6);
    ExpectSameRotation(a2, q2, 1e-6);
    const qQuaternion s = qQuaternion::Squad(0.5, q1, a1, b2, q2);
    ExpectSameRotation(s, AngleAxis(0.6, z), 1e-5);
}

TEST(QuaternionSquad, ControlPointsMirrorAroundTheKey)
{
    const qQuaternion q0 = AngleAxis(0.3, qVector3(1, 0, 0));
    const qQuaternion q1 = AngleAxis(0.9, qVector3(0, 0.6f, 0.8f));
    const qQuaternion q2 = AngleAxis(-0.5, qVector3(0.8f, 0.6f, 0));
    qQuaternion       a, b;
    qQuaternion::Intermediate(q0, q1, q2, a, b);
    // a = q1 exp(arg) and b = q1 exp(-arg): the two offsets from q1 cancel.
    ExpectNear(q1.UnitInverse() * a * (q1.UnitInverse() * b), 1, 0, 0, 0, 1e-5);
    EXPECT_GT(std::fabs((q1.UnitInverse() * a).x) + std::fabs((q1.UnitInverse() * a).y) +
                  std::fabs((q1.UnitInverse() * a).z),
              1e-3); // not degenerate

    // The outputs may be the inputs themselves.
    qQuaternion k0 = q0, k1 = q1, k2 = q2;
    qQuaternion::Intermediate(k0, k1, k2, k1, k2);
    ExpectExact(k1, a);
    ExpectExact(k2, b);
}

TEST(QuaternionSquad, EndsAndDegenerateControlPoints)
{
    const qQuaternion p = AngleAxis(0.3, qVector3(1, 0, 0));
    const qQuaternion q = AngleAxis(1.1, qVector3(0, 1, 0));
    const qQuaternion a = AngleAxis(0.5, qVector3(0.6f, 0.8f, 0));
    const qQuaternion b = AngleAxis(0.9, qVector3(0, 0.8f, 0.6f));
    ExpectNear(qQuaternion::Squad(0.0, p, a, b, q), p.w, p.x, p.y, p.z, 1e-6);
    ExpectNear(qQuaternion::Squad(1.0, p, a, b, q), q.w, q.x, q.y, q.z, 1e-6);
    // With the keys as control points squad is the slerp between them.
    for (double t : {0.2, 0.5, 0.7})
    {
        const qQuaternion s = qQuaternion::Squad(t, p, p, q, q);
        const qQuaternion l = qQuaternion::Slerp(t, p, q);
        ExpectNear(s, l.w, l.x, l.y, l.z, 1e-6);
    }
}

#else // release library

TEST(QuaternionRelease, TheReleaseLibraryHasNoQuaternion)
{
    // The header declares nothing without _DEBUG, and the library exports no symbol of it.
    void* h = dlopen(QUARN_LIB_RELEASE, RTLD_NOW);
    ASSERT_NE(h, nullptr) << dlerror();
    EXPECT_EQ(dlsym(h, "_ZN11qQuaternion4ZEROE"), nullptr);
    EXPECT_EQ(dlsym(h, "_ZN11qQuaternion8IDENTITYE"), nullptr);
    EXPECT_EQ(dlsym(h, "_ZN11qQuaternion11ms_fEpsilonE"), nullptr);
    EXPECT_EQ(dlsym(h, "_ZN11qQuaternion5SlerpEdRKS_S1_"), nullptr);
    dlclose(h);
}

#endif
