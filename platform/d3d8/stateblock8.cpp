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
    IDirect3DBaseTexture8* old = values.textures[stage];
    if (old == texture)
        return;
    AddBindingRef(texture);
    values.textures[stage] = texture;
    ReleaseBindingRef(old);
}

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
    values.baseVertexIndex = baseVertex;
    if (old == indices)
        return;
    AddBindingRef(indices);
    values.indices = indices;
    ReleaseBindingRef(old);
}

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
    ReleaseBindings(values);
}

// ---- Copying states between the device and a block ----------------------------------------------

void Device::CaptureValues(const StateMask& mask, StateValues& into) const
{
    for (DWORD i = 0; i < kRenderStateCount; ++i)
        if (mask.renderStates.test(i))
            into.renderStates[i] = m_state.renderStates[i];
    for (DWORD stage = 0; stage < kMaxStages; ++stage)
    {
        if (mask.stageStates[stage].none())
            continue;
        for (DWORD t = 0; t < kStageStateCount; ++t)
            if (mask.stageStates[stage].test(t))
                into.stageStates[stage][t] = m_state.stageStates[stage][t];
    }
    for (DWORD stage = 0; stage < kMaxStages; ++stage)
        if (mask.textures.test(stage))
            BindTexture(into, stage, m_state.textures[stage]);
    if (mask.transforms.any())
        for (DWORD i = 0; i < kTransformCount; ++i)
            if (mask.transforms.test(i))
                into.transforms[i] = m_state.transforms[i];
    if (mask.viewport)
        into.viewport = m_state.viewport;
    if (mask.material)
        into.material = m_state.material;
    for (DWORD i = 0; i < kMaxClipPlanes; ++i)
        if (mask.clipPlanes.test(i))
            std::memcpy(into.clipPlanes[i], m_state.clipPlanes[i], sizeof into.clipPlanes[i]);
    if (mask.vertexShader)
        into.vertexShader = m_state.vertexShader;
    if (mask.pixelShader)
        into.pixelShader = m_state.pixelShader;
    for (DWORD s = 0; s < kMaxStreams; ++s)
        if (mask.streams.test(s))
            BindStream(into, s, m_state.streams[s].buffer, m_state.streams[s].stride);
    if (mask.indices)
        BindIndices(into, m_state.indices, m_state.baseVertexIndex);
    for (DWORD i = 0; i < kVertexShaderConstants; ++i)
        if (mask.vsConstants.test(i))
            std::memcpy(into.vsConstants[i], m_state.vsConstants[i], sizeof into.vsConstants[i]);
    for (DWORD i = 0; i < kPixelShaderConstants; ++i)
        if (mask.psConstants.test(i))
            std::memcpy(into.psConstants[i], m_state.psConstants[i], sizeof into.psConstants[i]);

    if (mask.allLights)
        into.lights = m_state.lights;
    else
        for (const auto& entry : mask.lights)
        {
            auto current = m_state.lights.find(entry.first);
            if (current == m_state.lights.end())
                continue; // the device has no such light: the block keeps what it had
            LightSlot& slot = into.lights[entry.first];
            if (entry.second & kLightParams)
                slot.light = current->second.light;
            if (entry.second & kLightEnable)
                slot.enabled = current->second.enabled;
        }
}

