// qD3DLight's lights and materials on the platform device: the light switches and the flags
// that spare repeated calls, whole and typed lights, the twelve field setters, the material
// slots that reach the device only on activation, slot checks, copies and a missing device.
#include "qrestest.h"

#include "d3d/qd3dlight.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{

using restest::ExpectNoReports;
using restest::ExpectReports;
using restest::Report;

using LightTest = restest::EngineDeviceTest;

// Assigns all four members, so a local left uninitialised at its declaration is still fully
// defined when Same compares its bytes.
D3DCOLORVALUE Colour(float r, float g, float b, float a)
{
    D3DCOLORVALUE c;
    c.r = r;
    c.g = g;
    c.b = b;
    c.a = a;
    return c;
}

// Equality here is bytewise, stricter than comparing floats: 0.0f and -0.0f count as different. It
// works because D3DLIGHT8 consists of 4-byte members with no padding, so no stray bytes can spoil
// a match. Both sides must have every field written beforehand.
bool Same(const D3DLIGHT8& a, const D3DLIGHT8& b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}
bool Same(const D3DMATERIAL8& a, const D3DMATERIAL8& b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}
bool Same(const D3DCOLORVALUE& a, const D3DCOLORVALUE& b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

// The starting point for expected records and for out parameters. Fields a test leaves alone are
// zero bytes, which is what lets a partly filled record be compared whole with Same.
D3DLIGHT8 Zeroed()
{
    D3DLIGHT8 l;
    std::memset(&l, 0, sizeof(l));
    return l;
}

// A spot light with every field distinct, so that a field mix-up shows.
D3DLIGHT8 SpotLight()
{
    D3DLIGHT8 l = Zeroed();
    l.Type = D3DLIGHT_SPOT;
    l.Diffuse = Colour(0.1f, 0.2f, 0.3f, 0.4f);
    l.Specular = Colour(0.5f, 0.6f, 0.7f, 0.8f);
    l.Ambient = Colour(0.9f, 0.25f, 0.35f, 0.45f);
    l.Position = {1.0f, 2.0f, 3.0f};
    l.Direction = {0.0f, -1.0f, 0.0f};
    l.Range = 100.0f;
    l.Falloff = 1.5f;
    l.Attenuation0 = 1.0f;
    l.Attenuation1 = 0.25f;
    l.Attenuation2 = 0.125f;
    l.Theta = 0.5f;
    l.Phi = 1.0f;
    return l;
}

// Asks the device directly, past qD3DLight, so a test can tell the stored record from what was
// really sent. If GetLight fails, the EXPECT marks the test as failed but does not stop it, and
// the caller gets the zeroed record.
D3DLIGHT8 DeviceLight(DWORD index)
{
    D3DLIGHT8 l = Zeroed();
    EXPECT_EQ(D3D_OK, pDev->GetLight(index, &l));
    return l;
}

BOOL DeviceLightOn(DWORD index)
{
    // Neither TRUE nor FALSE, so a GetLightEnable that answers D3D_OK without writing its result
    // still fails the caller's comparison.
    BOOL on = 12345;
    EXPECT_EQ(D3D_OK, pDev->GetLightEnable(index, &on));
    return on;
}

// Derives a whole material from one number, so different bases give materials that differ in every
// colour and in Power. Material(0.3f) has a diffuse of about 0.30, 0.31, 0.32, an ambient from
// 0.40, a specular from 0.50, an emissive from 0.60 and a Power of 3. Every member is assigned, as
// the bytewise Same requires.
D3DMATERIAL8 Material(float base)
{
    D3DMATERIAL8 m;
    m.Diffuse = Colour(base, base + 0.01f, base + 0.02f, 1.0f);
    m.Ambient = Colour(base + 0.1f, base + 0.11f, base + 0.12f, 1.0f);
    m.Specular = Colour(base + 0.2f, base + 0.21f, base + 0.22f, 1.0f);
    m.Emissive = Colour(base + 0.3f, base + 0.31f, base + 0.32f, 0.5f);
    m.Power = base * 10.0f;
    return m;
}

// ---- Switching --------------------------------------------------------------------------

TEST_F(LightTest, SwitchesCallTheDeviceOnlyWhenTheFlagChanges)
{
    enum Op
    {
        Enable,
        Disable,
        StatusOn,
        StatusOff
    };
    struct Case
    {
        const char*     name;
        std::vector<Op> ops;
        int             deviceCalls; // LightEnable calls made by the whole script
        BOOL            finalOn;     // what the device holds afterwards
    };
    // The flag starts off, and Enable and Disable call the device only to change it, while
    // Light_Set_Status calls every time and updates the flag too. In "enable, disable, disable"
    // the first two steps flip the flag and make two calls, and the third finds it already off. In
    // the first "status on" script, Enable makes one call and the two status steps one each, which
    // gives 3.
    const Case cases[] = {
        {"disable on a new object", {Disable}, 0, FALSE},
        {"enable twice", {Enable, Enable}, 1, TRUE},
        {"enable, disable, disable", {Enable, Disable, Disable}, 2, FALSE},
        {"status on always reaches the device", {Enable, StatusOn, StatusOn}, 3, TRUE},
        {"status off, then disable trusts the flag", {Enable, StatusOff, Disable}, 2, FALSE},
        {"status on, then enable trusts the flag", {StatusOn, Enable}, 1, TRUE},
    };
    // The device remembers its switches from one script to the next, but each new qD3DLight starts
    // with its flags off. Reusing a light that was left on would set the two at odds from the
    // start. The six scripts take slots 0 to 5; since slots above 7 are refused, the table can
    // grow to eight scripts at most.
    DWORD slot = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        qD3DLight light;
        D3DLIGHT8 l = SpotLight();
        // Gives the device a light at this index before any switching. The first script makes no
        // LightEnable call at all, yet DeviceLightOn still queries the light at the end.
        ASSERT_TRUE(light.Light_Set(slot, &l));
        // Calls gives a running count that includes the earlier scripts, so only the difference
        // from this point belongs to the current one.
        const int before = Calls("LightEnable");
        for (Op op : c.ops)
        {
            switch (op)
            {
            case Enable:
                EXPECT_TRUE(light.Light_Enable(slot));
                break;
            case Disable:
                EXPECT_TRUE(light.Light_Disable(slot));
                break;
            case StatusOn:
                EXPECT_TRUE(light.Light_Set_Status(slot, true));
                break;
            case StatusOff:
                EXPECT_TRUE(light.Light_Set_Status(slot, false));
                break;
            }
        }
        EXPECT_EQ(c.deviceCalls, Calls("LightEnable") - before);
        EXPECT_EQ(c.finalOn, DeviceLightOn(slot));
        ++slot; // each script on its own device light
    }
    ExpectNoReports();
}

