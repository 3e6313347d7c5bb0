// Sound on OpenAL Soft's null backend: WAV loading, gain and pitch on the
// source, restart on play, silent sounds for missing files and no device.
#include <AL/al.h>
#include <AL/alc.h>
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#endif

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "platform_test_util.h"
#include "sound.h"  // a sound's OpenAL source

using namespace pt;

namespace {

// Writes a PCM WAV of `frames` sample frames with the given layout.
std::string WriteWav(const std::string &name, int channels, int bits, int rate, int frames) {
    // The path comes back even when the file can't be opened, so a failed write shows up later, as
    // a load that fails in the test.
    std::string path = ScratchPath(name);
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return path;
    auto u32 = [&](unsigned v) { fwrite(&v, 4, 1, f); };
    auto u16 = [&](unsigned short v) { fwrite(&v, 2, 1, f); };
    // Size of the sample data alone: 2000 stereo frames of 16 bits give 2000 * 2 * 16 / 8 = 8000
    // bytes.
    const unsigned bytes = (unsigned)(frames * channels * bits / 8);
    fwrite("RIFF", 1, 4, f);
    // RIFF's size leaves out its own first eight bytes: 4 for "WAVE", 24 for the format chunk and
    // 8 for the data chunk's header make 36, then the samples.
    u32(36 + bytes);
    fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    // Format tag 1 is integer PCM.
    u16(1);
    u16((unsigned short)channels);
    u32((unsigned)rate);
    u32((unsigned)(rate * channels * bits / 8));
    u16((unsigned short)(channels * bits / 8));
    u16((unsigned short)bits);
    fwrite("data", 1, 4, f);
    u32(bytes);
    // The bytes run 0, 37, 74 and so on; 37 is odd, so all 256 values come up before the pattern
    // repeats.
    for (unsigned i = 0; i < bytes; i++) fputc((int)((i * 37) & 0xff), f);
    fclose(f);
    return path;
}

// Gives 0 both for a sound without a buffer and for one whose buffer has no source; the tests take
// 0 to mean silent.
ALuint SourceOf(Sound s) { return s.stream.buffer ? s.stream.buffer->source : 0; }

// A file that can't be opened reads as empty, which the caller has to tell apart by checking the
// size.
std::string ReadBytes(const std::string &path) {
    std::string bytes;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return bytes;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
    fclose(f);
    return bytes;
}

std::string WriteBytes(const std::string &name, const std::string &bytes) {
    std::string path = ScratchPath(name);
    FILE *f = fopen(path.c_str(), "wb");
    if (f) {
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    return path;
}

// Captures standard output (where the layer's warnings go) around a call.
std::string StdoutOf(const std::function<void()> &call) {
    ::testing::internal::CaptureStdout();
    call();
    return ::testing::internal::GetCapturedStdout();
}

// Opens a device for each test and closes it after, so every test must unload its sounds before it
// ends.
class Audio : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be set before the device is opened, since OpenAL Soft picks its backend from it.
        setenv("ALSOFT_DRIVERS", "null", 1);
        InitAudioDevice();
        // A fatal failure here makes GoogleTest skip the test's body, though TearDown still runs.
        ASSERT_TRUE(IsAudioDeviceReady()) << "OpenAL Soft's null backend should always open";
    }
    void TearDown() override { CloseAudioDevice(); }
};

TEST_F(Audio, LoadsWavLayoutsIntoPlayableSources) {
    struct {
        int channels, bits, rate;
    } layouts[] = {{1, 16, 22050}, {2, 16, 44100}, {1, 8, 11025}, {2, 8, 8000}};
    for (auto l : layouts) {
        SCOPED_TRACE(std::to_string(l.channels) + "ch " + std::to_string(l.bits) + "bit");
        std::string path = WriteWav("layout_" + std::to_string(l.channels) + "_" + std::to_string(l.bits) + ".wav",
                                    l.channels, l.bits, l.rate, 2000);
        // The tests compare differences in this count, so warnings from earlier loads don't
        // matter.
        int warnings = TestWarningCount();
        Sound s = LoadSound(path.c_str());
        EXPECT_EQ(TestWarningCount(), warnings);
        EXPECT_EQ(s.stream.sampleRate, (unsigned)l.rate);
        EXPECT_EQ(s.stream.channels, (unsigned)l.channels);
        // Samples are counted over all channels: 2000 stereo frames make 4000.
        EXPECT_EQ(s.sampleCount, (unsigned)(2000 * l.channels));
        ALuint src = SourceOf(s);
        ASSERT_NE(src, 0u);
        ALint buffer = 0, size = 0;
        alGetSourcei(src, AL_BUFFER, &buffer);
        alGetBufferi((ALuint)buffer, AL_SIZE, &size);
        // The size doesn't depend on the file's bit depth: 2000 mono frames of 8 bits fill 2000
        // bytes in the file but 4000 in the buffer.
        EXPECT_EQ(size, 2000 * l.channels * 2);  // 16-bit samples for OpenAL
        UnloadSound(s);
    }
}

