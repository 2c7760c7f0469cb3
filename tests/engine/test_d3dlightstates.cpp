// qD3DLight's render states on the platform device: each setter's state and value (floats as
// their bit patterns), the failure texts, the getters with a normal and a pure device, and
// Fog_Set's range-fog test, colour composition and stop at the first refused state.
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

using LightStatesTest = restest::EngineDeviceTest;

// memcpy is the legal way to read a float's representation; a pointer cast would break the
// aliasing rules. Bits(0.25f) gives 0x3E800000, the DWORD that SetRenderState expects for a float
// state, whereas a plain conversion would give 0.
DWORD Bits(float f)
{
    DWORD d;
    std::memcpy(&d, &f, sizeof(d));
    return d;
}

// Reads through the global pDev, so a test may call it while pDev is set and GetRenderState is not
// being refused. The variable starts nonzero so that a read that leaves it untouched cannot pass
// for a state of 0, which several rows expect.
DWORD DeviceState(D3DRENDERSTATETYPE state)
{
    DWORD value = 0xDEADBEEF;
    EXPECT_EQ(D3D_OK, pDev->GetRenderState(state, &value));
    return value;
}

// One row drives two tests: after a successful call the device must hold value in state, and after
// a refused call failureText must be reported. The std::function lets setters with different
// arguments share one loop.
struct SetterCase
{
    const char*                     name;
    std::function<bool(qD3DLight&)> set;
    D3DRENDERSTATETYPE              state;
    DWORD                           value;
    const char*                     failureText;
};

// Returns a fresh table on each call. The lighting, specular and shading variants share one text
// per group, while Fog_Enable, Fog_Disable and Fog_Set_Status each have their own although they
// write the same state. A new setter needs a row here to be covered by the success, refusal and
// no-device tests.
std::vector<SetterCase> SetterCases()
{
    return {
        {"Enable_Lighting", [](qD3DLight& l) { return l.Enable_Lighting(); }, D3DRS_LIGHTING, 1,
         "D3DLight:Set_Lighting failed\n"},
        {"Disable_Lighting", [](qD3DLight& l) { return l.Disable_Lighting(); }, D3DRS_LIGHTING, 0,
         "D3DLight:Set_Lighting failed\n"},
        {"Set_Lighting(true)", [](qD3DLight& l) { return l.Set_Lighting(true); }, D3DRS_LIGHTING, 1,
         "D3DLight:Set_Lighting failed\n"},
        {"Set_Lighting(false)", [](qD3DLight& l) { return l.Set_Lighting(false); }, D3DRS_LIGHTING,
         0, "D3DLight:Set_Lighting failed\n"},
        {"Set_AmbientColor", [](qD3DLight& l) { return l.Set_AmbientColor(0x80402010); },
         D3DRS_AMBIENT, 0x80402010, "D3DLight:Set_AmbientColor failed\n"},
        {"Enable_Specular", [](qD3DLight& l) { return l.Enable_Specular(); }, D3DRS_SPECULARENABLE,
         1, "D3DLight:Set_Specular failed\n"},
        {"Disable_Specular", [](qD3DLight& l) { return l.Disable_Specular(); },
         D3DRS_SPECULARENABLE, 0, "D3DLight:Set_Specular failed\n"},
        {"Set_Specular(true)", [](qD3DLight& l) { return l.Set_Specular(true); },
         D3DRS_SPECULARENABLE, 1, "D3DLight:Set_Specular failed\n"},
        {"Set_Specular(false)", [](qD3DLight& l) { return l.Set_Specular(false); },
         D3DRS_SPECULARENABLE, 0, "D3DLight:Set_Specular failed\n"},
        {"Set_Shading_Flat", [](qD3DLight& l) { return l.Set_Shading_Flat(); }, D3DRS_SHADEMODE,
         D3DSHADE_FLAT, "D3DLight:Set_Shading failed\n"},
        {"Set_Shading_Gouraud", [](qD3DLight& l) { return l.Set_Shading_Gouraud(); },
         D3DRS_SHADEMODE, D3DSHADE_GOURAUD, "D3DLight:Set_Shading failed\n"},
        {"Set_Shading(3) passes the mode unchanged", [](qD3DLight& l) { return l.Set_Shading(3); },
         D3DRS_SHADEMODE, 3, "D3DLight:Set_Shading failed\n"},
        {"Fog_Enable", [](qD3DLight& l) { return l.Fog_Enable(); }, D3DRS_FOGENABLE, 1,
         "qD3DLight::Fog_Enable -> SetRenderState FogEnable failed\n"},
        {"Fog_Disable", [](qD3DLight& l) { return l.Fog_Disable(); }, D3DRS_FOGENABLE, 0,
         "qD3DLight::Fog_Disable -> SetRenderState FogEnable failed\n"},
        {"Fog_Set_Status(true)", [](qD3DLight& l) { return l.Fog_Set_Status(true); },
         D3DRS_FOGENABLE, 1, "qD3DLight::Fog_Set_Status failed\n"},
        {"Fog_Set_Status(false)", [](qD3DLight& l) { return l.Fog_Set_Status(false); },
         D3DRS_FOGENABLE, 0, "qD3DLight::Fog_Set_Status failed\n"},
        {"Fog_Start(1.0) sends the float's bits", [](qD3DLight& l) { return l.Fog_Start(1.0f); },
         D3DRS_FOGSTART, 0x3F800000, "qD3DLight::Fog_Start failed\n"},
        {"Fog_End", [](qD3DLight& l) { return l.Fog_End(250.5f); }, D3DRS_FOGEND, Bits(250.5f),
         "qD3DLight::Fog_End failed\n"},
        {"Fog_Density", [](qD3DLight& l) { return l.Fog_Density(0.03f); }, D3DRS_FOGDENSITY,
         Bits(0.03f), "qD3DLight::Fog_Density failed\n"},
        {"Fog_Mode", [](qD3DLight& l) { return l.Fog_Mode(D3DFOG_EXP2); }, D3DRS_FOGTABLEMODE,
         D3DFOG_EXP2, "qD3DLight::Fog_Mode failed\n"},
        {"Fog_Color", [](qD3DLight& l) { return l.Fog_Color(0x11223344); }, D3DRS_FOGCOLOR,
         0x11223344, "qD3DLight::Fog_Color failed\n"},
    };
}

