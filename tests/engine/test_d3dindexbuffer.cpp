// qD3DIndexBuffer on the platform device: capacity and used counts by index format, the bytes
// that reach the buffer with the caller's arguments, range checks before any lock, the index
// source, the failure texts, and a buffer shared by copies that is released exactly once.
#include "qrestest.h"

#include "d3d/qd3dindexbuffer.h"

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

using IndexBufferTest = restest::EngineDeviceTest;

// What GetNumIndices answers while the wrapper has no counts: before any Init, after an Init that
// failed and after Shutdown.
const unsigned int UNSET = 0xFFFFFFFFu;

// Byte i is seed + i * 5, cut to 8 bits: seed 11 gives 11, 16, 21 and so on. Because 5 is odd,
// values repeat only after 256 bytes, so bytes copied to a wrong offset show up in a compare. A
// length of 0 gives an empty vector, whose data() may be null.
std::vector<unsigned char> Pattern(size_t n, unsigned char seed)
{
    std::vector<unsigned char> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = (unsigned char)(seed + i * 5);
    return v;
}

// The device's index source, or null; base receives its base vertex index.
IDirect3DIndexBuffer8* DeviceIndices(UINT* base = nullptr)
{
    IDirect3DIndexBuffer8* ib = nullptr;
    UINT                   b = 0;
    EXPECT_EQ(D3D_OK, pDev->GetIndices(&ib, &b));
    if (base)
        *base = b;
    // GetIndices adds a reference to the buffer it returns. Giving it back at once keeps the
    // object counts of the tests right, but leaves the caller a borrowed pointer, good only while
    // the wrapper or the device still holds the buffer.
    if (ib)
        ib->Release();
    return ib;
}

// The wrapper's bytes, read through the index source it sets.
std::vector<unsigned char> Contents(qD3DIndexBuffer& buffer)
{
    EXPECT_TRUE(buffer.SetIndices(0));
    IDirect3DIndexBuffer8*     ib = DeviceIndices();
    std::vector<unsigned char> out;
    // An empty result makes the caller's size check fail instead of reading through a null buffer.
    if (!ib)
        return out;
    D3DINDEXBUFFER_DESC desc;
    EXPECT_EQ(D3D_OK, ib->GetDesc(&desc));
    BYTE* p = nullptr;
    // A size of 0 locks the whole buffer, whatever its length.
    EXPECT_EQ(D3D_OK, ib->Lock(0, 0, &p, D3DLOCK_READONLY));
    // The bytes are copied out before Unlock, because p is valid only during the lock.
    out.assign(p, p + desc.Size);
    ib->Unlock();
    // The device holds a reference to its index source. Clearing it leaves the wrapper's own hold
    // as it was, but also drops a source that the test had set before.
    EXPECT_EQ(D3D_OK, pDev->SetIndices(nullptr, 0));
    return out;
}

// The free count is 0 here, not UNSET, so it alone can't tell a new buffer from a full one.
// Shutdown with nothing to release still answers true.
TEST_F(IndexBufferTest, NewBufferAnswersTheUnsetValues)
{
    qD3DIndexBuffer buffer;
    EXPECT_EQ(UNSET, buffer.GetNumIndices());
    EXPECT_EQ(0u, buffer.GetNumFreeVertices());
    EXPECT_TRUE(buffer.Shutdown());
}