TEST_F(Audio, VolumeAndPitchReachTheSource) {
    Sound s = LoadSound(WriteWav("tune.wav", 1, 16, 22050, 500).c_str());
    ALuint src = SourceOf(s);
    ASSERT_NE(src, 0u);
    SetSoundVolume(s, 0.35f);
    SetSoundPitch(s, 0.25f);
    ALfloat gain = 0, pitch = 0;
    alGetSourcef(src, AL_GAIN, &gain);
    alGetSourcef(src, AL_PITCH, &pitch);
    EXPECT_FLOAT_EQ(gain, 0.35f);
    EXPECT_FLOAT_EQ(pitch, 0.25f);
    // What the layer reports for the sound must agree with what OpenAL holds.
    EXPECT_FLOAT_EQ(TestSoundVolume(s), 0.35f);
    EXPECT_FLOAT_EQ(TestSoundPitch(s), 0.25f);
    UnloadSound(s);
}

TEST_F(Audio, PlayStartsFromTheBeginningAlsoWhilePlaying) {
    // Four seconds of sound: still playing when played again.
    Sound s = LoadSound(WriteWav("long.wav", 1, 16, 8000, 32000).c_str());
    ALuint src = SourceOf(s);
    ASSERT_NE(src, 0u);
    TestResetSoundCounts();
    PlaySound(s);
    EXPECT_TRUE(IsSoundPlaying(s));
    ALint offset = 0;
    // 800 frames at 8000 Hz take 100 ms, while 200 waits of 5 ms allow at least a second, so a
    // slow machine still gets there well before the four seconds are over.
    for (int i = 0; i < 200 && offset < 800; i++) {  // wait until it has moved on
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        alGetSourcei(src, AL_SAMPLE_OFFSET, &offset);
    }
    ASSERT_GE(offset, 800) << "the null device never advanced";
    PlaySound(s);
    ALint after = 0;
    alGetSourcei(src, AL_SAMPLE_OFFSET, &after);
    // Compared with the earlier offset, not with 0, because the device may already have mixed some
    // frames since the restart.
    EXPECT_LT(after, offset);
    EXPECT_TRUE(IsSoundPlaying(s));
    EXPECT_EQ(TestSoundPlayCount(s), 2);
    StopSound(s);
    EXPECT_FALSE(IsSoundPlaying(s));
    UnloadSound(s);
}

TEST_F(Audio, MissingFileGivesASilentCountedSoundAndOneWarning) {
    int warnings = TestWarningCount();
    Sound a = LoadSound("sfx/no-such-sound.wav");
    Sound b = LoadSound("sfx/no-such-sound-either.wav");
    EXPECT_EQ(TestWarningCount(), warnings + 2);
    // Silent sounds need buffers of their own, or the plays of a and b would be counted together.
    EXPECT_NE(a.stream.buffer, b.stream.buffer);
    EXPECT_EQ(SourceOf(a), 0u);
    SetSoundVolume(a, 0.5f);
    SetSoundPitch(a, 1.25f);
    PlaySound(a);
    PlaySound(a);
    PlaySound(b);
    EXPECT_FALSE(IsSoundPlaying(a));
    EXPECT_EQ(TestSoundPlayCount(a), 2);
    EXPECT_EQ(TestSoundPlayCount(b), 1);
    TestResetSoundCounts();
    EXPECT_EQ(TestSoundPlayCount(a), 0);
    UnloadSound(a);
    UnloadSound(b);
}