TEST_F(LightStatesTest, EverySetterSendsItsStateAndValue)
{
    for (const SetterCase& c : SetterCases())
    {
        SCOPED_TRACE(c.name);
        // Start from a value that differs, so that the read-back proves the write.
        ASSERT_EQ(D3D_OK, pDev->SetRenderState(c.state, c.value ^ 0x5));
        qD3DLight light;
        // Counted after the preparing write above, so the difference of one belongs to the setter
        // alone. A setter that wrote its state twice would leave the right value and still fail
        // here.
        const int before = Calls("SetRenderState");
        EXPECT_TRUE(c.set(light));
        EXPECT_EQ(before + 1, Calls("SetRenderState"));
        EXPECT_EQ(c.value, DeviceState(c.state));
    }
    ExpectNoReports();
}

// The mirror of the previous test: the same rows, but with the device refusing the write, so the
// setter must answer false and the earlier value must survive.
TEST_F(LightStatesTest, RefusedSetterKeepsTheDeviceValueAndReportsItsText)
{
    std::vector<Report> reports;
    for (const SetterCase& c : SetterCases())
    {
        SCOPED_TRACE(c.name);
        // Differs from the row's value in two low bits, so an accidental write shows: for
        // Set_AmbientColor the device holds 0x80402015 and would change to 0x80402010.
        const DWORD old = c.value ^ 0x5;
        ASSERT_EQ(D3D_OK, pDev->SetRenderState(c.state, old));
        qD3DLight light;
        // Has to follow the preparing write, which would otherwise take the refusal. Nothing
        // clears it afterwards, yet the next round's preparing write must succeed, so the refusal
        // has to be used up by this one setter call.
        platctl::FailCall("IDirect3DDevice8::SetRenderState", D3DERR_INVALIDCALL);
        EXPECT_FALSE(c.set(light));
        EXPECT_EQ(old, DeviceState(c.state));
        // Expected reports are gathered in table order and compared once after the loop, one for
        // each refused setter.
        reports.push_back({"D3DERR_INVALIDCALL", c.failureText});
    }
    ExpectReports(reports);
}

