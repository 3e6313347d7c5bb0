// Sound on OpenAL Soft: one buffer and one source per sound, WAV decoding
// through SDL. Without an output device, or for a file that fails to load,
// a sound is silent but still a distinct handle, so playing it is counted
// and the game runs on.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "log.h"
#include "openal.h"
#include "platform_os.h"
#include "sound.h"
#include "test_hooks.h"

namespace plat {

namespace {
ALCdevice *device = nullptr;
ALCcontext *context = nullptr;
}  // namespace

std::set<rAudioBuffer *> liveSounds;
std::map<const rAudioBuffer *, int> playCounts;

void ReleaseAllSoundSources() {
    for (rAudioBuffer *b : liveSounds) {
        if (b->source) alDeleteSources(1, &b->source);
        if (b->buffer) alDeleteBuffers(1, &b->buffer);
        b->source = b->buffer = 0;
        b->pendingSamples = {};
    }
}

float SoundVolumeOf(Sound sound) {
    rAudioBuffer *b = sound.stream.buffer;
    return (b && liveSounds.count(b)) ? b->volume : 0.0f;
}

float SoundPitchOf(Sound sound) {
    rAudioBuffer *b = sound.stream.buffer;
    return (b && liveSounds.count(b)) ? b->pitch : 0.0f;
}

namespace {

// Decodes a WAV into 16-bit mono or stereo samples at its own rate, the
// forms OpenAL takes. Returns false (and changes nothing) on failure; SDL's
// error then says why.
bool DecodeWav(const char *fileName, std::vector<Sint16> &samples, int &channels, int &rate) {
    // SDL would by default play a cut-off file up to where it breaks off; a
    // file that is not whole fails instead, whatever the environment says, so
    // a damaged sound is always reported and always silent. The RIFF size is
    // not checked: writers often get it wrong.
    SDL_SetHintWithPriority(SDL_HINT_WAVE_TRUNCATION, "strict", SDL_HINT_OVERRIDE);
    SDL_AudioSpec wavSpec;
    Uint8 *data = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(fileName, &wavSpec, &data, &len)) return false;
    channels = wavSpec.channels >= 2 ? 2 : 1;
    rate = wavSpec.freq;
    SDL_AudioCVT cvt;
    int built = SDL_BuildAudioCVT(&cvt, wavSpec.format, wavSpec.channels, wavSpec.freq, AUDIO_S16SYS, (Uint8)channels,
                                  wavSpec.freq);
    if (built < 0) {
        SDL_FreeWAV(data);
        return false;
    }
    std::vector<Uint8> work((size_t)len * (cvt.len_mult > 0 ? cvt.len_mult : 1) + 16);
    if (len > 0) memcpy(work.data(), data, len);
    SDL_FreeWAV(data);
    cvt.buf = work.data();
    cvt.len = (int)len;
    if (built > 0 && SDL_ConvertAudio(&cvt) != 0) return false;
    int bytes = built > 0 ? cvt.len_cvt : (int)len;
    samples.resize((size_t)bytes / 2);
    if (!samples.empty()) memcpy(samples.data(), work.data(), samples.size() * 2);
    return true;
}

}  // namespace

// Gives a sound its OpenAL buffer and source, with the gain and pitch set
// so far; it stays silent when the device refuses them.
void AttachSamples(rAudioBuffer *b, const char *fileName, const Sint16 *samples, size_t count, int channels,
                   int rate) {
    alGetError();
    alGenBuffers(1, &b->buffer);
    alBufferData(b->buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples,
                 (ALsizei)(count * 2), rate);
    alGenSources(1, &b->source);
    alSourcei(b->source, AL_BUFFER, (ALint)b->buffer);
    alSourcef(b->source, AL_GAIN, b->volume);
    if (b->pitch > 0.0f) alSourcef(b->source, AL_PITCH, b->pitch);
    if (alGetError() != AL_NO_ERROR) {
        Warn("SOUND: cannot play %s on this device", fileName);
        if (b->source) alDeleteSources(1, &b->source);
        if (b->buffer) alDeleteBuffers(1, &b->buffer);
        b->source = b->buffer = 0;
    }
}