// Each case brings light 2 to a known state, makes the device refuse one LightEnable and then
// retries. The flag cannot be read from outside, so the retry stands in for a look at it:
// Light_Enable and Light_Disable skip the device when the flag already has the wanted value, and a
// call that does arrive proves the refused operation left the flag alone.
TEST_F(LightTest, RefusedSwitchKeepsTheFlagAndReports)
{
    struct Case
    {
        const char*                     name;
        std::function<bool(qD3DLight&)> prepare; // brings the flag to the start state
        std::function<bool(qD3DLight&)> op;
        const char*                     text;
        // Made after the refusal: it reaches the device only if the flag kept its value.
        std::function<bool(qD3DLight&)> retry;
    };
    auto       enable = [](qD3DLight& l) { return l.Light_Enable(2); };
    auto       disable = [](qD3DLight& l) { return l.Light_Disable(2); };
    // The two status cases retry with Light_Enable or Light_Disable, not with Light_Set_Status.
    // The latter calls the device whatever the flag says, so its call would prove nothing about
    // the flag.
    const Case cases[] = {
        {"enable", [](qD3DLight&) { return true; }, enable, "D3DLight:Enable_Light failed\n",
         enable},
        {"disable", enable, disable, "D3DLight:Disable_Light failed\n", disable},
        {"status on", [](qD3DLight&) { return true; },
         [](qD3DLight& l) { return l.Light_Set_Status(2, true); },
         "D3DLight:Set_LightEnable failed\n", enable},
        {"status off", enable, [](qD3DLight& l) { return l.Light_Set_Status(2, false); },
         "D3DLight:Set_LightEnable failed\n", disable},
    };
    // One expected report per case, gathered in table order and checked once after the loop.
    std::vector<Report> reports;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        qD3DLight light;
        D3DLIGHT8 l = SpotLight();
        ASSERT_TRUE(light.Light_Set(2, &l));
        ASSERT_TRUE(c.prepare(light));
        const BOOL deviceBefore = DeviceLightOn(2);

        // Armed directly before the operation so that no set-up call uses it up. It covers a
        // single call: the retry below succeeds without anything being reset.
        platctl::FailCall("IDirect3DDevice8::LightEnable", D3DERR_INVALIDCALL);
        EXPECT_FALSE(c.op(light));
        reports.push_back({"D3DERR_INVALIDCALL", c.text});
        EXPECT_EQ(deviceBefore, DeviceLightOn(2));

        // The flag did not change, so the switch asks the device again.
        const int before = Calls("LightEnable");
        EXPECT_TRUE(c.retry(light));
        EXPECT_EQ(1, Calls("LightEnable") - before);
        EXPECT_NE(deviceBefore, DeviceLightOn(2));
        // Goes through Light_Set_Status because it does not consult the flag. All cases share
        // device light 2, and the next object starts with its flag off, so the device has to be
        // off as well; otherwise an enabling retry would find the light already on and the
        // EXPECT_NE above would fail.
        EXPECT_TRUE(light.Light_Set_Status(2, false)); // the next case starts from off
    }
    ExpectReports(reports);
}