void Device::ApplyValues(const StateMask& mask, const StateValues& from)
{
    for (DWORD i = 0; i < kRenderStateCount; ++i)
        if (mask.renderStates.test(i))
            m_state.renderStates[i] = from.renderStates[i];
    for (DWORD stage = 0; stage < kMaxStages; ++stage)
    {
        if (mask.stageStates[stage].none())
            continue;
        for (DWORD t = 0; t < kStageStateCount; ++t)
            if (mask.stageStates[stage].test(t))
                m_state.stageStates[stage][t] = from.stageStates[stage][t];
    }
    for (DWORD stage = 0; stage < kMaxStages; ++stage)
        if (mask.textures.test(stage))
            BindTexture(m_state, stage, from.textures[stage]);
    if (mask.transforms.any())
        for (DWORD i = 0; i < kTransformCount; ++i)
            if (mask.transforms.test(i))
                m_state.transforms[i] = from.transforms[i];
    if (mask.viewport)
        m_state.viewport = from.viewport;
    if (mask.material)
        m_state.material = from.material;
    for (DWORD i = 0; i < kMaxClipPlanes; ++i)
        if (mask.clipPlanes.test(i))
            std::memcpy(m_state.clipPlanes[i], from.clipPlanes[i], sizeof from.clipPlanes[i]);
    if (mask.vertexShader)
        m_state.vertexShader = from.vertexShader;
    if (mask.pixelShader)
        m_state.pixelShader = from.pixelShader;
    for (DWORD s = 0; s < kMaxStreams; ++s)
        if (mask.streams.test(s))
            BindStream(m_state, s, from.streams[s].buffer, from.streams[s].stride);
    if (mask.indices)
        BindIndices(m_state, from.indices, from.baseVertexIndex);
    for (DWORD i = 0; i < kVertexShaderConstants; ++i)
        if (mask.vsConstants.test(i))
            std::memcpy(m_state.vsConstants[i], from.vsConstants[i], sizeof from.vsConstants[i]);
    for (DWORD i = 0; i < kPixelShaderConstants; ++i)
        if (mask.psConstants.test(i))
            std::memcpy(m_state.psConstants[i], from.psConstants[i], sizeof from.psConstants[i]);

    auto applyLight = [this](DWORD index, const LightSlot& slot, int what)
    {
        if (what & kLightParams)
        {
            auto it = m_state.lights.find(index);
            if (it == m_state.lights.end())
                m_state.lights.emplace(index, LightSlot{slot.light, FALSE});
            else
                it->second.light = slot.light;
        }
        if (what & kLightEnable)
            EnableLight(m_state, index, slot.enabled);
    };
    if (mask.allLights)
        for (const auto& entry : from.lights)
            applyLight(entry.first, entry.second, kLightParams | kLightEnable);
    else
        for (const auto& entry : mask.lights)
        {
            auto slot = from.lights.find(entry.first);
            if (slot != from.lights.end())
                applyLight(entry.first, slot->second, entry.second);
        }
    m_lightsDirty = true;
}

void Device::DeleteAllStateBlocks()
{
    m_stateBlocks.clear();
}

// ---- IDirect3DDevice8 ---------------------------------------------------------------------------

HRESULT Device::BeginStateBlock()
{
    static const char* const method = "IDirect3DDevice8::BeginStateBlock";
    HRESULT                  hr = Injected(method);
    if (!hr && m_recording)
        hr = D3DERR_INVALIDCALL; // no nesting
    if (!hr)
        m_recording.reset(new StateBlock);
    return Answer(method, hr, "%s", "");
}

HRESULT Device::EndStateBlock(DWORD* pToken)
{
    static const char* const method = "IDirect3DDevice8::EndStateBlock";
    HRESULT                  hr = Injected(method);
    if (!hr && (!m_recording || !pToken))
        hr = D3DERR_INVALIDCALL;
    if (!hr)
    {
        const DWORD token = m_nextToken++;
        m_stateBlocks[token] = std::move(m_recording);
        *pToken = token;
    }
    return Answer(method, hr, "%p -> %lu", static_cast<void*>(pToken),
                  static_cast<unsigned long>(!hr ? *pToken : 0));
}

HRESULT Device::ApplyStateBlock(DWORD Token)
{
    static const char* const method = "IDirect3DDevice8::ApplyStateBlock";
    HRESULT                  hr = Injected(method);
    auto                     it = m_stateBlocks.find(Token);
    if (!hr && (m_recording || it == m_stateBlocks.end()))
        hr = D3DERR_INVALIDCALL;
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
        FillPredefinedMask(Type, block->mask);
        CaptureValues(block->mask, block->values);
        const DWORD token = m_nextToken++;
        m_stateBlocks[token] = std::move(block);
        *pToken = token;
    }
    return Answer(method, hr, "%d, %p -> %lu", int(Type), static_cast<void*>(pToken),
                  static_cast<unsigned long>(!hr ? *pToken : 0));
}

} // namespace d3d
} // namespace qp