// Each state is switched to a known value through the object before it is read, and then some are
// changed behind its back to show where the answer comes from.
TEST_F(LightStatesTest, GettersReadTheDeviceBack)
{
    qD3DLight light;
    ASSERT_TRUE(light.Enable_Lighting());
    EXPECT_TRUE(light.Get_Lighting());
    ASSERT_TRUE(light.Disable_Lighting());
    EXPECT_FALSE(light.Get_Lighting());
    ASSERT_TRUE(light.Set_AmbientColor(0xFFFFFFFF));
    EXPECT_EQ(0xFFFFFFFFul, light.Get_AmbientColor());
    ASSERT_TRUE(light.Enable_Specular());
    EXPECT_TRUE(light.Get_Specular());
    ASSERT_TRUE(light.Set_Specular(false));
    EXPECT_FALSE(light.Get_Specular());
    ASSERT_TRUE(light.Set_Shading_Flat());
    EXPECT_EQ((unsigned long)D3DSHADE_FLAT, light.Get_Shading());

    // What the game set through pDev is read as well: nothing is cached in the object.
    ASSERT_EQ(D3D_OK, pDev->SetRenderState(D3DRS_AMBIENT, 0x00123456));
    EXPECT_EQ(0x00123456ul, light.Get_AmbientColor());
    ASSERT_EQ(D3D_OK, pDev->SetRenderState(D3DRS_LIGHTING, TRUE));
    EXPECT_TRUE(light.Get_Lighting());
    // Read as truth values: whatever is not FALSE is on.
    ASSERT_EQ(D3D_OK, pDev->SetRenderState(D3DRS_LIGHTING, 2));
    // A getter that compared with TRUE would answer false here, because 2 is not equal to TRUE.
    EXPECT_TRUE(light.Get_Lighting());
    // The low byte of 0x100 is zero, so a getter that narrowed the DWORD to a byte before testing
    // it would answer false.
    ASSERT_EQ(D3D_OK, pDev->SetRenderState(D3DRS_SPECULARENABLE, 0x100));
    EXPECT_TRUE(light.Get_Specular());
    ExpectNoReports();
}

// Covers two ways of getting no answer: the device refuses the read, or there is no device at all.
TEST_F(LightStatesTest, GettersAnswerZeroWhenTheDeviceHandsNothingBack)
{
    qD3DLight light;
    // Lighting, ambient colour and specular are made nonzero first. A zero read later then has to
    // come from the missing answer and not from the device's real state.
    ASSERT_TRUE(light.Enable_Lighting());
    ASSERT_TRUE(light.Set_AmbientColor(0xFFFFFFFF));
    ASSERT_TRUE(light.Enable_Specular());
    // A pure device refuses GetRenderState; the getters answer 0 / false, not stale memory.
    platctl::FailCall("IDirect3DDevice8::GetRenderState", D3DERR_INVALIDCALL, 1, 0);
    EXPECT_FALSE(light.Get_Lighting());
    EXPECT_EQ(0ul, light.Get_AmbientColor());
    EXPECT_FALSE(light.Get_Specular());
    EXPECT_EQ(0ul, light.Get_Shading());
    // Lifted before the second half, so that the zeros below are owed to the null pointer and not
    // to a refusal still in force.
    platctl::ClearFailures();

    // The light was created while a device existed. Clearing the global is enough to leave it
    // without one, because the getters go through pDev on each call.
    pDev = nullptr;
    EXPECT_FALSE(light.Get_Lighting());
    EXPECT_EQ(0ul, light.Get_AmbientColor());
    ExpectNoReports(); // the getters never report
}

using LightStatesPureTest = restest::PureDeviceTest;

// The same expectation as with the injected failures, but on a device that itself refuses reads.
// The setters must still succeed, as a pure device accepts SetRenderState.
TEST_F(LightStatesPureTest, GettersOfAPureDeviceAnswerZero)
{
    qD3DLight light;
    EXPECT_TRUE(light.Enable_Lighting());
    EXPECT_TRUE(light.Set_AmbientColor(0xFFFFFFFF));
    EXPECT_TRUE(light.Enable_Specular());
    EXPECT_TRUE(light.Set_Shading_Flat());
    DWORD value = 0;
    // Guards the test's premise: if this device did answer reads, the checks below would be
    // testing the wrong thing. Lighting was just switched on, so a working read would also give a
    // different answer.
    ASSERT_TRUE(FAILED(pDev->GetRenderState(D3DRS_LIGHTING, &value))) << "not a pure device";
    EXPECT_FALSE(light.Get_Lighting());
    EXPECT_EQ(0ul, light.Get_AmbientColor());
    EXPECT_FALSE(light.Get_Specular());
    EXPECT_EQ(0ul, light.Get_Shading());
    ExpectNoReports();
}

