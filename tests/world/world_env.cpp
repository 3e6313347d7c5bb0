// One headless window and audio device for the whole world test program,
// with the game's sounds loaded so their plays can be counted.
#include <gtest/gtest.h>

#include "game/assets.h"
#include "testing.h"
#include "world/entities.h"

namespace {

class WorldEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(TestUseHeadless("software")) << "no headless renderer";
        InitWindow(1200, 600, "world tests");
        InitAudioDevice();
        LoadSounds();
        TuneSounds();
        InitAnimations();
        TestSetUncapped(true);
    }
};

const ::testing::Environment *const env = ::testing::AddGlobalTestEnvironment(new WorldEnvironment);

}  // namespace