// ---- Whole lights -----------------------------------------------------------------------

TEST_F(LightTest, LightSetStoresOnlyWhatTheDeviceAccepted)
{
    qD3DLight light;
    D3DLIGHT8 first = SpotLight();
    EXPECT_TRUE(light.Light_Set(4, &first));
    D3DLIGHT8 got = Zeroed();
    EXPECT_TRUE(light.Light_Get(4, &got));
    EXPECT_TRUE(Same(first, got));
    EXPECT_TRUE(Same(first, DeviceLight(4)));

    // Differs from the first light in two fields, enough for Same to notice if a refused light
    // reached the slot or the device.
    D3DLIGHT8 second = first;
    second.Range = 5.0f;
    second.Diffuse = Colour(1.0f, 0.0f, 0.0f, 1.0f);
    platctl::FailCall("IDirect3DDevice8::SetLight", D3DERR_INVALIDCALL);
    // Light_Set has to hear from the device before it touches its record. Storing first would make
    // Light_Get return the second light here, while the device still held the first.
    EXPECT_FALSE(light.Light_Set(4, &second));
    EXPECT_TRUE(light.Light_Get(4, &got));
    EXPECT_TRUE(Same(first, got));
    EXPECT_TRUE(Same(first, DeviceLight(4)));

    EXPECT_FALSE(light.Light_Set(4, nullptr)); // no record to send: refused before the device
    EXPECT_TRUE(light.Light_Get(4, &got));
    EXPECT_TRUE(Same(first, got));

    // Only the device's refusal is reported. The null pointer is turned down silently, so it adds
    // no second entry.
    ExpectReports({{"D3DERR_INVALIDCALL", "D3DLight:Set_Light failed\n"}});
}

// A new object must have all its records cleared, and Light_Get answers true for a slot that was
// never set: its result tells whether the slot number is valid, not whether a light was stored.
TEST_F(LightTest, EverySlotStartsZeroedAndLightGetAnswersTrue)
{
    qD3DLight light;
    for (DWORD slot = 0; slot < 8; ++slot)
    {
        D3DLIGHT8 got;
        // A non-zero fill makes a getter that returns without writing visible; a zeroed buffer
        // would match the expected record by accident.
        std::memset(&got, 0x5A, sizeof(got));
        EXPECT_TRUE(light.Light_Get(slot, &got)) << slot;
        EXPECT_TRUE(Same(Zeroed(), got)) << slot;
        D3DMATERIAL8 m;
        std::memset(&m, 0x5A, sizeof(m));
        light.Material_Get(slot, m);
        D3DMATERIAL8 zero;
        std::memset(&zero, 0, sizeof(zero));
        EXPECT_TRUE(Same(zero, m)) << slot;
    }
}

