// qD3DCamera on the platform device: the axes and the view matrix it sets for given rotations
// (read back as the device's view transform), translation along the axes of the last Update,
// copies, and a refused or missing device.
#include "qrestest.h"

#include "d3d/qd3dcamera.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{

using restest::ExpectNoReports;
using restest::ExpectReports;

using CameraTest = restest::EngineDeviceTest;

const float kPi = 3.14159265358979f;

struct Axes
{
    double right[3], up[3], look[3];
};

// The rows of roll x pitch x yaw for row vectors, composed here from the three elementary
// rotations in double precision: an independent route to what Update must produce.
Axes Expected(double pitch, double yaw, double roll)
{
    const double rz[3][3] = {
        {std::cos(roll), std::sin(roll), 0}, {-std::sin(roll), std::cos(roll), 0}, {0, 0, 1}};
    const double rx[3][3] = {
        {1, 0, 0}, {0, std::cos(pitch), std::sin(pitch)}, {0, -std::sin(pitch), std::cos(pitch)}};
    const double ry[3][3] = {
        {std::cos(yaw), 0, -std::sin(yaw)}, {0, 1, 0}, {std::sin(yaw), 0, std::cos(yaw)}};
    double t[3][3] = {}, m[3][3] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                t[i][j] += rz[i][k] * rx[k][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                m[i][j] += t[i][k] * ry[k][j];
    Axes a;
    for (int j = 0; j < 3; ++j)
    {
        a.right[j] = m[0][j];
        a.up[j] = m[1][j];
        a.look[j] = m[2][j];
    }
    return a;
}

D3DMATRIX View()
{
    D3DMATRIX m;
    std::memset(&m, 0, sizeof(m));
    EXPECT_EQ(D3D_OK, pDev->GetTransform(D3DTS_VIEW, &m));
    return m;
}

// The view matrix holds right, up and look in its first three columns.
void ExpectAxes(const D3DMATRIX& v, const Axes& a, double eps = 1e-5)
{
    for (int j = 0; j < 3; ++j)
    {
        EXPECT_NEAR(a.right[j], v.m[j][0], eps) << "right " << j;
        EXPECT_NEAR(a.up[j], v.m[j][1], eps) << "up " << j;
        EXPECT_NEAR(a.look[j], v.m[j][2], eps) << "look " << j;
    }
    EXPECT_EQ(0.0f, v._14);
    EXPECT_EQ(0.0f, v._24);
    EXPECT_EQ(0.0f, v._34);
    EXPECT_EQ(1.0f, v._44);
}

void SetViewToJunk()
{
    D3DMATRIX junk;
    for (int i = 0; i < 16; ++i)
        junk.m[i / 4][i % 4] = 9.0f + i;
    ASSERT_EQ(D3D_OK, pDev->SetTransform(D3DTS_VIEW, &junk));
}

TEST_F(CameraTest, UpdateSetsTheRotationOfTheAnglesAsViewTransform)
{
    struct Case
    {
        const char* name;
        float       x, y, z; // Rotate's arguments: pitch, yaw, roll
        Axes        named;   // hand-written where the edge case names them
        bool        hasNamed;
    };
    const Case cases[] = {
        {"no rotation looks along +Z", 0, 0, 0, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, true},
        {"yaw a quarter turn looks along +X",
         0,
         kPi / 2,
         0,
         {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
         true},
        {"pitch a quarter turn looks straight down",
         kPi / 2,
         0,
         0,
         {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
         true},
        {"roll a quarter turn tips right to up",
         0,
         0,
         kPi / 2,
         {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
         true},
        {"pitch past the pole turns the view upside down",
         kPi,
         0,
         0,
         {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
         true},
        {"all three at once", 0.3f, -1.1f, 0.7f, {}, false},
        {"angles far beyond a full turn", 7.0f, 20.0f, -13.0f, {}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetViewToJunk();
        qD3DCamera cam;
        cam.Activate(0, 0, 0);
        cam.Rotate(c.x, c.y, c.z);
        EXPECT_TRUE(cam.Update());
        const D3DMATRIX v = View();
        ExpectAxes(v, Expected(c.x, c.y, c.z), 2e-5);
        if (c.hasNamed)
        {
            ExpectAxes(v, c.named, 1e-6);
        }
    }
    ExpectNoReports();
}

TEST_F(CameraTest, RotationsAccumulateWithoutWrapping)
{
    qD3DCamera cam;
    cam.Activate(0, 0, 0);
    for (int i = 0; i < 4; ++i)
        cam.Rotate(0.25f, -0.5f, 0.125f);
    ASSERT_TRUE(cam.Update());
    ExpectAxes(View(), Expected(1.0, -2.0, 0.5), 2e-5);
}

TEST_F(CameraTest, ViewTranslationIsThePositionAgainstTheAxes)
{
    qD3DCamera cam;
    cam.Activate(1, 2, 3);
    platctl::SetD3DTrace(true);
    platctl::ClearD3DTrace();
    ASSERT_TRUE(cam.Update());
    // One device call: the view transform, nothing else (projection and world are the game's).
    const std::vector<platctl::D3DCallRecord> trace = platctl::D3DTrace();
    platctl::SetD3DTrace(false);
    ASSERT_EQ(1u, trace.size());
    EXPECT_EQ("IDirect3DDevice8::SetTransform", trace[0].method);
    EXPECT_EQ(0u, trace[0].args.find("D3DTS_VIEW, ")) << trace[0].args;
    D3DMATRIX v = View();
    EXPECT_EQ(-1.0f, v._41);
    EXPECT_EQ(-2.0f, v._42);
    EXPECT_EQ(-3.0f, v._43);

    // Turned a quarter about Y: right is -Z, look is +X.
    cam.Rotate(0, kPi / 2, 0);
    ASSERT_TRUE(cam.Update());
    v = View();
    EXPECT_NEAR(3.0, v._41, 1e-5);  // -(p . right) = -(-3)
    EXPECT_NEAR(-2.0, v._42, 1e-5); // -(p . up)
    EXPECT_NEAR(-1.0, v._43, 1e-5); // -(p . look)

    // A point of the world maps to itself minus the eye in camera space.
    const float p[4] = {4, 6, 8, 1};
    float       q[4] = {};
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k)
            q[j] += p[k] * v.m[k][j];
    EXPECT_NEAR(-(8.0 - 3.0), q[0], 1e-5); // along right (-Z)
    EXPECT_NEAR(6.0 - 2.0, q[1], 1e-5);
    EXPECT_NEAR(4.0 - 1.0, q[2], 1e-5); // along look (+X)
}

TEST_F(CameraTest, FreshCameraUpdatesToIdentityAndDoesNotMoveBeforeIt)
{
    qD3DCamera cam;
    cam.Translate(5, 6, 7); // the axes are still zero vectors
    qVector3 p = cam.GetPos();
    EXPECT_EQ(0.0f, p.x);
    EXPECT_EQ(0.0f, p.y);
    EXPECT_EQ(0.0f, p.z);

    SetViewToJunk();
    EXPECT_TRUE(cam.Update());
    const D3DMATRIX v = View();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(i % 5 == 0 ? 1.0f : 0.0f, v.m[i / 4][i % 4]) << i;
}

TEST_F(CameraTest, TranslateMovesAlongTheAxesOfTheLastUpdate)
{
    struct Case
    {
        const char* name;
        bool        updateAfterRotate;
        float       x, y, z; // expected position after Translate(1, 2, 3) from (10, 20, 30)
    };
    const Case cases[] = {
        // Rotated a quarter about Y but not updated: still right +X, up +Y, look +Z.
        {"old axes before Update", false, 11, 22, 33},
        // Updated: right -Z, up +Y, look +X.
        {"new axes after Update", true, 13, 22, 29},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        qD3DCamera cam;
        cam.Activate(10, 20, 30);
        cam.Rotate(0, kPi / 2, 0);
        if (c.updateAfterRotate)
        {
            ASSERT_TRUE(cam.Update());
        }
        cam.Translate(1, 2, 3);
        const qVector3 p = cam.GetPos();
        EXPECT_NEAR(c.x, p.x, 1e-5);
        EXPECT_NEAR(c.y, p.y, 1e-5);
        EXPECT_NEAR(c.z, p.z, 1e-5);
    }
}

TEST_F(CameraTest, ActivateResetsTheOrientationAndSetPosMovesTheEye)
{
    qD3DCamera cam;
    cam.Activate(0, 0, 0);
    cam.Rotate(1, 2, 3);
    ASSERT_TRUE(cam.Update());
    cam.Activate(4, 5, 6);
    qVector3 p = cam.GetPos();
    EXPECT_EQ(4.0f, p.x);
    EXPECT_EQ(5.0f, p.y);
    EXPECT_EQ(6.0f, p.z);
    cam.Translate(0, 0, 1); // along +Z again without an Update
    EXPECT_EQ(7.0f, cam.GetPos().z);

    qVector3 to(-1, -2, -3);
    cam.SetPos(&to);
    ASSERT_TRUE(cam.Update());
    const D3DMATRIX v = View();
    ExpectAxes(v, Expected(0, 0, 0), 0);
    EXPECT_EQ(1.0f, v._41);
    EXPECT_EQ(2.0f, v._42);
    EXPECT_EQ(3.0f, v._43);

    cam.SetPos(nullptr); // nothing to copy: the eye stays
    EXPECT_EQ(-1.0f, cam.GetPos().x);
}

TEST_F(CameraTest, CopiesAreIndependent)
{
    qD3DCamera cam;
    cam.Activate(1, 2, 3);
    cam.Rotate(0.5f, 0, 0);
    qD3DCamera copy(cam);
    qD3DCamera assigned;
    assigned = cam;

    cam.Rotate(0, 1.0f, 0);
    cam.Translate(0, 0, 10);

    for (qD3DCamera* c : {&copy, &assigned})
    {
        ASSERT_TRUE(c->Update());
        ExpectAxes(View(), Expected(0.5, 0, 0), 2e-5);
        EXPECT_EQ(3.0f, c->GetPos().z);
    }
    ASSERT_TRUE(cam.Update());
    ExpectAxes(View(), Expected(0.5, 1.0, 0), 2e-5);
}

TEST_F(CameraTest, RefusedViewTransformAnswersFalseButTheAxesAreRebuilt)
{
    SetViewToJunk();
    const D3DMATRIX junk = View();
    qD3DCamera      cam;
    cam.Activate(0, 0, 0);
    cam.Rotate(0, kPi / 2, 0);
    platctl::FailCall("IDirect3DDevice8::SetTransform", D3DERR_INVALIDCALL);
    EXPECT_FALSE(cam.Update());
    const D3DMATRIX after = View();
    EXPECT_EQ(0, std::memcmp(&junk, &after, sizeof(junk))) << "the device kept its view";

    // The new axes are in place: forward now moves along +X.
    cam.Translate(0, 0, 1);
    EXPECT_NEAR(1.0, cam.GetPos().x, 1e-6);
    EXPECT_NEAR(0.0, cam.GetPos().z, 1e-6);

    ExpectReports(
        {{"D3DERR_INVALIDCALL", "D3DCamera::Update -> SetTranform for View Matrix failed\n"}});
}

TEST_F(CameraTest, UpdateWithoutADeviceAnswersFalse)
{
    qD3DCamera cam;
    cam.Activate(0, 0, 0);
    cam.Rotate(0, kPi / 2, 0);
    pDev = nullptr;
    EXPECT_FALSE(cam.Update());
    cam.Translate(0, 0, 2); // the axes were rebuilt all the same
    EXPECT_NEAR(2.0, cam.GetPos().x, 1e-6);
    ExpectNoReports();
}

} // namespace