TEST_F(Audio, DamagedWavsGiveASilentSoundAndOneWarningNamingTheFile) {
    const std::string whole = ReadBytes(WriteWav("whole.wav", 1, 16, 22050, 1000));
    // 12 bytes of RIFF header, 24 of format chunk and 8 of data header, then 1000 frames of 2
    // bytes.
    ASSERT_EQ(whole.size(), 44u + 2000u);
    // The header of a 16-bit mono WAV with 64-bit float samples instead.
    std::string float64 = whole.substr(0, 44);
    // Only the low byte of each little-endian field is changed; the old values 1, 16 and 2 leave
    // the high bytes zero. The 2000 data bytes then make 250 whole frames of 8 bytes, so the
    // format is what gets refused, not a cut.
    float64[20] = 3;   // IEEE float
    float64[34] = 64;  // bits per sample
    float64[32] = 8;   // bytes per frame
    struct Case {
        const char *name;
        std::string bytes;
        const char *says;
    };
    // The first two keep a header promising 2000 bytes of samples but hold 1000 and 999, the
    // second ending inside a sample. The third stops at byte 30, within the format fields that run
    // from 20 to 36.
    const Case cases[] = {
        // SDL would play a cut-off file up to the cut; it must be refused.
        {"cut_half.wav", whole.substr(0, 44 + 1000), "failed to load"},
        {"cut_odd.wav", whole.substr(0, 44 + 999), "failed to load"},
        {"cut_header.wav", whole.substr(0, 30), "failed to load"},
        {"float64.wav", float64 + whole.substr(44), "failed to load"},
        {"empty.wav", ReadBytes(WriteWav("empty_src.wav", 1, 16, 22050, 0)), "holds no samples"},
        {"text.wav", "not a sound at all\n", "failed to load"},
    };
    // Whatever the environment asks of SDL for cut-off files.
    setenv("SDL_WAVE_TRUNCATION", "dropframes", 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteBytes(c.name, c.bytes);
        int warnings = TestWarningCount();
        Sound s = {};
        std::string out = StdoutOf([&] { s = LoadSound(path.c_str()); });
        EXPECT_EQ(TestWarningCount(), warnings + 1);
        EXPECT_NE(out.find(path), std::string::npos) << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
        EXPECT_EQ(s.sampleCount, 0u);
        EXPECT_EQ(SourceOf(s), 0u);
        PlaySound(s);  // a silent sound still counts its plays
        // Exactly one, so each load must start its count afresh, whatever the earlier cases
        // played.
        EXPECT_EQ(TestSoundPlayCount(s), 1);
        EXPECT_FALSE(IsSoundPlaying(s));
        UnloadSound(s);
    }
    // The environment belongs to the whole process, so the setting would otherwise reach later
    // tests.
    unsetenv("SDL_WAVE_TRUNCATION");
}

#ifdef ALC_OUTPUT_LIMITER_SOFT
// The mixer leaves the game's quiet mix alone instead of working out a
// limiting gain for every sample.
TEST_F(Audio, MixesWithoutTheOutputLimiter) {
    ALCdevice *device = alcGetContextsDevice(alcGetCurrentContext());
    ASSERT_NE(device, nullptr);
    // The limiter query below is only defined when the device has this extension.
    ASSERT_TRUE(alcIsExtensionPresent(device, "ALC_SOFT_output_limiter"));
    // Neither ALC_FALSE nor ALC_TRUE, so a query that writes nothing can't pass the check.
    ALCint limiter = -1;
    alcGetIntegerv(device, ALC_OUTPUT_LIMITER_SOFT, 1, &limiter);
    EXPECT_EQ(limiter, ALC_FALSE);
}
#endif

// Doesn't use the fixture, so no device is opened; it relies on the other tests having closed
// theirs.
TEST(NoAudioDevice, SoundsAreDistinctSilentHandles) {
    ASSERT_FALSE(IsAudioDeviceReady());
    std::string path = WriteWav("silent.wav", 1, 16, 22050, 100);
    Sound a = LoadSound(path.c_str());
    Sound b = LoadSound(path.c_str());
    EXPECT_NE(a.stream.buffer, nullptr);
    EXPECT_NE(a.stream.buffer, b.stream.buffer);
    // The file is still read without a device: 100 mono frames give 100 samples.
    EXPECT_EQ(a.sampleCount, 100u);
    PlaySound(a);
    EXPECT_EQ(TestSoundPlayCount(a), 1);
    EXPECT_EQ(TestSoundPlayCount(b), 0);
    EXPECT_FALSE(IsSoundPlaying(a));
    UnloadSound(a);
    UnloadSound(b);
    EXPECT_EQ(TestSoundPlayCount(a), 0);  // gone with the sound
}

}  // namespace