TEST_F(LightTest, TypedSettersBuildAFreshRecordOfTheirType)
{
    const D3DCOLORVALUE dif = Colour(0.1f, 0.2f, 0.3f, 1.0f);
    const D3DCOLORVALUE spe = Colour(0.4f, 0.5f, 0.6f, 1.0f);
    const D3DCOLORVALUE amb = Colour(0.7f, 0.8f, 0.9f, 1.0f);
    const qVector3      pos(1.0f, 2.0f, 3.0f);
    const qVector3      dir(0.0f, 0.0f, 1.0f);

    // Direction, Falloff, Theta and Phi stay zero, and the comparison covers them too, so the
    // point setter has to clear what it takes no argument for.
    D3DLIGHT8 point = Zeroed();
    point.Type = D3DLIGHT_POINT;
    point.Diffuse = dif;
    point.Specular = spe;
    point.Ambient = amb;
    point.Position = {1.0f, 2.0f, 3.0f};
    point.Range = 50.0f;
    point.Attenuation0 = 1.0f;
    point.Attenuation1 = 0.5f;
    point.Attenuation2 = 0.25f;

    // Keeps only the colours and the position of the point light. Range and the attenuations get
    // values of their own, so that arguments mixed up between the two setters would show.
    D3DLIGHT8 spot = point;
    spot.Type = D3DLIGHT_SPOT;
    spot.Direction = {0.0f, 0.0f, 1.0f};
    spot.Range = 60.0f;
    spot.Falloff = 2.0f;
    spot.Attenuation0 = 0.75f;
    spot.Attenuation1 = 0.125f;
    spot.Attenuation2 = 0.0625f;
    spot.Theta = 0.3f;
    spot.Phi = 0.6f;

    // Position, Range and the attenuations remain zero, since a directional light is given nothing
    // but colours and a direction.
    D3DLIGHT8 directional = Zeroed();
    directional.Type = D3DLIGHT_DIRECTIONAL;
    directional.Diffuse = dif;
    directional.Specular = spe;
    directional.Ambient = amb;
    directional.Direction = {0.0f, 0.0f, 1.0f};

    struct Case
    {
        const char*                                    name;
        std::function<bool(qD3DLight&, unsigned long)> set;
        D3DLIGHT8                                      expected;
    };
    // Colours go to the typed light setters as diffuse, specular, ambient. The lambdas capture the
    // locals above by reference, which is sound because the table is used only inside this test.
    const Case cases[] = {
        {"point",
         [&](qD3DLight& l, unsigned long s)
         { return l.Light_Set_Point(s, dif, spe, amb, pos, 50.0f, 1.0f, 0.5f, 0.25f); },
         point},
        {"spot",
         [&](qD3DLight& l, unsigned long s)
         {
             return l.Light_Set_Spot(s, dif, spe, amb, pos, dir, 60.0f, 2.0f, 0.75f, 0.125f,
                                     0.0625f, 0.3f, 0.6f);
         },
         spot},
        {"directional",
         [&](qD3DLight& l, unsigned long s)
         { return l.Light_Set_Directional(s, dif, spe, amb, dir); },
         directional},
    };
    std::vector<Report> reports;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        qD3DLight light;
        // A slot that held another light first: the typed setter leaves none of it behind.
        D3DLIGHT8 old = SpotLight();
        // Only the type changes; the spot light's direction, falloff and cone angles stay in the
        // record. A setter that patched the old record instead of starting from a cleared one
        // would carry them into the point light, and the position and range into the directional
        // one.
        old.Type = D3DLIGHT_POINT;
        ASSERT_TRUE(light.Light_Set(1, &old));

        EXPECT_TRUE(c.set(light, 1));
        D3DLIGHT8 got = Zeroed();
        EXPECT_TRUE(light.Light_Get(1, &got));
        EXPECT_TRUE(Same(c.expected, got));
        EXPECT_TRUE(Same(c.expected, DeviceLight(1)));

        // Refused: the slot and the device keep the light they had; all three typed setters
        // report with the same text.
        ASSERT_TRUE(light.Light_Set(1, &old));
        platctl::FailCall("IDirect3DDevice8::SetLight", D3DERR_INVALIDCALL);
        EXPECT_FALSE(c.set(light, 1));
        EXPECT_TRUE(light.Light_Get(1, &got));
        EXPECT_TRUE(Same(old, got));
        EXPECT_TRUE(Same(old, DeviceLight(1)));
        reports.push_back({"D3DERR_INVALIDCALL", "D3DLight::Light_Set_Point failed\n"});
    }
    ExpectReports(reports);
}

// ---- Single fields ----------------------------------------------------------------------

