// The desktop's sound start: InitAudioDevice opens the device at once, and
// OpenAL Soft's table of voices is grown before the first sound plays.
#include "openal.h"
#include "sound.h"

namespace plat {

namespace {

// OpenAL Soft grows its table of mixing voices inside alSourcePlay when
// every voice is taken, and a restarted sound keeps its old voice until the
// mixer thread retires it, which on a busy machine can be a while. Playing a
// crowd of silent sources once at start-up grows the table far past what the
// game ever needs, so PlaySound never allocates during play.
void WarmUpVoices() {
    constexpr int WARM_VOICES = 128;
    ALuint sources[WARM_VOICES];
    ALuint buffer = 0;
    const ALshort silence[64] = {};
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, silence, sizeof silence, 22050);
    int made = 0;
    for (; made < WARM_VOICES; made++) {
        alGenSources(1, &sources[made]);
        if (alGetError() != AL_NO_ERROR) break;
        alSourcef(sources[made], AL_GAIN, 0.0f);
        alSourcei(sources[made], AL_BUFFER, (ALint)buffer);
    }
    if (made > 0) {
        alSourcePlayv(made, sources);
        alSourceStopv(made, sources);
        for (int i = 0; i < made; i++) alSourcei(sources[i], AL_BUFFER, 0);
        alDeleteSources(made, sources);
    }
    alDeleteBuffers(1, &buffer);
    alGetError();
}

}  // namespace

void StartSoundDevice() { OpenDevice(); }

void CancelLateSoundStart() {}

bool KeepSamplesForLater(rAudioBuffer *, std::vector<Sint16> &, int, int, const char *) { return false; }

void StartDeferredAudio() {}

void PrepareVoices() { WarmUpVoices(); }

}  // namespace plat
