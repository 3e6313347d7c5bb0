// The OpenAL calls the layer's sound makes (sound.cpp and the back ends'
// sound starts). On Windows OpenAL Soft is OpenAL32.dll beside the exe,
// which the exe does not import, so that Windows never refuses to start the
// game over it: each call is a pointer of the same name, filled from the
// DLL by os::LoadAudioLibrary (os/windows.cpp). Elsewhere they are
// OpenAL's own functions.
#ifndef PEBBLEHEART_PLATFORM_OPENAL_H
#define PEBBLEHEART_PLATFORM_OPENAL_H

#ifdef _WIN32
#define AL_NO_PROTOTYPES
#define ALC_NO_PROTOTYPES
#endif
#include <AL/al.h>
#include <AL/alc.h>
// OpenAL Soft's extensions (the browser's OpenAL has none of these).
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#endif

// Every OpenAL call of the layer, as X(pointer type, name).
#define PEBBLE_OPENAL_CALLS(X)                                                                       \
    X(LPALBUFFERDATA, alBufferData) X(LPALDELETEBUFFERS, alDeleteBuffers)                            \
    X(LPALDELETESOURCES, alDeleteSources) X(LPALGENBUFFERS, alGenBuffers) X(LPALGENSOURCES, alGenSources) \
    X(LPALGETERROR, alGetError) X(LPALGETSOURCEI, alGetSourcei) X(LPALSOURCEPLAY, alSourcePlay)      \
    X(LPALSOURCEPLAYV, alSourcePlayv) X(LPALSOURCEREWIND, alSourceRewind) X(LPALSOURCESTOP, alSourceStop) \
    X(LPALSOURCESTOPV, alSourceStopv) X(LPALSOURCEF, alSourcef) X(LPALSOURCEI, alSourcei)            \
    X(LPALCOPENDEVICE, alcOpenDevice) X(LPALCCLOSEDEVICE, alcCloseDevice)                            \
    X(LPALCCREATECONTEXT, alcCreateContext) X(LPALCDESTROYCONTEXT, alcDestroyContext)                \
    X(LPALCMAKECONTEXTCURRENT, alcMakeContextCurrent) X(LPALCISEXTENSIONPRESENT, alcIsExtensionPresent)

#ifdef _WIN32
#define PEBBLE_OPENAL_POINTER(type, name) extern type name;
PEBBLE_OPENAL_CALLS(PEBBLE_OPENAL_POINTER)
#undef PEBBLE_OPENAL_POINTER
#endif

#endif