TEST_F(LightTest, FieldSettersChangeTheirFieldAndKeepARefusedValue)
{
    // Each row states one change twice, through the class in set and on a plain record in apply.
    // The plain record then serves as the expected value for both the stored light and the device.
    struct Case
    {
        const char*                     name;
        std::function<bool(qD3DLight&)> set;   // sets the field of slot 3
        std::function<void(D3DLIGHT8&)> apply; // the same change on a record
        std::function<bool(qD3DLight&)> getterAgrees;
    };
    // The new values all differ from those in SpotLight, for example a range of 7.5 against 100
    // and a theta of 0.25 against 0.5. A value equal to the old one would let a setter that does
    // nothing pass the accepted half.
    D3DCOLORVALUE red = Colour(1.0f, 0.0f, 0.0f, 1.0f);
    qVector3      v(4.0f, 5.0f, 6.0f);
    qVector3      d(0.0f, 0.6f, 0.8f);
    auto sameColour = [](const D3DCOLORVALUE& a, const D3DCOLORVALUE& b) { return Same(a, b); };
    // Turns a pointer to one of the float getters into a check on slot 3. The getters return void,
    // so f starts at -7, which no row expects, and a getter that writes nothing fails. Exact
    // comparison is fine because the value is only stored and read back, never computed with.
    auto floatGetter = [](void (qD3DLight::*get)(unsigned long, float&), float want)
    {
        return [get, want](qD3DLight& l)
        {
            float f = -7.0f;
            (l.*get)(3, f);
            return f == want;
        };
    };
    // The attenuation setters count from 1 and the D3DLIGHT8 fields from 0: Light_Set_Att1 changes
    // Attenuation0, and Light_Set_Att3 changes Attenuation2.
    const Case cases[] = {
        {"diffuse", [&](qD3DLight& l) { return l.Light_Set_Diffuse(3, red); },
         [&](D3DLIGHT8& r) { r.Diffuse = red; },
         [&](qD3DLight& l)
         {
             D3DCOLORVALUE c{};
             l.Light_Get_Diffuse(3, c);
             return sameColour(c, red);
         }},
        {"specular", [&](qD3DLight& l) { return l.Light_Set_Specular(3, red); },
         [&](D3DLIGHT8& r) { r.Specular = red; },
         [&](qD3DLight& l)
         {
             D3DCOLORVALUE c{};
             l.Light_Get_Specular(3, c);
             return sameColour(c, red);
         }},
        {"ambient", [&](qD3DLight& l) { return l.Light_Set_Ambient(3, red); },
         [&](D3DLIGHT8& r) { r.Ambient = red; },
         [&](qD3DLight& l)
         {
             D3DCOLORVALUE c{};
             l.Light_Get_Ambient(3, c);
             return sameColour(c, red);
         }},
        {"position", [&](qD3DLight& l) { return l.Light_Set_Pos(3, v); },
         [&](D3DLIGHT8& r) {
             r.Position = {4.0f, 5.0f, 6.0f};
         },
         [&](qD3DLight& l)
         {
             qVector3 p;
             l.Light_Get_Pos(3, p);
             return p.x == 4.0f && p.y == 5.0f && p.z == 6.0f;
         }},
        {"direction", [&](qD3DLight& l) { return l.Light_Set_Dir(3, d); },
         [&](D3DLIGHT8& r) {
             r.Direction = {0.0f, 0.6f, 0.8f};
         },
         [&](qD3DLight& l)
         {
             qVector3 p;
             l.Light_Get_Dir(3, p);
             return p.x == 0.0f && p.y == 0.6f && p.z == 0.8f;
         }},
        {"range", [](qD3DLight& l) { return l.Light_Set_Range(3, 7.5f); },
         [](D3DLIGHT8& r) { r.Range = 7.5f; }, floatGetter(&qD3DLight::Light_Get_Range, 7.5f)},
        {"falloff", [](qD3DLight& l) { return l.Light_Set_FallOff(3, 0.75f); },
         [](D3DLIGHT8& r) { r.Falloff = 0.75f; },
         floatGetter(&qD3DLight::Light_Get_FallOff, 0.75f)},
        {"att1 is the constant term", [](qD3DLight& l) { return l.Light_Set_Att1(3, 0.5f); },
         [](D3DLIGHT8& r) { r.Attenuation0 = 0.5f; },
         floatGetter(&qD3DLight::Light_Get_Att1, 0.5f)},
        {"att2 is the linear term", [](qD3DLight& l) { return l.Light_Set_Att2(3, 0.375f); },
         [](D3DLIGHT8& r) { r.Attenuation1 = 0.375f; },
         floatGetter(&qD3DLight::Light_Get_Att2, 0.375f)},
        {"att3 is the quadratic term", [](qD3DLight& l) { return l.Light_Set_Att3(3, 0.0625f); },
         [](D3DLIGHT8& r) { r.Attenuation2 = 0.0625f; },
         floatGetter(&qD3DLight::Light_Get_Att3, 0.0625f)},
        {"theta", [](qD3DLight& l) { return l.Light_Set_Theta(3, 0.25f); },
         [](D3DLIGHT8& r) { r.Theta = 0.25f; }, floatGetter(&qD3DLight::Light_Get_Theta, 0.25f)},
        {"phi", [](qD3DLight& l) { return l.Light_Set_Phi(3, 1.25f); },
         [](D3DLIGHT8& r) { r.Phi = 1.25f; }, floatGetter(&qD3DLight::Light_Get_Phi, 1.25f)},
    };
    std::vector<Report> reports;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const D3DLIGHT8 start = SpotLight();
        // Differs from start in a single field. Comparing the whole record therefore checks both
        // that the right field changed and that its neighbours did not.
        D3DLIGHT8       want = start;
        c.apply(want);

        // Accepted: the stored record and the device change in that field only.
        {
            qD3DLight light;
            D3DLIGHT8 l = start;
            ASSERT_TRUE(light.Light_Set(3, &l));
            EXPECT_TRUE(c.set(light));
            D3DLIGHT8 got = Zeroed();
            light.Light_Get(3, &got);
            EXPECT_TRUE(Same(want, got));
            EXPECT_TRUE(Same(want, DeviceLight(3)));
            EXPECT_TRUE(c.getterAgrees(light));
        }
        // Refused: the stored record keeps the new value, the device the old light.
        {
            qD3DLight light;
            D3DLIGHT8 l = start;
            // Does more than fill the new object: the accepted half left the changed light on
            // device light 3, and this puts the original back, so the check after the refusal has
            // an old light to find.
            ASSERT_TRUE(light.Light_Set(3, &l));
            platctl::FailCall("IDirect3DDevice8::SetLight", D3DERR_INVALIDCALL);
            // Unlike Light_Set and the typed setters, a field setter keeps its new value when the
            // device refuses it. For the range row, Light_Get then gives 7.5 while the device
            // still has 100, so a false result means the two now differ.
            EXPECT_FALSE(c.set(light));
            // The twelve field setters share this one text, so a report does not tell which field
            // was refused.
            reports.push_back({"D3DERR_INVALIDCALL", "D3DLight::Light_Set_... failed\n"});
            D3DLIGHT8 got = Zeroed();
            light.Light_Get(3, &got);
            EXPECT_TRUE(Same(want, got));
            EXPECT_TRUE(Same(start, DeviceLight(3)));
            EXPECT_TRUE(c.getterAgrees(light));
        }
    }
    ExpectReports(reports);
}