// A missing device is answered with false but without a report, unlike a refused call, which does
// report.
TEST_F(LightStatesTest, SetterWithoutADeviceAnswersFalse)
{
    qD3DLight light;
    pDev = nullptr;
    for (const SetterCase& c : SetterCases())
        EXPECT_FALSE(c.set(light)) << c.name;
    // pD3D is still set here, so this failure comes from the missing pDev.
    EXPECT_FALSE(light.Fog_Set(D3DFOG_LINEAR, 0.5f, 1.0f, 2.0f, 1, 2, 3, 4, true));
    // Now the other way round: the device is back and the Direct3D object is gone. Fog_Set needs
    // both, pD3D for the caps query and pDev for the states, and one missing pointer is enough for
    // false.
    pD3D = nullptr;
    pDev = dev;
    EXPECT_FALSE(light.Fog_Set(D3DFOG_LINEAR, 0.5f, 1.0f, 2.0f, 1, 2, 3, 4, true));
    ExpectNoReports();
}

// ---- Fog_Set ----------------------------------------------------------------------------

const D3DRENDERSTATETYPE kFogStates[] = {D3DRS_FOGDENSITY, D3DRS_FOGCOLOR, D3DRS_FOGTABLEMODE,
                                         D3DRS_FOGSTART,   D3DRS_FOGEND,   D3DRS_FOGENABLE};

TEST_F(LightStatesTest, FogSetSendsSixStatesWithTheComposedColour)
{
    struct Case
    {
        unsigned char r, g, b, a;
        DWORD         colour;
    };
    // The arguments arrive as r, g, b, a but the colour is laid out as alpha, red, green, blue
    // from the top byte down. 0x12, 0x34, 0x56, 0x78 therefore becomes 0x78123456; the
    // single-channel rows catch swapped bytes one at a time.
    const Case cases[] = {
        {255, 0, 0, 0, 0x00FF0000},
        {0, 0, 0, 255, 0xFF000000},
        {0x12, 0x34, 0x56, 0x78, 0x78123456},
        {0, 0, 255, 0, 0x000000FF},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.colour);
        qD3DLight light;
        EXPECT_TRUE(light.Fog_Set(D3DFOG_LINEAR, 0.25f, 10.0f, 500.0f, c.r, c.g, c.b, c.a, true));
        EXPECT_EQ(Bits(0.25f), DeviceState(D3DRS_FOGDENSITY));
        EXPECT_EQ(c.colour, DeviceState(D3DRS_FOGCOLOR));
        EXPECT_EQ(DWORD(D3DFOG_LINEAR), DeviceState(D3DRS_FOGTABLEMODE));
        EXPECT_EQ(Bits(10.0f), DeviceState(D3DRS_FOGSTART));
        EXPECT_EQ(Bits(500.0f), DeviceState(D3DRS_FOGEND));
        EXPECT_EQ(DWORD(TRUE), DeviceState(D3DRS_FOGENABLE));
    }
    qD3DLight light;
    // The loop above left fog enabled, so reading FALSE afterwards proves that the last argument
    // is sent even when it switches fog off.
    EXPECT_TRUE(light.Fog_Set(D3DFOG_EXP, 0.5f, 1.0f, 2.0f, 1, 2, 3, 4, false));
    EXPECT_EQ(DWORD(FALSE), DeviceState(D3DRS_FOGENABLE));
    // Range fog and vertex fog stay as the device has them.
    EXPECT_EQ(DWORD(FALSE), DeviceState(D3DRS_RANGEFOGENABLE));
    EXPECT_EQ(DWORD(D3DFOG_NONE), DeviceState(D3DRS_FOGVERTEXMODE));
    ExpectNoReports();
}