// Capacity is the length divided by the index size, and the used count is the initial bytes
// divided by it, both rounded down: 1200 bytes hold 600 indices of 16 bits or 300 of 32 bits, and
// 600 bytes fill half of either.
TEST_F(IndexBufferTest, InitCountsIndicesByFormat)
{
    struct Case
    {
        const char*  name;
        unsigned int length;
        D3DFORMAT    format;
        unsigned int bytes;
        bool         withData;
        unsigned int capacity, used;
        // Lock calls expected from Init: one if there are bytes to copy and a source for them,
        // otherwise none.
        int          locks;
    };
    // The used count follows the byte argument, not the copy: 12 bytes without data count as 12 /
    // 4 = 3 indices although nothing is locked. With 6 bytes of 32-bit indices, 6 / 4 leaves 1
    // whole index.
    const Case cases[] = {
        {"16-bit, half filled", 1200, D3DFMT_INDEX16, 600, true, 600, 300, 1},
        {"32-bit, half filled", 1200, D3DFMT_INDEX32, 600, true, 300, 150, 1},
        {"no initial bytes", 64, D3DFMT_INDEX16, 0, true, 32, 0, 0},
        {"bytes without data count but copy nothing", 64, D3DFMT_INDEX32, 12, false, 16, 3, 0},
        {"a partial index is not counted", 64, D3DFMT_INDEX32, 6, true, 16, 1, 1},
        {"the whole buffer", 12, D3DFMT_INDEX16, 12, true, 6, 6, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> bytes = Pattern(c.bytes, 11);
        unsigned char*             src = bytes.data();
        // The platform's call count runs on from case to case, so only the difference is compared.
        // It must be taken before Contents, which locks the buffer too.
        const int                  locks = platctl::D3DCallCount("IDirect3DIndexBuffer8::Lock");
        qD3DIndexBuffer            buffer;
        ASSERT_TRUE(buffer.Init(c.length, D3DUSAGE_WRITEONLY, c.format, D3DPOOL_MANAGED, c.bytes,
                                c.withData ? &src : nullptr, 0));
        EXPECT_EQ(c.locks, platctl::D3DCallCount("IDirect3DIndexBuffer8::Lock") - locks);
        EXPECT_EQ(c.capacity, buffer.GetNumIndices());
        // The used count is checked through the free count, which is capacity minus used.
        EXPECT_EQ(c.capacity - c.used, buffer.GetNumFreeVertices());

        ASSERT_TRUE(buffer.SetIndices(0));
        IDirect3DIndexBuffer8* ib = DeviceIndices();
        ASSERT_NE(nullptr, ib);
        D3DINDEXBUFFER_DESC desc;
        ASSERT_EQ(D3D_OK, ib->GetDesc(&desc));
        EXPECT_EQ(c.length, desc.Size);
        EXPECT_EQ(c.format, desc.Format);
        EXPECT_EQ(DWORD(D3DUSAGE_WRITEONLY), desc.Usage);
        EXPECT_EQ(D3DPOOL_MANAGED, desc.Pool);

        const std::vector<unsigned char> got = Contents(buffer);
        ASSERT_EQ(size_t(c.length), got.size());
        // Only the bytes handed to Init are compared; the test expects nothing of the rest of the
        // buffer.
        if (c.withData && c.bytes > 0)
        {
            EXPECT_EQ(0, std::memcmp(bytes.data(), got.data(), c.bytes));
        }
    }
    ExpectNoReports();
}

// Creation, locks and unlocks in their order, with the caller's length, usage, format, pool,
// ranges and lock flags unchanged.
TEST_F(IndexBufferTest, InitAndCopyPassTheirArgumentsThrough)
{
    std::vector<unsigned char> bytes = Pattern(600, 4);
    unsigned char*             src = bytes.data();
    qD3DIndexBuffer            buffer;
    platctl::SetD3DTrace(true);
    // Clearing drops records from before this point, since the trace is compared call for call
    // with the expected list.
    platctl::ClearD3DTrace();
    ASSERT_TRUE(buffer.Init(1200, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, D3DFMT_INDEX32,
                            D3DPOOL_DEFAULT, 600, &src, D3DLOCK_DISCARD));
    ASSERT_TRUE(buffer.CopyIndices(600, 8, &src, D3DLOCK_NOOVERWRITE));
    platctl::SetD3DTrace(false);

    struct Call
    {
        const char* method;
        // Only the two ends are compared, because the data pointer printed between them differs
        // from run to run.
        std::string start, end; // of the printed arguments
    };
    // Usage 0x208 is D3DUSAGE_DYNAMIC (0x200) with D3DUSAGE_WRITEONLY (0x8), 102 is D3DFMT_INDEX32
    // and pool 0 is D3DPOOL_DEFAULT. The lock flags are D3DLOCK_DISCARD (0x2000) for Init and
    // D3DLOCK_NOOVERWRITE (0x1000) for the copy.
    const Call expected[] = {
        {"IDirect3DDevice8::CreateIndexBuffer", "1200, 0x208, 102, 0, ", ""},
        {"IDirect3DIndexBuffer8::Lock", "0, 600, ", ", 0x2000"},
        {"IDirect3DIndexBuffer8::Unlock", "", ""},
        {"IDirect3DIndexBuffer8::Lock", "600, 8, ", ", 0x1000"},
        {"IDirect3DIndexBuffer8::Unlock", "", ""},
    };
    const std::vector<platctl::D3DCallRecord> trace = platctl::D3DTrace();
    // This has to stop the test on a mismatch, as the loop indexes expected by the trace's length.
    ASSERT_EQ(std::size(expected), trace.size());
    for (size_t i = 0; i < trace.size(); ++i)
    {
        SCOPED_TRACE(expected[i].method);
        EXPECT_EQ(expected[i].method, trace[i].method);
        const std::string& args = trace[i].args;
        EXPECT_EQ(0u, args.find(expected[i].start)) << args;
        // Without this check a shorter argument text would wrap the subtraction below, and substr
        // would throw.
        ASSERT_GE(args.size(), expected[i].end.size());
        EXPECT_EQ(expected[i].end, args.substr(args.size() - expected[i].end.size())) << args;
    }
    // 1200 / 4 = 300 indices of capacity, less 600 / 4 = 150 from Init and 8 / 4 = 2 from the
    // copy, leaves 148.
    EXPECT_EQ(300u - 150u - 2u, buffer.GetNumFreeVertices());
    ExpectNoReports();
}

// CopyIndices takes no format, so its count rests on the one given to Init. The used count is a
// running sum of the copies, not the highest offset written: in 48 bytes, two 6-byte copies to
// offset 8 leave 24 - 6 = 18 free 16-bit indices, or 12 - 2 = 10 of 32 bits.
TEST_F(IndexBufferTest, CopyIndicesCountsWholeIndicesOfTheStoredFormat)
{
    struct Case
    {
        D3DFORMAT    format;
        unsigned int counted; // for 6 bytes
    };
    const Case cases[] = {{D3DFMT_INDEX16, 3}, {D3DFMT_INDEX32, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        qD3DIndexBuffer buffer;
        ASSERT_TRUE(buffer.Init(48, 0, c.format, D3DPOOL_MANAGED, 0, nullptr, 0));
        const unsigned int         capacity = buffer.GetNumIndices();
        std::vector<unsigned char> bytes = Pattern(6, 40);
        unsigned char*             src = bytes.data();
        EXPECT_TRUE(buffer.CopyIndices(8, 6, &src, 0));
        EXPECT_EQ(capacity - c.counted, buffer.GetNumFreeVertices());
        EXPECT_TRUE(buffer.CopyIndices(8, 6, &src, 0)); // the same range counts again
        EXPECT_EQ(capacity - 2 * c.counted, buffer.GetNumFreeVertices());
        const std::vector<unsigned char> got = Contents(buffer);
        ASSERT_EQ(48u, got.size());
        EXPECT_EQ(0, std::memcmp(bytes.data(), got.data() + 8, 6));
    }
    ExpectNoReports();
}

TEST_F(IndexBufferTest, RangesBeyondTheBufferAreRefusedBeforeAnyLock)
{
    std::vector<unsigned char> bytes = Pattern(256, 1);
    unsigned char*             src = bytes.data();
    {
        const int       creates = Calls("CreateIndexBuffer");
        qD3DIndexBuffer buffer;
        // 42 initial bytes don't fit into 40.
        EXPECT_FALSE(buffer.Init(40, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, 42, &src, 0));
        // A source that is given but points to null is refused when there are bytes to copy,
        // unlike a null source argument, which Init accepts as "no data".
        unsigned char* none = nullptr;
        EXPECT_FALSE(buffer.Init(40, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, 2, &none, 0));
        // Both refusals come before the device is asked for a buffer, so there is nothing to
        // release.
        EXPECT_EQ(creates, Calls("CreateIndexBuffer"));
        EXPECT_EQ(UNSET, buffer.GetNumIndices());
        const int locks = platctl::D3DCallCount("IDirect3DIndexBuffer8::Lock");
        EXPECT_FALSE(buffer.CopyIndices(0, 2, &src, 0)); // no buffer
        EXPECT_EQ(locks, platctl::D3DCallCount("IDirect3DIndexBuffer8::Lock"));
    }

    struct CopyCase
    {
        unsigned int offset, bytes;
        bool         result;
    };
    // The end may touch the length: 38 + 2 = 40 fits, 39 + 2 = 41 doesn't. The last case wraps in
    // 32 bits, 0xFFFFFFFE + 4 = 2, so a check of the plain sum would let it through. An empty copy
    // inside the buffer succeeds and still locks. The used count sets no limit: the first copy
    // already counts all 20 indices, yet 38 + 2 is accepted.
    const CopyCase copies[] = {
        {0, 40, true},  {38, 2, true}, {39, 2, false},          {40, 1, false},
        {0, 41, false}, {20, 0, true}, {0xFFFFFFFEu, 4, false},
    };
    qD3DIndexBuffer buffer;
    ASSERT_TRUE(buffer.Init(40, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, 0, nullptr, 0));
    for (const CopyCase& c : copies)
    {
        SCOPED_TRACE(testing::Message() << c.offset << " + " << c.bytes);
        const int locks = platctl::D3DCallCount("IDirect3DIndexBuffer8::Lock");
        EXPECT_EQ(c.result, buffer.CopyIndices(c.offset, c.bytes, &src, 0));
        EXPECT_EQ(locks + (c.result ? 1 : 0), platctl::D3DCallCount("IDirect3DIndexBuffer8::Lock"));
    }
    // CopyIndices needs a source, where Init may go without one. Refused arguments answer false
    // without a report.
    EXPECT_FALSE(buffer.CopyIndices(0, 2, nullptr, 0));
    ExpectNoReports();
}

TEST_F(IndexBufferTest, SetIndicesMakesItTheIndexSource)
{
    qD3DIndexBuffer buffer;
    ASSERT_TRUE(buffer.Init(24, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, 0, nullptr, 0));
    EXPECT_TRUE(buffer.SetIndices(17));
    UINT base = 0;
    EXPECT_NE(nullptr, DeviceIndices(&base));
    EXPECT_EQ(17u, base);

    // Shutdown makes no device call: the device keeps its index source and its reference.
    IDirect3DIndexBuffer8* held = DeviceIndices();
    const int              calls = Calls("SetIndices");
    EXPECT_TRUE(buffer.Shutdown());
    EXPECT_EQ(calls, Calls("SetIndices"));
    EXPECT_EQ(held, DeviceIndices());
    EXPECT_EQ(UNSET, buffer.GetNumIndices());
    // The device's reference is the last one after Shutdown, so this call lets the buffer go.
    ASSERT_EQ(D3D_OK, pDev->SetIndices(nullptr, 0));
    ExpectNoReports();
}

TEST_F(IndexBufferTest, EveryFailedCallAnswersFalseWithItsText)
{
    struct Case
    {
        const char*                                            method;
        // Which call of the method fails. Init makes the first Lock and Unlock, so the ones in
        // CopyIndices are the second.
        int                                                    nth;
        const char*                                            text;
        std::function<bool(qD3DIndexBuffer&, unsigned char**)> op;
        // Whether the wrapper still holds a device buffer after the failure. Once
        // CreateIndexBuffer has succeeded, a later failure doesn't release it; Shutdown does.
        bool                                                   heldAfter;
    };
    auto init = [](qD3DIndexBuffer& b, unsigned char** d)
    { return b.Init(40, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, 8, d, 0); };
    // Init has to succeed first; if it failed, the && would skip CopyIndices and the reported text
    // would be Init's.
    auto copy = [init](qD3DIndexBuffer& b, unsigned char** d)
    { return init(b, d) && b.CopyIndices(8, 8, d, 0); };
    const Case cases[] = {
        {"IDirect3DDevice8::CreateIndexBuffer", 1,
         "qD3DIndexBuffer::Init -> CreateIndexBuffer failed\n", init, false},
        {"IDirect3DIndexBuffer8::Lock", 1, "qD3DIndexBuffer::Init -> Lock failed\n", init, true},
        {"IDirect3DIndexBuffer8::Unlock", 1, "qD3DIndexBuffer::Init -> Unlock failed\n", init,
         true},
        {"IDirect3DIndexBuffer8::Lock", 2, "qD3DIndexBuffer::CopyIndices -> Lock failed\n", copy,
         true},
        {"IDirect3DIndexBuffer8::Unlock", 2, "qD3DIndexBuffer::CopyIndices -> Unlock failed\n",
         copy, true},
        {"IDirect3DDevice8::SetIndices", 1, "qD3DIndexBuffer::SetIndices failed\n",
         [init](qD3DIndexBuffer& b, unsigned char** d) { return init(b, d) && b.SetIndices(0); },
         true},
    };
    // Reports gather over the cases and are compared once at the end, one for each failed call.
    std::vector<Report> reports;
    const int           live = platctl::LiveD3DObjects();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::vector<unsigned char> bytes = Pattern(8, 3);
        unsigned char*             src = bytes.data();
        qD3DIndexBuffer            buffer;
        platctl::FailCall(c.method, D3DERR_INVALIDCALL, c.nth);
        EXPECT_FALSE(c.op(buffer, &src));
        reports.push_back({"D3DERR_INVALIDCALL", c.text});
        EXPECT_EQ(live + (c.heldAfter ? 1 : 0), platctl::LiveD3DObjects());
        // Cleared before Shutdown, so that no failure set here reaches the next case.
        platctl::ClearFailures();
        EXPECT_TRUE(buffer.Shutdown());
        EXPECT_EQ(live, platctl::LiveD3DObjects());
    }
    ExpectReports(reports);
}

// Counts change only when the lock succeeds. The failed Init leaves UNSET, and the same wrapper
// can then be initialised again: 40 / 2 = 20 indices less 8 / 2 = 4 leaves 16 free, which the
// failed copy doesn't touch.
TEST_F(IndexBufferTest, RefusedInitAndCopyKeepTheCounts)
{
    std::vector<unsigned char> bytes = Pattern(8, 3);
    unsigned char*             src = bytes.data();
    qD3DIndexBuffer            buffer;
    platctl::FailCall("IDirect3DIndexBuffer8::Lock", D3DERR_INVALIDCALL);
    EXPECT_FALSE(buffer.Init(40, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, 8, &src, 0));
    EXPECT_EQ(UNSET, buffer.GetNumIndices());
    ASSERT_TRUE(buffer.Init(40, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, 8, &src, 0));
    EXPECT_EQ(16u, buffer.GetNumFreeVertices());
    platctl::FailCall("IDirect3DIndexBuffer8::Lock", D3DERR_INVALIDCALL);
    EXPECT_FALSE(buffer.CopyIndices(0, 8, &src, 0));
    EXPECT_EQ(16u, buffer.GetNumFreeVertices());
    ExpectReports({{"D3DERR_INVALIDCALL", "qD3DIndexBuffer::Init -> Lock failed\n"},
                   {"D3DERR_INVALIDCALL", "qD3DIndexBuffer::CopyIndices -> Lock failed\n"}});
}

TEST_F(IndexBufferTest, EachBufferIsReleasedExactlyOnce)
{
    const int live = platctl::LiveD3DObjects();
    {
        qD3DIndexBuffer buffer;
        ASSERT_TRUE(buffer.Init(48, 0, D3DFMT_INDEX32, D3DPOOL_MANAGED, 0, nullptr, 0));
        ASSERT_TRUE(buffer.Init(48, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, 0, nullptr, 0));
        EXPECT_EQ(live + 1, platctl::LiveD3DObjects()); // the first buffer went
        EXPECT_EQ(24u, buffer.GetNumIndices());

        // Copying and assigning share the device buffer instead of making another. The assignment
        // also releases the buffer that assigned held, so one live object remains for three
        // wrappers.
        qD3DIndexBuffer copy(buffer);
        qD3DIndexBuffer assigned;
        ASSERT_TRUE(assigned.Init(8, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, 0, nullptr, 0));
        assigned = buffer;
        EXPECT_EQ(live + 1, platctl::LiveD3DObjects());

        EXPECT_TRUE(buffer.Shutdown());
        // A second Shutdown must not give up a share again, or the buffer would go while copy and
        // assigned still use it.
        EXPECT_TRUE(buffer.Shutdown());
        EXPECT_EQ(UNSET, buffer.GetNumIndices());
        EXPECT_EQ(live + 1, platctl::LiveD3DObjects());
        std::vector<unsigned char> bytes = Pattern(4, 3);
        unsigned char*             src = bytes.data();
        // The copy keeps its own counts and a usable buffer after the wrapper it came from was
        // shut down.
        EXPECT_TRUE(copy.CopyIndices(0, 4, &src, 0));
        EXPECT_EQ(22u, copy.GetNumFreeVertices()); // 16-bit: 4 bytes are 2 indices
        EXPECT_TRUE(copy.Shutdown());
        // The wrapper named assigned is now the last holder. It gets no Shutdown: its destructor
        // releases the buffer at the end of the block.
        EXPECT_EQ(live + 1, platctl::LiveD3DObjects());
    }
    EXPECT_EQ(live, platctl::LiveD3DObjects());

    ExpectNoReports();
}

TEST_F(IndexBufferTest, WithoutADeviceEveryDeviceCallAnswersFalse)
{
    qD3DIndexBuffer buffer;
    // The wrapper works through the global pDev at the time of each call, so clearing it is enough
    // to take the device away. The fixture's dev keeps the pointer for putting it back.
    pDev = nullptr;
    EXPECT_FALSE(buffer.Init(48, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, 0, nullptr, 0));
    EXPECT_FALSE(buffer.SetIndices(0));
    pDev = dev;
    ASSERT_TRUE(buffer.Init(48, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, 0, nullptr, 0));
    pDev = nullptr;
    // Holding a buffer doesn't help: SetIndices still needs the device, and answers false without
    // a report.
    EXPECT_FALSE(buffer.SetIndices(0));
    pDev = dev;
    ExpectNoReports();
}

} // namespace