// ---- Materials --------------------------------------------------------------------------

TEST_F(LightTest, MaterialsReachTheDeviceOnlyOnActivation)
{
    qD3DLight    light;
    D3DMATERIAL8 device0 = Material(0.05f);
    // Goes straight to the device, so there is a known material to find unchanged later. The count
    // is taken afterwards to leave this call out of it.
    ASSERT_EQ(D3D_OK, pDev->SetMaterial(&device0));
    const int before = Calls("SetMaterial");

    D3DMATERIAL8 whole = Material(0.3f);
    light.Material_Set(2, whole);
    D3DCOLORVALUE dif = Colour(0.1f, 0.2f, 0.3f, 0.4f), amb = Colour(0.5f, 0.6f, 0.7f, 0.8f),
                  spe = Colour(0.15f, 0.25f, 0.35f, 0.45f),
                  emi = Colour(0.55f, 0.65f, 0.75f, 0.85f);
    // The order here is diffuse, ambient, specular, emissive, whereas the typed light setters take
    // specular before ambient. All are D3DCOLORVALUE, so the compiler would not notice a swap; the
    // four distinct colours and the getters below do.
    light.Material_Set(5, dif, amb, spe, emi, 12.0f);
    // Replaces the 12 just stored, so the 20 read back below, and later from the activated
    // material, must come from the single-field setter.
    light.Material_Set_Power(5, 20.0f);
    D3DCOLORVALUE red = Colour(1.0f, 0.0f, 0.0f, 1.0f);
    light.Material_Set_Emissive(2, red);

    float power = 0.0f;
    light.Material_Get_Power(5, power);
    EXPECT_EQ(20.0f, power);
    // Reused for all the colour getters. Each expected colour differs from the one read before it,
    // so a getter that leaves c alone fails.
    D3DCOLORVALUE c{};
    light.Material_Get_Diffuse(5, c);
    EXPECT_TRUE(Same(dif, c));
    light.Material_Get_Ambient(5, c);
    EXPECT_TRUE(Same(amb, c));
    light.Material_Get_Specular(5, c);
    EXPECT_TRUE(Same(spe, c));
    light.Material_Get_Emissive(5, c);
    EXPECT_TRUE(Same(emi, c));
    light.Material_Get_Emissive(2, c);
    EXPECT_TRUE(Same(red, c));

    // Nothing of that reached the device yet.
    EXPECT_EQ(before, Calls("SetMaterial"));
    D3DMATERIAL8 onDevice;
    ASSERT_EQ(D3D_OK, pDev->GetMaterial(&onDevice));
    EXPECT_TRUE(Same(device0, onDevice));

    // Sends slot 5 as it stands now, with the changed power, and not as it was when Material_Set
    // filled it.
    EXPECT_TRUE(light.Material_Activate(5));
    D3DMATERIAL8 five;
    light.Material_Get(5, five);
    EXPECT_EQ(20.0f, five.Power);
    ASSERT_EQ(D3D_OK, pDev->GetMaterial(&onDevice));
    EXPECT_TRUE(Same(five, onDevice));

    // With a material of its own the slot number means nothing: slot 2 stays as it was.
    D3DMATERIAL8 two;
    light.Material_Get(2, two);
    D3DMATERIAL8 passed = Material(0.6f);
    EXPECT_TRUE(light.Material_Activate(2, passed));
    ASSERT_EQ(D3D_OK, pDev->GetMaterial(&onDevice));
    EXPECT_TRUE(Same(passed, onDevice));
    D3DMATERIAL8 twoAfter;
    light.Material_Get(2, twoAfter);
    EXPECT_TRUE(Same(two, twoAfter));
    // Two activations, two calls: none of the setters or getters in between added one.
    EXPECT_EQ(before + 2, Calls("SetMaterial"));
    ExpectNoReports();
}