// Reading states back cannot show the order of calls, so this test checks the recorded call trace
// instead.
TEST_F(LightStatesTest, FogSetAsksAdapterZerosHardwareDeviceThenSetsTheStatesInOrder)
{
    platctl::SetD3DTrace(true);
    // Empties the record right before the call under test, so that trace[0] is the first call
    // Fog_Set makes.
    platctl::ClearD3DTrace();
    qD3DLight light;
    ASSERT_TRUE(light.Fog_Set(D3DFOG_EXP2, 0.75f, 3.0f, 30.0f, 0x30, 0x20, 0x10, 0x40, true));
    const std::vector<platctl::D3DCallRecord> trace = platctl::D3DTrace();
    // Builds the argument text in the trace's form, with the value in decimal: the colour
    // 0x40302010 is expected as "D3DRS_FOGCOLOR, 1076895760".
    auto                                      state = [](const char* name, DWORD value)
    { return std::string(name) + ", " + std::to_string(value); };
    const std::vector<std::string> expected = {
        state("D3DRS_FOGDENSITY", Bits(0.75f)),   state("D3DRS_FOGCOLOR", 0x40302010),
        state("D3DRS_FOGTABLEMODE", D3DFOG_EXP2), state("D3DRS_FOGSTART", Bits(3.0f)),
        state("D3DRS_FOGEND", Bits(30.0f)),       state("D3DRS_FOGENABLE", 1),
    };
    // One caps query plus six states makes seven records. The exact count rules out further traced
    // calls, and the assertion stops the test before the loop could index past the end.
    ASSERT_EQ(1 + expected.size(), trace.size());
    EXPECT_EQ("IDirect3D8::GetDeviceCaps", trace[0].method);
    // find must return 0, so the text has to begin with these two arguments; what follows them is
    // not compared.
    EXPECT_EQ(0u, trace[0].args.find("0, 1, ")) << trace[0].args; // adapter 0, the HAL
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ("IDirect3DDevice8::SetRenderState", trace[1 + i].method);
        EXPECT_EQ(expected[i], trace[1 + i].args);
    }
    ExpectNoReports();
}

TEST_F(LightStatesTest, FogSetStopsAtTheFirstRefusedState)
{
    const char* texts[] = {
        "qD3DLight::Fog_Set -> SetRenderState FogDensity failed\n",
        "qD3DLight::Fog_Set -> SetRenderState FogColor failed\n",
        "qD3DLight::Fog_Set -> SetRenderState FogTableMode failed\n",
        "qD3DLight::Fog_Set -> SetRenderState FogStart failed\n",
        "qD3DLight::Fog_Set -> SetRenderState FogEnd failed\n",
        "qD3DLight::Fog_Set -> SetRenderState FogEnable failed\n",
    };
    // Index i means the same state in texts, sent and kFogStates, in the order in which Fog_Set
    // sends them. The three lists must be changed together.
    const DWORD         sent[] = {Bits(0.75f), 0x40302010,  DWORD(D3DFOG_EXP2),
                                  Bits(3.0f),  Bits(30.0f), TRUE};
    std::vector<Report> reports;
    for (int refused = 0; refused < 6; ++refused)
    {
        SCOPED_TRACE(refused);
        DWORD before[6];
        for (int i = 0; i < 6; ++i)
        {
            // Values that differ from what Fog_Set sends.
            ASSERT_EQ(D3D_OK, pDev->SetRenderState(kFogStates[i], sent[i] ^ 0x1));
            // Kept for the check below, where states from the refused one onwards must still hold
            // this value. TRUE becomes 0 and the colour becomes 0x40302011.
            before[i] = sent[i] ^ 0x1;
        }
        qD3DLight light;
        // The last argument picks which call fails, counted from 1 and from this point on, so it
        // must come after the six preparing writes. With refused at 2 the third call fails:
        // density and colour are already written, while table mode, start, end and enable keep
        // their old values.
        platctl::FailCall("IDirect3DDevice8::SetRenderState", D3DERR_INVALIDCALL, refused + 1);
        const int calls = Calls("SetRenderState");
        EXPECT_FALSE(light.Fog_Set(D3DFOG_EXP2, 0.75f, 3.0f, 30.0f, 0x30, 0x20, 0x10, 0x40, true));
        // The refused call is counted too, hence the extra one; a larger number would mean that
        // Fog_Set went on after the failure.
        EXPECT_EQ(calls + refused + 1, Calls("SetRenderState"));
        // Nothing is rolled back: the states before the refused one keep the new values.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(i < refused ? sent[i] : before[i], DeviceState(kFogStates[i])) << i;
        reports.push_back({"D3DERR_INVALIDCALL", texts[refused]});
        platctl::ClearFailures();
    }
    ExpectReports(reports);
}

