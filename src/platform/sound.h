// Sound on OpenAL Soft (sound.cpp): the layer's side of a Sound and the
// counts the tests read. When the device opens differs between the desktop
// and the browser: that part is the back end's (desktop/sound_start.cpp,
// web/sound_start.cpp).
#ifndef PEBBLEHEART_PLATFORM_SOUND_H
#define PEBBLEHEART_PLATFORM_SOUND_H

#include <SDL.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "raylib.h"

// The layer's side of a Sound: its OpenAL buffer and source (0 when silent)
// and the gain and pitch last set.
struct rAudioBuffer {
    unsigned int source = 0;
    unsigned int buffer = 0;
    float volume = 1.0f;
    float pitch = 1.0f;
    // Decoded samples kept until the audio device opens (where the back end
    // opens it late).
    std::vector<Sint16> pendingSamples;
    int pendingChannels = 1;
    int pendingRate = 0;
    std::string fileName;
};

namespace plat {

// Sound bookkeeping: CloseAudioDevice frees every OpenAL object; PlaySound
// calls are counted per sound for the tests.
void ReleaseAllSoundSources();
extern std::map<const rAudioBuffer *, int> playCounts;
float SoundVolumeOf(Sound sound);
float SoundPitchOf(Sound sound);

// Shared with the back end: the sounds loaded and not unloaded, opening the
// device (reported either way), and a sound given its samples.
extern std::set<rAudioBuffer *> liveSounds;
void OpenDevice();
void AttachSamples(rAudioBuffer *b, const char *fileName, const Sint16 *samples, size_t count, int channels,
                   int rate);

// --- The back end's part ----------------------------------------------------
// InitAudioDevice's last step: the device opened now, or later.
void StartSoundDevice();
// CloseAudioDevice's first step: a later start no longer wanted.
void CancelLateSoundStart();
// LoadSound's samples kept in the sound until the device opens; false
// when they go to the device now (or nowhere).
bool KeepSamplesForLater(rAudioBuffer *b, std::vector<Sint16> &samples, int channels, int rate,
                         const char *fileName);
// Browsers start sound only after the player has touched the page: the
// audio device opens on the first key press or the first touch's end
// (input.cpp, web/page.cpp). On the desktop the device is open already.
void StartDeferredAudio();
// Once the device is open, before the first sound plays.
void PrepareVoices();

}  // namespace plat

#endif
