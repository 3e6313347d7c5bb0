// The browser's sound start. A browser keeps an audio context made before
// the player touches the page suspended, and would then play every sound
// started meanwhile at once when it wakes. So the device opens on the first
// key press or touch (input.cpp, web/page.cpp); until then the game runs
// silent and sounds keep their samples.
#include "sound.h"

#include "log.h"

namespace plat {

namespace {

bool audioDeferred = false;  // InitAudioDevice ran; the device waits for a key press

}  // namespace

void StartSoundDevice() {
    if (!audioDeferred) Info("AUDIO: sound starts on the first key press or touch");
    audioDeferred = true;
}

void CancelLateSoundStart() { audioDeferred = false; }

bool KeepSamplesForLater(rAudioBuffer *b, std::vector<Sint16> &samples, int channels, int rate,
                         const char *fileName) {
    if (!audioDeferred || IsAudioDeviceReady() || samples.empty()) return false;
    b->pendingSamples = std::move(samples);
    b->pendingChannels = channels;
    b->pendingRate = rate;
    b->fileName = fileName;
    return true;
}

void StartDeferredAudio() {
    if (!audioDeferred || IsAudioDeviceReady()) return;
    audioDeferred = false;
    OpenDevice();
    for (rAudioBuffer *b : liveSounds) {
        if (IsAudioDeviceReady() && !b->pendingSamples.empty())
            AttachSamples(b, b->fileName.c_str(), b->pendingSamples.data(), b->pendingSamples.size(),
                          b->pendingChannels, b->pendingRate);
        b->pendingSamples = {};
    }
}

// Emscripten's OpenAL plays each sound on WebAudio nodes of its own and
// keeps no table of voices to grow (its alSourcePlayv and alSourceStopv
// would throw, too).
void PrepareVoices() {}

}  // namespace plat