namespace {

// The open device's context attributes: OpenAL Soft's output limiter off
// where it can be turned off. The limiter works out a gain for every
// sample mixed, half of the mixer thread's time while the game plays, to
// keep a mix that would pass full scale from clipping. The game's five
// sounds at their volumes stay below full scale even with all their peaks
// together (the loudest alone reaches a third of it), where the limiter
// leaves every sample as it is.
const ALCint *ContextAttributes() {
#ifdef ALC_OUTPUT_LIMITER_SOFT
    static const ALCint noLimiter[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
    if (alcIsExtensionPresent(device, "ALC_SOFT_output_limiter")) return noLimiter;
#endif
    return nullptr;
}

void ReportDeviceFailure(const char *message) {
    if (hooks.audioFailureAsError)
        TraceLog(LOG_ERROR, "%s", message);
    else
        Info("%s", message);
}

}  // namespace

void OpenDevice() {
    if (const char *why = os::LoadAudioLibrary()) {
        char message[160];
        snprintf(message, sizeof message, "AUDIO: %s, running silent", why);
        ReportDeviceFailure(message);
        return;
    }
    device = alcOpenDevice(nullptr);
    if (!device) {
        ReportDeviceFailure("AUDIO: no output device, running silent");
        return;
    }
    context = alcCreateContext(device, ContextAttributes());
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        context = nullptr;
        device = nullptr;
        ReportDeviceFailure("AUDIO: cannot start the output device, running silent");
        return;
    }
    PrepareVoices();
    Info("AUDIO: device ready");
}

}  // namespace plat

using namespace plat;

extern "C" {

void InitAudioDevice(void) {
    if (context) return;
    // The game ends through exit() with the device open; close it on the way
    // out (after the game's own exit handlers, registered later, have
    // unloaded the sounds) so OpenAL does not complain on standard error.
    static bool atExitRegistered = false;
    if (!atExitRegistered) {
        atexit(CloseAudioDevice);
        atExitRegistered = true;
    }
    StartSoundDevice();
}

void CloseAudioDevice(void) {
    CancelLateSoundStart();
    if (!context) return;
    ReleaseAllSoundSources();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    context = nullptr;
    device = nullptr;
}

bool IsAudioDeviceReady(void) { return context != nullptr; }

Sound LoadSound(const char *fileName) {
    Sound sound = {};
    rAudioBuffer *b = new rAudioBuffer();
    sound.stream.buffer = b;
    liveSounds.insert(b);
    playCounts[b] = 0;

    std::vector<Sint16> samples;
    int channels = 1, rate = 0;
    if (!fileName) {
        Warn("SOUND: failed to load (null)");
        return sound;
    }
    if (!DecodeWav(fileName, samples, channels, rate)) {
        Warn("SOUND: failed to load %s: %s", fileName, SDL_GetError());
        return sound;
    }
    if (samples.empty()) Warn("SOUND: %s holds no samples, it stays silent", fileName);
    sound.stream.sampleRate = (unsigned int)rate;
    sound.stream.sampleSize = 16;
    sound.stream.channels = (unsigned int)channels;
    sound.sampleCount = (unsigned int)samples.size();
    if (KeepSamplesForLater(b, samples, channels, rate, fileName)) return sound;
    if (!context || samples.empty()) return sound;
    AttachSamples(b, fileName, samples.data(), samples.size(), channels, rate);
    return sound;
}

void UnloadSound(Sound sound) {
    rAudioBuffer *b = sound.stream.buffer;
    if (!b || !liveSounds.count(b)) return;
    if (b->source) alDeleteSources(1, &b->source);
    if (b->buffer) alDeleteBuffers(1, &b->buffer);
    liveSounds.erase(b);
    playCounts.erase(b);
    delete b;
}

void PlaySound(Sound sound) {
    rAudioBuffer *b = sound.stream.buffer;
    if (!b || !liveSounds.count(b)) return;
    playCounts[b]++;
    if (b->source) {
        // Always from the beginning, also while it is playing.
        alSourceRewind(b->source);
        alSourcePlay(b->source);
    }
}

void StopSound(Sound sound) {
    rAudioBuffer *b = sound.stream.buffer;
    if (b && liveSounds.count(b) && b->source) alSourceStop(b->source);
}

bool IsSoundPlaying(Sound sound) {
    rAudioBuffer *b = sound.stream.buffer;
    if (!b || !liveSounds.count(b) || !b->source) return false;
    ALint state = 0;
    alGetSourcei(b->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void SetSoundVolume(Sound sound, float volume) {
    rAudioBuffer *b = sound.stream.buffer;
    if (!b || !liveSounds.count(b)) return;
    b->volume = volume;
    if (b->source) alSourcef(b->source, AL_GAIN, volume);
}

void SetSoundPitch(Sound sound, float pitch) {
    rAudioBuffer *b = sound.stream.buffer;
    if (!b || !liveSounds.count(b)) return;
    b->pitch = pitch;
    if (b->source && pitch > 0.0f) alSourcef(b->source, AL_PITCH, pitch);
}

}  // extern "C"