TEST_F(LightTest, RefusedActivationChangesNoSlot)
{
    qD3DLight    light;
    D3DMATERIAL8 kept = Material(0.2f);
    // Set on the device directly, apart from the slot's own material, so the end of the test can
    // check the device and slot 1 separately.
    ASSERT_EQ(D3D_OK, pDev->SetMaterial(&kept));
    D3DMATERIAL8 stored = Material(0.4f);
    light.Material_Set(1, stored);

    // Has to cover both activations that follow, the one that reads slot 1 and the one given its
    // own material. Each is refused and each leaves a report with the same text.
    platctl::FailCall("IDirect3DDevice8::SetMaterial", D3DERR_INVALIDCALL, 1, 2);
    EXPECT_FALSE(light.Material_Activate(1));
    D3DMATERIAL8 passed = Material(0.7f);
    EXPECT_FALSE(light.Material_Activate(1, passed));

    D3DMATERIAL8 m;
    light.Material_Get(1, m);
    EXPECT_TRUE(Same(stored, m));
    ASSERT_EQ(D3D_OK, pDev->GetMaterial(&m));
    EXPECT_TRUE(Same(kept, m));
    ExpectReports({{"D3DERR_INVALIDCALL", "D3DLight::Material_Activate failed\n"},
                   {"D3DERR_INVALIDCALL", "D3DLight::Material_Activate failed\n"}});
}

// ---- Slot numbers, copies, no device ----------------------------------------------------

TEST_F(LightTest, SlotsAboveSevenTouchNeitherDeviceNorRecords)
{
    qD3DLight light;
    D3DLIGHT8 l = SpotLight();
    ASSERT_TRUE(light.Light_Set(7, &l)); // the last slot works
    D3DMATERIAL8 m7 = Material(0.5f);
    light.Material_Set(7, m7);
    // A snapshot taken after slot 7 has been filled, to be compared with the object once all the
    // refused calls are done.
    const qD3DLight before = light;

    // Tracing begins after the set-up and from an empty trace, so whatever it holds after the loop
    // came from a call with a bad slot.
    platctl::SetD3DTrace(true);
    platctl::ClearD3DTrace();
    D3DCOLORVALUE c = Colour(1, 1, 1, 1);
    qVector3      v(1, 2, 3);
    D3DMATERIAL8  m = Material(0.9f);
    // 8 is the first number out of range. Where unsigned long has 64 bits, 0x100000000 becomes 0
    // when cut down to a 32-bit DWORD, so the check must be made on the full value; done after the
    // conversion, it would let the call through to slot 0.
    for (unsigned long slot : {8ul, 9ul, 0xFFFFFFFFul, 0x100000000ul})
    {
        SCOPED_TRACE(slot);
        EXPECT_FALSE(light.Light_Enable(slot));
        EXPECT_FALSE(light.Light_Disable(slot));
        EXPECT_FALSE(light.Light_Set_Status(slot, true));
        EXPECT_FALSE(light.Light_Set(slot, &l));
        D3DLIGHT8 out = Zeroed();
        EXPECT_FALSE(light.Light_Get(slot, &out));
        EXPECT_TRUE(Same(Zeroed(), out));
        EXPECT_FALSE(light.Light_Set_Point(slot, c, c, c, v, 1, 1, 0, 0));
        EXPECT_FALSE(light.Light_Set_Spot(slot, c, c, c, v, v, 1, 1, 1, 0, 0, 0.1f, 0.2f));
        EXPECT_FALSE(light.Light_Set_Directional(slot, c, c, c, v));
        EXPECT_FALSE(light.Light_Set_Diffuse(slot, c));
        EXPECT_FALSE(light.Light_Set_Specular(slot, c));
        EXPECT_FALSE(light.Light_Set_Ambient(slot, c));
        EXPECT_FALSE(light.Light_Set_Pos(slot, v));
        EXPECT_FALSE(light.Light_Set_Dir(slot, v));
        EXPECT_FALSE(light.Light_Set_Range(slot, 1));
        EXPECT_FALSE(light.Light_Set_FallOff(slot, 1));
        EXPECT_FALSE(light.Light_Set_Att1(slot, 1));
        EXPECT_FALSE(light.Light_Set_Att2(slot, 1));
        EXPECT_FALSE(light.Light_Set_Att3(slot, 1));
        EXPECT_FALSE(light.Light_Set_Theta(slot, 1));
        EXPECT_FALSE(light.Light_Set_Phi(slot, 1));
        float f = -3.0f;
        light.Light_Get_Range(slot, f);
        light.Light_Get_Phi(slot, f);
        EXPECT_EQ(-3.0f, f); // out values untouched
        qVector3 p(-1, -1, -1);
        light.Light_Get_Pos(slot, p);
        EXPECT_EQ(-1.0f, p.x);
        light.Material_Set(slot, m);
        light.Material_Set(slot, c, c, c, c, 1);
        light.Material_Set_Diffuse(slot, c);
        light.Material_Set_Power(slot, 1);
        // Not an all-zero record even with base 0: the alphas and most colour parts are non-zero.
        // A getter that cleared its output for a bad slot would therefore be noticed, as would one
        // that copied something in.
        D3DMATERIAL8 mo = Material(0.0f);
        light.Material_Get(slot, mo);
        EXPECT_TRUE(Same(Material(0.0f), mo));
        EXPECT_FALSE(light.Material_Activate(slot));
        EXPECT_FALSE(light.Material_Activate(slot, m)); // reads no slot, but still refused
    }
    // Covers every kind of device call, not just the light and material ones, and all four slot
    // numbers at once.
    EXPECT_TRUE(platctl::D3DTrace().empty());

    // Looks for writes that landed in a valid slot, such as one from a slot number that wrapped
    // round. It compares lights and materials only; the switch flags are not read here.
    for (unsigned long slot = 0; slot < 8; ++slot)
    {
        qD3DLight copy = before;
        D3DLIGHT8 a = Zeroed(), b = Zeroed();
        light.Light_Get(slot, &a);
        copy.Light_Get(slot, &b);
        EXPECT_TRUE(Same(a, b)) << slot;
        D3DMATERIAL8 ma, mb;
        light.Material_Get(slot, ma);
        copy.Material_Get(slot, mb);
        EXPECT_TRUE(Same(ma, mb)) << slot;
    }
    // A bad slot number is refused without a report, so callers have only the false result to go
    // by, and from the void getters and material setters not even that.
    ExpectNoReports();
}

