// qD3DVertexBuffer on the platform device: the counts it keeps, the bytes that reach the
// buffer, the range checks made before any lock, stream binding, the vertex shader, the
// failure texts, and a buffer shared by copies that is released exactly once.
#include "qrestest.h"

#include "d3d/qd3dvertexbuffer.h"

#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace
{

using restest::ExpectNoReports;
using restest::ExpectReports;
using restest::Report;

using VertexBufferTest = restest::EngineDeviceTest;

// This is what -1 becomes in an unsigned int. The getters answer it before a successful Init and
// again after Shutdown, so a test can tell an unset wrapper from one that holds zero vertices.
const unsigned int UNSET = 0xFFFFFFFFu;
// The size is 12 bytes of position, 4 of colour and 8 for one pair of texture coordinates. The
// flags add up to 0x142, which is the value the call trace below prints.
const DWORD        kFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1; // 24 bytes

// Each byte is 7 higher than the one before, modulo 256, so seed 3 gives 3, 10, 17 and so on. As 7
// is odd, the values repeat only after 256 bytes, so a copy that lands a few bytes off does not
// compare equal.
std::vector<unsigned char> Pattern(size_t n, unsigned char seed)
{
    std::vector<unsigned char> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = (unsigned char)(seed + i * 7);
    return v;
}

// The buffer that a stream holds on the device, or null.
IDirect3DVertexBuffer8* StreamBuffer(UINT stream, UINT* stride = nullptr)
{
    // Both outputs start out empty, so a failed call yields a null buffer and a stride of 0
    // instead of leftovers.
    IDirect3DVertexBuffer8* vb = nullptr;
    UINT                    s = 0;
    // GetStreamSource takes a reference on behalf of the caller. If it were not given back below,
    // the buffer would outlive its owners and the live object counts in the later tests would be
    // wrong. The pointer returned is therefore only borrowed.
    EXPECT_EQ(D3D_OK, pDev->GetStreamSource(stream, &vb, &s));
    if (stride)
        *stride = s;
    if (vb)
        vb->Release(); // the wrapper or the device keeps it alive
    return vb;
}

// The wrapper's bytes, read through the stream it binds.
std::vector<unsigned char> Contents(qD3DVertexBuffer& buffer)
{
    // The wrapper remembers one stream, the last it was bound to. Calling this while another
    // binding is active makes it forget that one, so callers unbind first.
    EXPECT_TRUE(buffer.BindStream(15));
    IDirect3DVertexBuffer8*    vb = StreamBuffer(15);
    std::vector<unsigned char> out;
    if (!vb)
        return out;
    D3DVERTEXBUFFER_DESC desc;
    EXPECT_EQ(D3D_OK, vb->GetDesc(&desc));
    BYTE* p = nullptr;
    // Offset 0 with size 0 locks the whole buffer. This lock goes into the same call counter as
    // the wrapper's own, so tests that count locks must read the counter before they call this
    // helper.
    EXPECT_EQ(D3D_OK, vb->Lock(0, 0, &p, D3DLOCK_READONLY));
    out.assign(p, p + desc.Size);
    vb->Unlock();
    EXPECT_TRUE(buffer.UnbindStream());
    return out;
}

// An unset wrapper has no free vertices although its vertex count reads as the largest unsigned
// value, so FreeVertices cannot be taken as a plain difference here. Shutdown succeeds with
// nothing to release, however often it is called.
TEST_F(VertexBufferTest, NewBufferAnswersTheUnsetValues)
{
    qD3DVertexBuffer buffer;
    EXPECT_EQ(UNSET, buffer.GetNumVertices());
    EXPECT_EQ(UNSET, buffer.GetVertexSize());
    EXPECT_EQ(UNSET, (unsigned int)buffer.GetFVF());
    EXPECT_EQ(0u, buffer.FreeVertices());
    EXPECT_TRUE(buffer.Shutdown());
    EXPECT_TRUE(buffer.Shutdown());
}

TEST_F(VertexBufferTest, InitCreatesFillsAndCountsWholeVertices)
{
    // The expected vertex count is bytes divided by size, rounded down: 50 bytes of 24-byte
    // vertices give 2. A lock is expected only when there are both bytes and a source, while the
    // count depends on the bytes alone.
    struct Case
    {
        const char*  name;
        unsigned int size, count, bytes;
        bool         withData;
        unsigned int used; // whole vertices counted
        int          locks;
    };
    const Case cases[] = {
        {"240 bytes of 24-byte vertices", 24, 100, 240, true, 10, 1},
        {"no initial bytes", 24, 100, 0, true, 0, 0},
        {"bytes without data count but copy nothing", 24, 100, 240, false, 10, 0},
        {"a partial vertex is not counted", 24, 100, 50, true, 2, 1},
        {"the whole buffer", 12, 5, 60, true, 5, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> bytes = Pattern(c.bytes, 3);
        unsigned char*             src = bytes.data();
        // The counter runs on across cases and tests, so just the difference from this starting
        // value means anything.
        const int                  locks = platctl::D3DCallCount("IDirect3DVertexBuffer8::Lock");
        qD3DVertexBuffer           buffer;
        // Init takes the address of the source pointer, not the pointer itself. A null address
        // means that no data is supplied, which is allowed even with a byte count above 0.
        ASSERT_TRUE(buffer.Init(c.size, c.count, D3DUSAGE_WRITEONLY, kFVF, D3DPOOL_MANAGED, c.bytes,
                                c.withData ? &src : nullptr, 0));
        EXPECT_EQ(c.locks, platctl::D3DCallCount("IDirect3DVertexBuffer8::Lock") - locks);
        EXPECT_EQ(c.count, buffer.GetNumVertices());
        EXPECT_EQ(c.size, buffer.GetVertexSize());
        EXPECT_EQ(kFVF, buffer.GetFVF());
        // With 240 bytes of 24-byte vertices, 10 of the 100 are used and 90 stay free.
        EXPECT_EQ(c.count - c.used, buffer.FreeVertices());
        EXPECT_EQ(c.size * c.count, buffer.GetBufferSize());

        // The device buffer is reached through a stream binding, which also shows that the stride
        // passed on is the vertex size. The binding is undone before Contents binds stream 15,
        // because a later UnbindStream would no longer reach stream 0.
        ASSERT_TRUE(buffer.BindStream(0));
        UINT                    stride = 0;
        IDirect3DVertexBuffer8* vb = StreamBuffer(0, &stride);
        ASSERT_NE(nullptr, vb);
        EXPECT_EQ(c.size, stride);
        D3DVERTEXBUFFER_DESC desc;
        ASSERT_EQ(D3D_OK, vb->GetDesc(&desc));
        EXPECT_EQ(c.size * c.count, desc.Size);
        EXPECT_EQ(kFVF, desc.FVF);
        EXPECT_EQ(DWORD(D3DUSAGE_WRITEONLY), desc.Usage);
        EXPECT_EQ(D3DPOOL_MANAGED, desc.Pool);
        ASSERT_TRUE(buffer.UnbindStream());

        const std::vector<unsigned char> got = Contents(buffer);
        ASSERT_EQ(size_t(c.size * c.count), got.size());
        // Without copied data the buffer's contents are unspecified, so only its size is checked
        // in those cases.
        if (c.withData && c.bytes > 0)
        {
            EXPECT_EQ(0, std::memcmp(bytes.data(), got.data(), c.bytes));
        }
    }
    ExpectNoReports();
}

// Creation, locks and unlocks in their order, with the caller's length, usage, format, pool,
// ranges and lock flags unchanged.
TEST_F(VertexBufferTest, InitAndCopyPassTheirArgumentsThrough)
{
    // The source holds 96 bytes because the second copy reads that many from its start; Init uses
    // the first 48 of them.
    std::vector<unsigned char> bytes = Pattern(96, 4);
    unsigned char*             src = bytes.data();
    qD3DVertexBuffer           buffer;
    // Tracing starts after the wrapper is built and stops before the checks, so the record holds
    // just the calls that Init and CopyVertices make.
    platctl::SetD3DTrace(true);
    platctl::ClearD3DTrace();
    // Direct3D does not allow dynamic usage in the managed pool, and the discard and no-overwrite
    // lock flags are meant for dynamic buffers. That is why this test uses the default pool,
    // unlike the others.
    ASSERT_TRUE(buffer.Init(24, 10, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, kFVF, D3DPOOL_DEFAULT,
                            48, &src, D3DLOCK_DISCARD));
    ASSERT_TRUE(buffer.CopyVertices(72, 96, &src, D3DLOCK_NOOVERWRITE));
    platctl::SetD3DTrace(false);

    struct Call
    {
        const char* method;
        std::string start, end; // of the printed arguments
    };
    // The length is 24 * 10 = 240, the usage 0x208 is write-only (0x8) plus dynamic (0x200), and
    // the default pool prints as 0. In the locks, 0x2000 is discard and 0x1000 is no-overwrite.
    // Pointer arguments change from run to run, so only the text before and after them is
    // compared.
    const Call expected[] = {
        {"IDirect3DDevice8::CreateVertexBuffer", "240, 0x208, 0x142, 0, ", ""},
        {"IDirect3DVertexBuffer8::Lock", "0, 48, ", ", 0x2000"},
        {"IDirect3DVertexBuffer8::Unlock", "", ""},
        {"IDirect3DVertexBuffer8::Lock", "72, 96, ", ", 0x1000"},
        {"IDirect3DVertexBuffer8::Unlock", "", ""},
    };
    const std::vector<platctl::D3DCallRecord> trace = platctl::D3DTrace();
    ASSERT_EQ(std::size(expected), trace.size());
    for (size_t i = 0; i < trace.size(); ++i)
    {
        SCOPED_TRACE(expected[i].method);
        EXPECT_EQ(expected[i].method, trace[i].method);
        const std::string& args = trace[i].args;
        EXPECT_EQ(0u, args.find(expected[i].start)) << args;
        // The sizes are unsigned: if the arguments were shorter than the expected ending, the
        // subtraction below would wrap and substr would throw.
        ASSERT_GE(args.size(), expected[i].end.size());
        EXPECT_EQ(expected[i].end, args.substr(args.size() - expected[i].end.size())) << args;
    }
    ExpectNoReports();
}

// The number of free vertices is the capacity less a running total of whole vertices copied, not a
// record of which slots are filled. After the second copy it says 6, although just two slots have
// been written.
TEST_F(VertexBufferTest, CopyVerticesWritesAtTheOffsetAndCountsEveryCopy)
{
    qD3DVertexBuffer buffer;
    ASSERT_TRUE(buffer.Init(24, 10, 0, kFVF, D3DPOOL_MANAGED, 0, nullptr, 0));
    std::vector<unsigned char> a = Pattern(48, 100);
    unsigned char*             pa = a.data();
    // Offsets and lengths are in bytes: 72 is the start of vertex 3, and 48 bytes are two
    // vertices, so 10 - 2 = 8 remain.
    EXPECT_TRUE(buffer.CopyVertices(72, 48, &pa, 0));
    EXPECT_EQ(8u, buffer.FreeVertices());
    EXPECT_TRUE(buffer.CopyVertices(72, 48, &pa, 0)); // the same range counts again
    EXPECT_EQ(6u, buffer.FreeVertices());
    // All 30 bytes must arrive, but they count as one vertex, which takes the free count from 6 to
    // 5. The range ends well before byte 72, so both patterns can be checked afterwards.
    std::vector<unsigned char> b = Pattern(30, 200);
    unsigned char*             pb = b.data();
    EXPECT_TRUE(buffer.CopyVertices(0, 30, &pb, D3DLOCK_NOSYSLOCK)); // one whole vertex
    EXPECT_EQ(5u, buffer.FreeVertices());

    const std::vector<unsigned char> got = Contents(buffer);
    ASSERT_EQ(240u, got.size());
    EXPECT_EQ(0, std::memcmp(b.data(), got.data(), 30));
    EXPECT_EQ(0, std::memcmp(a.data(), got.data() + 72, 48));
    ExpectNoReports();
}

TEST_F(VertexBufferTest, RangesBeyondTheBufferAreRefusedBeforeAnyLock)
{
    // The source is larger than any copy accepted below, which is at most 240 bytes, so accepted
    // copies never read past its end.
    std::vector<unsigned char> bytes = Pattern(512, 1);
    unsigned char*             src = bytes.data();
    struct Case
    {
        const char*                            name;
        std::function<bool(qD3DVertexBuffer&)> op;
        bool                                   result;
    };
    // Each Init case must fail before a buffer is created. The length case multiplies to
    // 0x100010000, which would wrap to 0x10000 in 32 bits and pass as a small buffer if the
    // product were not checked.
    const Case cases[] = {
        {"init with more bytes than the buffer",
         [&](qD3DVertexBuffer& b)
         { return b.Init(24, 10, 0, kFVF, D3DPOOL_MANAGED, 241, &src, 0); },
         false},
        {"init with a vertex size of 0",
         [&](qD3DVertexBuffer& b) { return b.Init(0, 10, 0, kFVF, D3DPOOL_MANAGED, 0, &src, 0); },
         false},
        {"init whose length does not fit 32 bits",
         [&](qD3DVertexBuffer& b)
         { return b.Init(0x10000, 0x10001, 0, kFVF, D3DPOOL_MANAGED, 0, nullptr, 0); },
         false},
        {"init with data that points nowhere",
         [&](qD3DVertexBuffer& b)
         {
             // The address given to Init is valid but the pointer stored there is null. That is
             // refused, whereas a null address is accepted as having no data.
             unsigned char* none = nullptr;
             return b.Init(24, 10, 0, kFVF, D3DPOOL_MANAGED, 24, &none, 0);
         },
         false},
        {"copy without a buffer",
         [&](qD3DVertexBuffer& b) { return b.CopyVertices(0, 24, &src, 0); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int        creates = Calls("CreateVertexBuffer");
        const int        locks = platctl::D3DCallCount("IDirect3DVertexBuffer8::Lock");
        qD3DVertexBuffer buffer;
        EXPECT_EQ(c.result, c.op(buffer));
        EXPECT_EQ(creates, Calls("CreateVertexBuffer"));
        EXPECT_EQ(locks, platctl::D3DCallCount("IDirect3DVertexBuffer8::Lock"));
        EXPECT_EQ(UNSET, buffer.GetNumVertices());
    }

    struct CopyCase
    {
        unsigned int offset, bytes;
        bool         result;
    };
    // The buffer holds 240 bytes, so 216 + 24 just fits and 217 + 24 = 241 does not. In the last
    // two cases the 32-bit sums wrap to 0x10 and 8, so a check that simply added offset and length
    // would let them through. A copy of 0 bytes succeeds and still locks once, and offset 100
    // shows that offsets need not fall on a vertex.
    const CopyCase copies[] = {
        {0, 240, true},  {216, 24, true}, {217, 24, false},           {240, 1, false},
        {0, 241, false}, {100, 0, true},  {0xFFFFFFF0u, 0x20, false}, {0x10, 0xFFFFFFF8u, false},
    };
    qD3DVertexBuffer buffer;
    ASSERT_TRUE(buffer.Init(24, 10, 0, kFVF, D3DPOOL_MANAGED, 0, nullptr, 0));
    for (const CopyCase& c : copies)
    {
        SCOPED_TRACE(testing::Message() << c.offset << " + " << c.bytes);
        const int locks = platctl::D3DCallCount("IDirect3DVertexBuffer8::Lock");
        EXPECT_EQ(c.result, buffer.CopyVertices(c.offset, c.bytes, &src, 0));
        EXPECT_EQ(locks + (c.result ? 1 : 0),
                  platctl::D3DCallCount("IDirect3DVertexBuffer8::Lock"));
    }
    // CopyVertices is stricter than Init: it refuses a null address as well as an address that
    // holds a null pointer.
    unsigned char* none = nullptr;
    EXPECT_FALSE(buffer.CopyVertices(0, 24, &none, 0));
    EXPECT_FALSE(buffer.CopyVertices(0, 24, nullptr, 0));
    ExpectNoReports();
}

TEST_F(VertexBufferTest, StreamBindingFollowsTheBoundStream)
{
    qD3DVertexBuffer buffer;
    ASSERT_TRUE(buffer.Init(24, 4, 0, kFVF, D3DPOOL_MANAGED, 0, nullptr, 0));
    // An unbound wrapper must succeed without touching the device, since the stream may belong to
    // another buffer. The call count shows this, which the result alone would not.
    int calls = Calls("SetStreamSource");
    EXPECT_TRUE(buffer.UnbindStream()); // not bound: nothing to do
    EXPECT_EQ(calls, Calls("SetStreamSource"));

    ASSERT_TRUE(buffer.BindStream(1));
    IDirect3DVertexBuffer8* held = StreamBuffer(1);
    EXPECT_NE(nullptr, held);
    // Binding to another stream leaves the first binding on the device.
    ASSERT_TRUE(buffer.BindStream(2));
    EXPECT_EQ(held, StreamBuffer(1));
    EXPECT_EQ(held, StreamBuffer(2));

    EXPECT_TRUE(buffer.UnbindStream()); // the last bound stream
    EXPECT_EQ(nullptr, StreamBuffer(2));
    EXPECT_EQ(held, StreamBuffer(1));
    // Stream 1 still holds the buffer here, yet a second UnbindStream does not fall back to it,
    // because the wrapper keeps no list of earlier bindings.
    calls = Calls("SetStreamSource");
    EXPECT_TRUE(buffer.UnbindStream());
    EXPECT_EQ(calls, Calls("SetStreamSource"));

    // The wrapper no longer knows about stream 1, so the test clears it directly. Otherwise the
    // device would keep its reference to the buffer beyond this test.
    ASSERT_EQ(D3D_OK, pDev->SetStreamSource(1, nullptr, 0));
    ExpectNoReports();
}

TEST_F(VertexBufferTest, ShutdownUnsetsEverythingAndLeavesTheDeviceAlone)
{
    qD3DVertexBuffer buffer;
    // The 24 bytes without data count one vertex as used, so 3 of 4 are free before Shutdown. The
    // 0 expected afterwards is therefore a real change.
    ASSERT_TRUE(buffer.Init(24, 4, 0, kFVF, D3DPOOL_MANAGED, 24, nullptr, 0));
    ASSERT_TRUE(buffer.BindStream(4));
    IDirect3DVertexBuffer8* held = StreamBuffer(4);
    ASSERT_NE(nullptr, held);
    // Shutdown gives up the wrapper's own reference and forgets the stream, but does not clear it.
    // The device's reference keeps the buffer alive, so the held pointer can still be compared
    // below.
    const int calls = Calls("SetStreamSource");
    EXPECT_TRUE(buffer.Shutdown());
    EXPECT_EQ(calls, Calls("SetStreamSource"));
    EXPECT_EQ(held, StreamBuffer(4)) << "the device keeps the binding that was not undone";
    EXPECT_EQ(UNSET, buffer.GetNumVertices());
    EXPECT_EQ(UNSET, buffer.GetVertexSize());
    EXPECT_EQ(UNSET, (unsigned int)buffer.GetFVF());
    EXPECT_EQ(0u, buffer.FreeVertices());
    EXPECT_TRUE(buffer.UnbindStream()); // no stream recorded any more: no call
    EXPECT_EQ(calls, Calls("SetStreamSource"));
    ASSERT_EQ(D3D_OK, pDev->SetStreamSource(4, nullptr, 0)); // drops the device's reference
    ExpectNoReports();
}

TEST_F(VertexBufferTest, SetShaderSendsTheVertexFormat)
{
    qD3DVertexBuffer buffer;
    ASSERT_TRUE(buffer.Init(24, 4, 0, kFVF, D3DPOOL_MANAGED, 0, nullptr, 0));
    // A different format is set first, so the check cannot pass on a value left over from before.
    // In Direct3D 8 a fixed vertex format is selected through SetVertexShader.
    ASSERT_EQ(D3D_OK, pDev->SetVertexShader(D3DFVF_XYZ));
    EXPECT_TRUE(buffer.SetShader());
    DWORD shader = 0;
    ASSERT_EQ(D3D_OK, pDev->GetVertexShader(&shader));
    EXPECT_EQ(kFVF, shader);
    ExpectNoReports();
}

TEST_F(VertexBufferTest, SetShaderBeforeInitHandsTheUnsetFormatToTheDevice)
{
    platctl::SetD3DTrace(true);
    platctl::ClearD3DTrace();
    qD3DVertexBuffer                    buffer;
    // SetShader has no check of its own for an unset wrapper: exactly one device call is expected,
    // carrying the all-ones format.
    const bool                          ok = buffer.SetShader();
    std::vector<platctl::D3DCallRecord> trace = platctl::D3DTrace();
    ASSERT_EQ(1u, trace.size());
    EXPECT_EQ("IDirect3DDevice8::SetVertexShader", trace[0].method);
    EXPECT_NE(std::string::npos, trace[0].args.find("ffffffff")) << trace[0].args;
    // Whether the device takes it is its own answer; a refusal is reported like any other.
    EXPECT_EQ(!FAILED(trace[0].result), ok);
    if (ok)
        ExpectNoReports();
    else
        ExpectReports(
            {{restest::CodeName(trace[0].result), "qD3DVertexBuffer::SetShader failed\n"}});
}

TEST_F(VertexBufferTest, EveryFailedCallAnswersFalseWithItsText)
{
    // The failing call is counted from the moment it is armed, on a wrapper that has done nothing
    // yet. Init with data already uses the first Lock and Unlock, so a failure inside CopyVertices
    // needs the second. Likewise BindStream makes the first SetStreamSource call and UnbindStream
    // the second.
    struct Case
    {
        const char* method;
        int         nth;
        const char* text;
        // Runs the operation that fails on a fresh wrapper; answers its result.
        std::function<bool(qD3DVertexBuffer&, unsigned char**)> op;
        bool heldAfter; // the wrapper still holds a buffer
    };
    // The 48 bytes of data make Init go through creation, Lock and Unlock, so each of the three
    // can be made to fail.
    auto init = [](qD3DVertexBuffer& b, unsigned char** d)
    { return b.Init(24, 10, 0, kFVF, D3DPOOL_MANAGED, 48, d, 0); };
    // Init runs first and the second step only if it succeeded. If the wrong step failed, the
    // result would still be false, but the reported text would differ. Both callables are captured
    // by value because the returned one outlives this call.
    auto initThen = [init](std::function<bool(qD3DVertexBuffer&, unsigned char**)> then)
    {
        return [init, then](qD3DVertexBuffer& b, unsigned char** d)
        { return init(b, d) && then(b, d); };
    };
    // Only a failed creation leaves the wrapper empty. When Lock or Unlock fails inside Init, the
    // answer is false but the new buffer stays with the wrapper until Shutdown or a later Init.
    const Case cases[] = {
        {"IDirect3DDevice8::CreateVertexBuffer", 1,
         "qD3DVertexBuffer::Init -> CreateVertexBuffer failed\n", init, false},
        {"IDirect3DVertexBuffer8::Lock", 1, "qD3DVertexBuffer::Init -> Lock failed\n", init, true},
        {"IDirect3DVertexBuffer8::Unlock", 1, "qD3DVertexBuffer::Init -> Unlock failed\n", init,
         true},
        {"IDirect3DVertexBuffer8::Lock", 2, "qD3DVertexBuffer::CopyVertices -> Lock failed\n",
         initThen([](qD3DVertexBuffer& b, unsigned char** d)
                  { return b.CopyVertices(24, 48, d, 0); }),
         true},
        {"IDirect3DVertexBuffer8::Unlock", 2, "qD3DVertexBuffer::CopyVertices -> Unlock failed\n",
         initThen([](qD3DVertexBuffer& b, unsigned char** d)
                  { return b.CopyVertices(24, 48, d, 0); }),
         true},
        {"IDirect3DDevice8::SetVertexShader", 1, "qD3DVertexBuffer::SetShader failed\n",
         initThen([](qD3DVertexBuffer& b, unsigned char**) { return b.SetShader(); }), true},
        {"IDirect3DDevice8::SetStreamSource", 1, "qD3DVertexBuffer::BindStream failed\n",
         initThen([](qD3DVertexBuffer& b, unsigned char**) { return b.BindStream(3); }), true},
        {"IDirect3DDevice8::SetStreamSource", 2, "qD3DVertexBuffer::UnbindStream failed\n",
         initThen([](qD3DVertexBuffer& b, unsigned char**)
                  { return b.BindStream(3) && b.UnbindStream(); }),
         true},
    };
    std::vector<Report> reports;
    // Live objects are compared with this starting value, since the device may already own others.
    const int           live = platctl::LiveD3DObjects();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::vector<unsigned char> bytes = Pattern(48, 9);
        unsigned char*             src = bytes.data();
        {
            qD3DVertexBuffer buffer;
            platctl::FailCall(c.method, D3DERR_INVALIDCALL, c.nth);
            EXPECT_FALSE(c.op(buffer, &src));
            reports.push_back({"D3DERR_INVALIDCALL", c.text});
            EXPECT_EQ(live + (c.heldAfter ? 1 : 0), platctl::LiveD3DObjects());
            // The failures must be cleared before the cleanup that follows, which itself calls
            // SetStreamSource. In the failed UnbindStream case stream 3 still refers to the
            // buffer, and Shutdown alone would not bring the live count back.
            platctl::ClearFailures();
            ASSERT_EQ(D3D_OK, pDev->SetStreamSource(3, nullptr, 0)); // the device's reference
            EXPECT_TRUE(buffer.Shutdown());
            EXPECT_EQ(live, platctl::LiveD3DObjects());
        }
    }
    ExpectReports(reports);
}

TEST_F(VertexBufferTest, RefusedInitKeepsTheCountsAndRefusedBindingsKeepTheStream)
{
    std::vector<unsigned char> bytes = Pattern(48, 9);
    unsigned char*             src = bytes.data();
    qD3DVertexBuffer           buffer;
    // Without a count the failure hits the next such call, and only that one: the second Init
    // below succeeds without any reset.
    platctl::FailCall("IDirect3DVertexBuffer8::Lock", D3DERR_INVALIDCALL);
    EXPECT_FALSE(buffer.Init(24, 10, 0, kFVF, D3DPOOL_MANAGED, 48, &src, 0));
    // The wrapper holds a created buffer at this point, but its counts are stored only once the
    // filling has succeeded.
    EXPECT_EQ(UNSET, buffer.GetNumVertices());
    EXPECT_EQ(UNSET, buffer.GetVertexSize());
    EXPECT_EQ(0u, buffer.FreeVertices());

    ASSERT_TRUE(buffer.Init(24, 10, 0, kFVF, D3DPOOL_MANAGED, 48, &src, 0));
    EXPECT_EQ(8u, buffer.FreeVertices());
    // The lock succeeds and the failure comes at the very end of the copy, so this shows that the
    // vertices are counted after Unlock, not before.
    platctl::FailCall("IDirect3DVertexBuffer8::Unlock", D3DERR_INVALIDCALL);
    EXPECT_FALSE(buffer.CopyVertices(0, 48, &src, 0));
    EXPECT_EQ(8u, buffer.FreeVertices()); // a failed copy counts nothing

    platctl::FailCall("IDirect3DDevice8::SetStreamSource", D3DERR_INVALIDCALL);
    EXPECT_FALSE(buffer.BindStream(3));
    int calls = Calls("SetStreamSource");
    EXPECT_TRUE(buffer.UnbindStream()); // the refused binding left nothing bound
    EXPECT_EQ(calls, Calls("SetStreamSource"));

    ASSERT_TRUE(buffer.BindStream(3));
    // A failed unbind must keep the recorded stream. If it were forgotten, the retry below would
    // succeed without a call and leave the buffer bound to stream 3.
    platctl::FailCall("IDirect3DDevice8::SetStreamSource", D3DERR_INVALIDCALL);
    EXPECT_FALSE(buffer.UnbindStream());
    EXPECT_NE(nullptr, StreamBuffer(3));
    EXPECT_TRUE(buffer.UnbindStream()); // still bound, so this one unbinds stream 3
    EXPECT_EQ(nullptr, StreamBuffer(3));
    ExpectReports({{"D3DERR_INVALIDCALL", "qD3DVertexBuffer::Init -> Lock failed\n"},
                   {"D3DERR_INVALIDCALL", "qD3DVertexBuffer::CopyVertices -> Unlock failed\n"},
                   {"D3DERR_INVALIDCALL", "qD3DVertexBuffer::BindStream failed\n"},
                   {"D3DERR_INVALIDCALL", "qD3DVertexBuffer::UnbindStream failed\n"}});
}

TEST_F(VertexBufferTest, EachBufferIsReleasedExactlyOnce)
{
    // The inner block makes all wrappers go out of scope before the final count is taken.
    const int live = platctl::LiveD3DObjects();
    {
        qD3DVertexBuffer buffer;
        ASSERT_TRUE(buffer.Init(24, 10, 0, kFVF, D3DPOOL_MANAGED, 0, nullptr, 0));
        EXPECT_EQ(live + 1, platctl::LiveD3DObjects());
        // A second Init releases the first buffer.
        ASSERT_TRUE(buffer.Init(12, 5, 0, D3DFVF_XYZ, D3DPOOL_MANAGED, 0, nullptr, 0));
        EXPECT_EQ(live + 1, platctl::LiveD3DObjects());
        EXPECT_EQ(5u, buffer.GetNumVertices());

        // Copies share it, each with a reference of its own.
        qD3DVertexBuffer copy(buffer);
        qD3DVertexBuffer assigned;
        ASSERT_TRUE(assigned.Init(24, 1, 0, kFVF, D3DPOOL_MANAGED, 0, nullptr, 0));
        // One object is shared by buffer and copy, the other belongs to assigned alone.
        EXPECT_EQ(live + 2, platctl::LiveD3DObjects());
        assigned = buffer; // its own buffer goes
        EXPECT_EQ(live + 1, platctl::LiveD3DObjects());
        // A reference lost in self-assignment would not show at once, because buffer and copy
        // still hold theirs. It would show further down, where assigned is the last holder and the
        // object must still be alive.
        qD3DVertexBuffer& same = assigned;
        assigned = same; // self-assignment keeps the one reference
        EXPECT_EQ(live + 1, platctl::LiveD3DObjects());
        EXPECT_EQ(5u, assigned.GetNumVertices());

        // The object has three references here. If the second Shutdown released one again,
        // copy.Shutdown() would drop the last one and the count below would fall to the starting
        // value too early.
        EXPECT_TRUE(buffer.Shutdown());
        EXPECT_TRUE(buffer.Shutdown());
        EXPECT_EQ(live + 1, platctl::LiveD3DObjects());
        // The shared buffer comes from the second Init, whose vertices are 12 bytes, so this is
        // one whole vertex.
        std::vector<unsigned char> bytes = Pattern(12, 5);
        unsigned char*             src = bytes.data();
        EXPECT_TRUE(copy.CopyVertices(0, 12, &src, 0)); // still usable through the copy
        EXPECT_TRUE(copy.Shutdown());
        EXPECT_EQ(live + 1, platctl::LiveD3DObjects());
        EXPECT_EQ(5u, assigned.GetNumVertices());
    } // the destructors release the last reference
    EXPECT_EQ(live, platctl::LiveD3DObjects());
    ExpectNoReports();
}

TEST_F(VertexBufferTest, WithoutADeviceEveryDeviceCallAnswersFalse)
{
    qD3DVertexBuffer buffer;
    ASSERT_TRUE(buffer.Init(24, 4, 0, kFVF, D3DPOOL_MANAGED, 0, nullptr, 0));
    ASSERT_TRUE(buffer.BindStream(0));
    // The wrapper reaches the device through this global pointer, so clearing it simulates a
    // missing device while the buffer stays valid. It must be restored before StreamBuffer is
    // called, which uses the same pointer.
    pDev = nullptr;
    EXPECT_FALSE(buffer.Init(24, 4, 0, kFVF, D3DPOOL_MANAGED, 0, nullptr, 0));
    EXPECT_EQ(4u, buffer.GetNumVertices()); // the buffer held is kept
    EXPECT_FALSE(buffer.SetShader());
    EXPECT_FALSE(buffer.BindStream(1));
    // An unbound wrapper would answer true here. This one has stream 0 recorded, needs the device
    // to clear it and so fails, but keeps the record for the retry once the device is back.
    EXPECT_FALSE(buffer.UnbindStream());
    std::vector<unsigned char> bytes = Pattern(24, 5);
    unsigned char*             src = bytes.data();
    EXPECT_TRUE(buffer.CopyVertices(0, 24, &src, 0)); // the buffer itself needs no device
    pDev = dev;
    EXPECT_TRUE(buffer.UnbindStream());
    EXPECT_EQ(nullptr, StreamBuffer(0));
    // A missing device is answered with false alone; only failed Direct3D calls produce a report.
    ExpectNoReports();
}

} // namespace
