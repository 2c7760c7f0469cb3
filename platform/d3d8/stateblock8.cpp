// State blocks of IDirect3DDevice8: recording between BeginStateBlock and EndStateBlock (the
// calls are kept in the block, the device state stays as it was), the predefined blocks of
// CreateStateBlock, Capture (re-reads exactly the block's states), Apply and Delete. Tokens are
// never reused, so a deleted token, or one from before a Reset, stays invalid.
#include "device8.h"

#include <cstring>

namespace qp
{
namespace d3d
{

// ---- Binding references -------------------------------------------------------------------------

void BindTexture(StateValues& values, DWORD stage, IDirect3DBaseTexture8* texture)
{
    // The new reference is taken and the slot rewritten before the old one is dropped.
    // ReleaseBindingRef may destroy the old object, and by then nothing in values points to it.
    IDirect3DBaseTexture8* old = values.textures[stage];
    if (old == texture)
        return;
    AddBindingRef(texture);
    values.textures[stage] = texture;
    ReleaseBindingRef(old);
}

// The stride is stored before the early return, so setting the same buffer again with another
// stride still takes effect. With buffer B bound at stride 24, a call with B and 32 leaves 32 in
// the slot and moves no reference count.
void BindStream(StateValues& values, DWORD stream, IDirect3DVertexBuffer8* buffer, UINT stride)
{
    IDirect3DVertexBuffer8* old = values.streams[stream].buffer;
    values.streams[stream].stride = stride;
    if (old == buffer)
        return;
    AddBindingRef(buffer);
    values.streams[stream].buffer = buffer;
    ReleaseBindingRef(old);
}

void BindIndices(StateValues& values, IDirect3DIndexBuffer8* indices, UINT baseVertex)
{
    IDirect3DIndexBuffer8* old = values.indices;
    // Written ahead of the comparison, as the stride is in BindStream: the same index buffer may
    // come back with a different base vertex.
    values.baseVertexIndex = baseVertex;
    if (old == indices)
        return;
    AddBindingRef(indices);
    values.indices = indices;
    ReleaseBindingRef(old);
}

// Goes through the Bind functions with null, so each reference is dropped once and the slots end
// up null. A second call finds nothing bound and releases nothing.
void ReleaseBindings(StateValues& values)
{
    for (DWORD stage = 0; stage < kMaxStages; ++stage)
        BindTexture(values, stage, nullptr);
    for (DWORD stream = 0; stream < kMaxStreams; ++stream)
        BindStream(values, stream, nullptr, 0);
    BindIndices(values, nullptr, 0);
}

StateBlock::StateBlock() {}

StateBlock::~StateBlock()
{
    // The values keep plain pointers backed by binding references, so they must be given back
    // here. Erasing a block from m_stateBlocks is then enough to let go of its textures and
    // buffers.
    ReleaseBindings(values);
}

// ---- Copying states between the device and a block ----------------------------------------------

namespace
{
// Copies the masked states other than lights from one set of values to the other (device to
// block for Capture, block to device for Apply); bound objects change their binding references.
void CopyMasked(const StateMask& mask, const StateValues& from, StateValues& into)
{
    // An entry whose mask bit is clear is left as it was in the target, here and in the blocks
    // below.
    for (DWORD i = 0; i < kRenderStateCount; ++i)
        if (mask.renderStates.test(i))
            into.renderStates[i] = from.renderStates[i];
    for (DWORD stage = 0; stage < kMaxStages; ++stage)
    {
        if (mask.stageStates[stage].none())
            continue;
        for (DWORD t = 0; t < kStageStateCount; ++t)
            if (mask.stageStates[stage].test(t))
                into.stageStates[stage][t] = from.stageStates[stage][t];
    }
    // Bound objects are never assigned directly: BindTexture, BindStream and BindIndices give the
    // target a reference of its own. A block therefore keeps its texture alive after the device
    // has bound another one.
    for (DWORD stage = 0; stage < kMaxStages; ++stage)
        if (mask.textures.test(stage))
            BindTexture(into, stage, from.textures[stage]);
    if (mask.transforms.any())
        for (DWORD i = 0; i < kTransformCount; ++i)
            if (mask.transforms.test(i))
                into.transforms[i] = from.transforms[i];
    if (mask.viewport)
        into.viewport = from.viewport;
    if (mask.material)
        into.material = from.material;
    for (DWORD i = 0; i < kMaxClipPlanes; ++i)
        if (mask.clipPlanes.test(i))
            std::memcpy(into.clipPlanes[i], from.clipPlanes[i], sizeof into.clipPlanes[i]);
    if (mask.vertexShader)
        into.vertexShader = from.vertexShader;
    if (mask.pixelShader)
        into.pixelShader = from.pixelShader;
    for (DWORD s = 0; s < kMaxStreams; ++s)
        if (mask.streams.test(s))
            BindStream(into, s, from.streams[s].buffer, from.streams[s].stride);
    // One mask flag covers both the index buffer and its base vertex, so they always travel
    // together.
    if (mask.indices)
        BindIndices(into, from.indices, from.baseVertexIndex);
    for (DWORD i = 0; i < kVertexShaderConstants; ++i)
        if (mask.vsConstants.test(i))
            std::memcpy(into.vsConstants[i], from.vsConstants[i], sizeof into.vsConstants[i]);
    for (DWORD i = 0; i < kPixelShaderConstants; ++i)
        if (mask.psConstants.test(i))
            std::memcpy(into.psConstants[i], from.psConstants[i], sizeof into.psConstants[i]);
}
} // namespace

// Lights differ by direction: Capture skips a light the device does not have, Apply creates it.
void Device::CaptureValues(const StateMask& mask, StateValues& into) const
{
    CopyMasked(mask, m_state, into);
    // With allLights the block's whole map is replaced, so a light it held that the device lacks
    // disappears. With a list, only the listed lights are visited and the others stay.
    if (mask.allLights)
        into.lights = m_state.lights;
    else
        for (const auto& entry : mask.lights)
        {
            auto current = m_state.lights.find(entry.first);
            if (current == m_state.lights.end())
                continue; // the device has no such light: the block keeps what it had
            // Adds the slot when the block has none yet. The mask value holds bits: a light listed
            // with kLightEnable alone gets its enabled flag refreshed and keeps the parameters the
            // slot already had.
            LightSlot& slot = into.lights[entry.first];
            if (entry.second & kLightParams)
                slot.light = current->second.light;
            if (entry.second & kLightEnable)
                slot.enabled = current->second.enabled;
        }
}

void Device::ApplyValues(const StateMask& mask, const StateValues& from)
{
    CopyMasked(mask, from, m_state);
    // The parameters go in before the enable flag, so a light that is applied whole is already
    // stored when EnableLight runs.
    auto applyLight = [this](DWORD index, const LightSlot& slot, int what)
    {
        if (what & kLightParams)
            StoreLight(m_state, index, slot.light);
        if (what & kLightEnable)
            EnableLight(m_state, index, slot.enabled);
    };
    // This walks the lights of the block, not those of the device. If the block holds lights 0 and
    // 1 and the device also has light 7, the loop never visits 7.
    if (mask.allLights)
        for (const auto& entry : from.lights)
            applyLight(entry.first, entry.second, kLightParams | kLightEnable);
    else
        for (const auto& entry : mask.lights)
        {
            // A light can be in the mask without having a slot in the values; it is then passed
            // over.
            auto slot = from.lights.find(entry.first);
            if (slot != from.lights.end())
                applyLight(entry.first, slot->second, entry.second);
        }
    m_lightsDirty = true;
}

void Device::DeleteAllStateBlocks()
{
    // Each block's destructor releases its bindings. m_nextToken is not wound back, so a token
    // given out earlier cannot match a later block. A recording still open is not in this map and
    // is unaffected.
    m_stateBlocks.clear();
}

// ---- IDirect3DDevice8 ---------------------------------------------------------------------------

HRESULT Device::BeginStateBlock()
{
    static const char* const method = "IDirect3DDevice8::BeginStateBlock";
    HRESULT                  hr = Injected(method);
    if (!hr && m_recording)
        hr = D3DERR_INVALIDCALL; // no nesting
    // A non-null m_recording is itself the sign that recording is on; there is no separate flag.
    if (!hr)
        m_recording.reset(new StateBlock);
    return Answer(method, hr, "%s", "");
}

HRESULT Device::EndStateBlock(DWORD* pToken)
{
    static const char* const method = "IDirect3DDevice8::EndStateBlock";
    HRESULT                  hr = Injected(method);
    // A null pToken is refused before the block is moved, so the recording stays open and
    // EndStateBlock can be called again.
    if (!hr && (!m_recording || !pToken))
        hr = D3DERR_INVALIDCALL;
    if (!hr)
    {
        const DWORD token = m_nextToken++;
        // Moving the pointer out leaves m_recording null, which ends the recording.
        m_stateBlocks[token] = std::move(m_recording);
        *pToken = token;
    }
    // *pToken is read only after success, because on the failing paths the pointer may be null.
    return Answer(method, hr, "%p -> %lu", static_cast<void*>(pToken),
                  static_cast<unsigned long>(!hr ? *pToken : 0));
}

HRESULT Device::ApplyStateBlock(DWORD Token)
{
    static const char* const method = "IDirect3DDevice8::ApplyStateBlock";
    HRESULT                  hr = Injected(method);
    auto                     it = m_stateBlocks.find(Token);
    // A block cannot be applied, captured, deleted or created while another is being recorded. The
    // lookup above changes nothing, and its result is used only once this test has passed.
    if (!hr && (m_recording || it == m_stateBlocks.end()))
        hr = D3DERR_INVALIDCALL;
    // The block is only read, so it can be applied any number of times with the same result.
    if (!hr)
        ApplyValues(it->second->mask, it->second->values);
    return Answer(method, hr, "%lu", static_cast<unsigned long>(Token));
}

HRESULT Device::CaptureStateBlock(DWORD Token)
{
    static const char* const method = "IDirect3DDevice8::CaptureStateBlock";
    HRESULT                  hr = Injected(method);
    auto                     it = m_stateBlocks.find(Token);
    if (!hr && (m_recording || it == m_stateBlocks.end()))
        hr = D3DERR_INVALIDCALL;
    if (!hr)
        CaptureValues(it->second->mask, it->second->values);
    return Answer(method, hr, "%lu", static_cast<unsigned long>(Token));
}

HRESULT Device::DeleteStateBlock(DWORD Token)
{
    static const char* const method = "IDirect3DDevice8::DeleteStateBlock";
    HRESULT                  hr = Injected(method);
    auto                     it = m_stateBlocks.find(Token);
    if (!hr && (m_recording || it == m_stateBlocks.end()))
        hr = D3DERR_INVALIDCALL;
    // Erasing destroys the block and drops its binding references, which may destroy a resource
    // that nothing else holds.
    if (!hr)
        m_stateBlocks.erase(it);
    return Answer(method, hr, "%lu", static_cast<unsigned long>(Token));
}

HRESULT Device::CreateStateBlock(D3DSTATEBLOCKTYPE Type, DWORD* pToken)
{
    static const char* const method = "IDirect3DDevice8::CreateStateBlock";
    HRESULT                  hr = Injected(method);
    if (!hr && (m_recording || !pToken ||
                (Type != D3DSBT_ALL && Type != D3DSBT_PIXELSTATE && Type != D3DSBT_VERTEXSTATE)))
        hr = D3DERR_INVALIDCALL;
    if (!hr)
    {
        std::unique_ptr<StateBlock> block(new StateBlock);
        // The mask must be filled before the capture, since CaptureValues copies only what the
        // mask selects.
        FillPredefinedMask(Type, block->mask);
        CaptureValues(block->mask, block->values);
        // Shares its counter with EndStateBlock, so recorded and predefined blocks never get the
        // same token.
        const DWORD token = m_nextToken++;
        m_stateBlocks[token] = std::move(block);
        *pToken = token;
    }
    return Answer(method, hr, "%d, %p -> %lu", int(Type), static_cast<void*>(pToken),
                  static_cast<unsigned long>(!hr ? *pToken : 0));
}

} // namespace d3d
} // namespace qp