TEST_F(LightTest, AssignmentCopiesRecordsAndFlagsThenTheObjectsGoTheirWays)
{
    qD3DLight original;
    D3DLIGHT8 l = SpotLight();
    ASSERT_TRUE(original.Light_Set(0, &l));
    ASSERT_TRUE(original.Light_Enable(0));
    D3DMATERIAL8 m = Material(0.3f);
    original.Material_Set(4, m);

    qD3DLight copy;
    // Assigned to an object that already exists, so this exercises the assignment operator; the
    // copy constructor gets its turn at the end of the test.
    copy = original;
    D3DLIGHT8 got = Zeroed();
    copy.Light_Get(0, &got);
    EXPECT_TRUE(Same(l, got));
    D3DMATERIAL8 gm;
    copy.Material_Get(4, gm);
    EXPECT_TRUE(Same(m, gm));
    // The copied flag says "on": enabling again makes no call.
    const int before = Calls("LightEnable");
    EXPECT_TRUE(copy.Light_Enable(0));
    EXPECT_EQ(before, Calls("LightEnable"));

    // Independent from here on, both acting on the one device.
    ASSERT_TRUE(copy.Light_Set_Range(0, 9.0f));
    float r = 0.0f;
    original.Light_Get_Range(0, r);
    // The original keeps its range of 100 although the device now has 9. Objects share the device
    // but not their records, so the last one to send a light decides what the device holds.
    EXPECT_EQ(l.Range, r);
    EXPECT_EQ(9.0f, DeviceLight(0).Range);
    ASSERT_TRUE(copy.Light_Disable(0));
    EXPECT_FALSE(DeviceLightOn(0));
    EXPECT_TRUE(original.Light_Enable(0)); // its flag still says on: no call, device stays off
    EXPECT_FALSE(DeviceLightOn(0));

    qD3DLight constructed(original);
    constructed.Light_Get(0, &got);
    // The record comes from the original, so its range is 100 and not the 9 that the copy set.
    EXPECT_TRUE(Same(l, got));
    ExpectNoReports();
}

TEST_F(LightTest, WithoutADeviceTheDeviceOperationsAnswerFalse)
{
    qD3DLight light;
    D3DLIGHT8 l = SpotLight();
    // Done while the device is still there, so that slot 0 holds a real light and the range read
    // at the end can be told from it.
    ASSERT_TRUE(light.Light_Set(0, &l));
    // The object was built and used with a device, and yet the calls below must notice the change,
    // so it has to look at pDev on each operation and not rely on a pointer kept from earlier.
    pDev = nullptr;

    D3DCOLORVALUE c = Colour(1, 1, 1, 1);
    qVector3      v(0, 0, 1);
    D3DMATERIAL8  m = Material(0.1f);
    EXPECT_FALSE(light.Light_Enable(0));
    EXPECT_TRUE(light.Light_Disable(0)); // nothing to switch: no device needed
    EXPECT_FALSE(light.Light_Set_Status(0, true));
    EXPECT_FALSE(light.Light_Set(0, &l));
    EXPECT_FALSE(light.Light_Set_Point(0, c, c, c, v, 1, 1, 0, 0));
    // False because nothing was sent, but the value is stored all the same, as after a refusal by
    // the device; the range of 3 is read back below.
    EXPECT_FALSE(light.Light_Set_Range(0, 3.0f));
    EXPECT_FALSE(light.Material_Activate(0));
    EXPECT_FALSE(light.Material_Activate(0, m));
    // The object itself still works.
    float r = 0.0f;
    light.Light_Get_Range(0, r);
    EXPECT_EQ(3.0f, r);
    light.Material_Set(0, m);
    D3DMATERIAL8 got;
    light.Material_Get(0, got);
    EXPECT_TRUE(Same(m, got));
    // A missing device gives a plain false with no report, unlike a device that refuses a call.
    ExpectNoReports();
}

} // namespace