// The caps query comes before the first state, so its failure must leave the device untouched and
// be reported under its own text.
TEST_F(LightStatesTest, FogSetRefusedCapsReportAndSetNothing)
{
    ASSERT_EQ(D3D_OK, pDev->SetRenderState(D3DRS_FOGDENSITY, 0x1234));
    qD3DLight light;
    platctl::FailCall("IDirect3D8::GetDeviceCaps", D3DERR_INVALIDCALL);
    // Taken after the preparing write, so equality means that Fog_Set sent no state at all.
    const int calls = Calls("SetRenderState");
    EXPECT_FALSE(light.Fog_Set(D3DFOG_LINEAR, 0.5f, 1.0f, 2.0f, 1, 2, 3, 4, true));
    EXPECT_EQ(calls, Calls("SetRenderState"));
    EXPECT_EQ(0x1234u, DeviceState(D3DRS_FOGDENSITY));
    ExpectReports({{"D3DERR_INVALIDCALL", "qD3DLight::Fog_Set -> GetDeviceCaps failed\n"}});
}

} // namespace

// The range-fog test asks adapter 0's hardware device, whatever pDev was made on.
TEST_F(LightStatesTest, FogSetNeedsRangeFogOnTheDefaultAdaptersHardwareDevice)
{
    // Copies the virtual adapter and sets or clears the range-fog bit on its devices: the first
    // flag for the HAL entry, the second for any other type. The bit is cleared explicitly because
    // the copy may already carry it.
    auto adapterWith = [](bool halRangeFog, bool refRangeFog)
    {
        platctl::D3DAdapterDesc a = platctl::D3DVirtualAdapter();
        for (platctl::D3DDeviceTypeDesc& d : a.devices)
        {
            const bool on = d.type == D3DDEVTYPE_HAL ? halRangeFog : refRangeFog;
            if (on)
                d.caps.RasterCaps |= D3DPRASTERCAPS_FOGRANGE;
            else
                d.caps.RasterCaps &= ~DWORD(D3DPRASTERCAPS_FOGRANGE);
        }
        return a;
    };
    struct Case
    {
        const char*                          name;
        std::vector<platctl::D3DAdapterDesc> adapters;
        bool                                 result;
    };
    const Case cases[] = {
        {"hardware device with range fog", {adapterWith(true, false)}, true},
        {"only the reference device has it", {adapterWith(false, true)}, false},
        {"only the second adapter has it",
         {adapterWith(false, false), adapterWith(true, true)},
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        platctl::SetD3DAdapters(c.adapters);
        // Created after the adapter list is replaced, so that this object is the one asked about
        // the new adapters.
        IDirect3D8* object = Direct3DCreate8(D3D_SDK_VERSION);
        ASSERT_NE(nullptr, object);
        pD3D = object; // pDev stays the fixture's device

        // 0x77 differs from all six values sent below, so a state that still reads 0x77 was not
        // written.
        for (D3DRENDERSTATETYPE s : kFogStates)
            ASSERT_EQ(D3D_OK, pDev->SetRenderState(s, 0x77));
        qD3DLight light;
        EXPECT_EQ(c.result,
                  light.Fog_Set(D3DFOG_LINEAR, 0.5f, 1.0f, 2.0f, 255, 255, 255, 255, true));
        // One comparison serves both outcomes: with range fog all six states must have changed,
        // without it all six must still read 0x77.
        for (D3DRENDERSTATETYPE s : kFogStates)
            EXPECT_EQ(c.result, DeviceState(s) != 0x77) << s;

        // The fixture's object goes back into the global before the temporary one is released, so
        // pD3D does not point to a released object.
        pD3D = d3d;
        object->Release();
    }
    ExpectNoReports(); // a missing range fog is no error worth a box, in either library
}
