// Audio output of the filter graph: an SDL2 audio device fed from a queue (no callback thread
// of ours). Without a device the graph drops the samples; the clock never waits on the device.
#include "dshow_internal.h"

#include <SDL.h>

namespace qp
{
namespace dshow
{

AudioOut::~AudioOut()
{
    if (m_device)
        SDL_CloseAudioDevice(m_device);
    if (m_subsystem)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioOut::Open(int rate, int channels)
{
    if (m_device)
        return true;
    if (!m_subsystem)
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        m_subsystem = true;
    }
    SDL_AudioSpec want = {};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = (Uint8)channels;
    want.samples = 1024;
    SDL_AudioSpec have;
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    return m_device != 0;
}

void AudioOut::Queue(const void* data, size_t bytes)
{
    if (m_device && bytes)
        SDL_QueueAudio(m_device, data, (Uint32)bytes);
}

void AudioOut::Play(bool playing)
{
    if (m_device)
        SDL_PauseAudioDevice(m_device, playing ? 0 : 1);
}

void AudioOut::Clear()
{
    if (m_device)
        SDL_ClearQueuedAudio(m_device);
}

} // namespace dshow
} // namespace qp
