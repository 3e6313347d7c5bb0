// Which renderer the window gets: a named render driver wins; otherwise
// OpenGL on a GPU and the software canvas where OpenGL is a CPU rasteriser
// or missing. The choice itself from faked renderer strings, then the real
// InitWindow with the machine's renderer string faked, and a canvas frame
// presented without loading OpenGL.
#include <fstream>
#include <string>

#include "renderer_choice.h"
#include "platform_test_util.h"

using namespace pt;

namespace {

using plat::RendererChoice;

TEST(RendererChoice, NamedDriverWinsOtherwiseTheRendererStringDecides) {
    struct Case {
        const char *named;
        const char *gl;
        RendererChoice want;
    };
    const Case cases[] = {
        // CPU rasterisers, as their drivers spell them.
        {nullptr, "llvmpipe (LLVM 15.0.6, 256 bits)", RendererChoice::Canvas},
        {"", "llvmpipe (LLVM 12.0.0, 128 bits)", RendererChoice::Canvas},
        {nullptr, "softpipe", RendererChoice::Canvas},
        {nullptr, "Software Rasterizer", RendererChoice::Canvas},
        {nullptr, "Mesa swrast", RendererChoice::Canvas},
        {nullptr, "LLVMPIPE", RendererChoice::Canvas},
        {nullptr, "GDI Generic", RendererChoice::Canvas},
        {nullptr, "Google SwiftShader", RendererChoice::Canvas},
        {nullptr, "Apple Software Renderer", RendererChoice::Canvas},
        // No OpenGL at all.
        {nullptr, "", RendererChoice::Canvas},
        {nullptr, nullptr, RendererChoice::Canvas},
        // GPUs, one of them built with LLVM, and virtual GPUs that reach one.
        {nullptr, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", RendererChoice::OpenGl},
        {nullptr, "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", RendererChoice::OpenGl},
        {nullptr, "AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0)", RendererChoice::OpenGl},
        {nullptr, "virgl (Mesa Intel(R) Xe Graphics)", RendererChoice::OpenGl},
        {nullptr, "D3D12 (NVIDIA GeForce RTX 3060)", RendererChoice::OpenGl},
        // A named driver wins over the string, whatever it says.
        {"opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", RendererChoice::Named},
        {"opengles2", "", RendererChoice::Named},
        {"software", "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", RendererChoice::Canvas},
        {"SOFTWARE", nullptr, RendererChoice::Canvas},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.named ? c.named : "(none)") + " / " + (c.gl ? c.gl : "(null)"));
        EXPECT_EQ(plat::ChooseRenderer(c.named, c.gl), c.want);
    }
}

// On Windows the same choice reads what Windows' OpenGL drivers call
// themselves: Microsoft's own software OpenGL where no vendor driver is
// installed, OpenGL on Direct3D 12 over WARP (the Basic Render Driver), and
// Wine's OpenGL, which is the Linux machine's (llvmpipe without a GPU).
TEST(RendererChoice, WindowsDriversAreToldApartTheSameWay) {
    struct Case {
        const char *gl;
        RendererChoice want;
    };
    const Case cases[] = {
        {"GDI Generic", RendererChoice::Canvas},
        {"D3D12 (Microsoft Basic Render Driver)", RendererChoice::Canvas},
        {"Microsoft Basic Render Driver", RendererChoice::Canvas},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", RendererChoice::Canvas},
        {"", RendererChoice::Canvas},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", RendererChoice::OpenGl},
        {"AMD Radeon(TM) Graphics", RendererChoice::OpenGl},
        {"Intel(R) UHD Graphics 630", RendererChoice::OpenGl},
        {"D3D12 (Intel(R) Iris(R) Xe Graphics)", RendererChoice::OpenGl},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.gl);
        EXPECT_EQ(plat::ChooseRenderer(nullptr, c.gl), c.want);
    }
}

// Whether some OpenGL or EGL library, or a Mesa driver, is mapped into
// this process.
bool OpenGlLoaded() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("libGL") != std::string::npos || line.find("libEGL") != std::string::npos ||
            line.find("_dri.so") != std::string::npos)
            return true;
    return false;
}

class RealStartUp : public ::testing::Test {
protected:
    void TearDown() override {
        if (IsWindowReady()) CloseWindow();
        TestSetGlRenderer(nullptr);
    }
};

TEST_F(RealStartUp, InitWindowChoosesByTheFakedRendererString) {
    // Whether offscreen OpenGL can be had here at all.
    const bool haveGl = TestUseHeadless("opengl");
    struct Case {
        const char *named;  // for TestUseHeadless: "auto" names none
        const char *gl;
        const char *want;
    };
    const Case cases[] = {
        {"auto", "llvmpipe (LLVM 15.0.6, 256 bits)", "software"},
        {"auto", "", "software"},
        {"auto", "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", "opengl"},
        {"opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", "opengl"},
        {"software", "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", "software"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.named) + " / " + c.gl);
        if (!haveGl && std::string(c.want) == "opengl") continue;
        ASSERT_TRUE(TestUseHeadless(c.named));
        TestSetGlRenderer(c.gl);
        InitWindow(WIN_W, WIN_H, "renderer choice");
        ASSERT_TRUE(IsWindowReady());
        EXPECT_STREQ(TestRendererName(), c.want);
        // Both paths draw: a cleared frame reads back as its colour.
        Frame f = DrawFrame([] {});
        ASSERT_NE(f.img.data, nullptr);
        EXPECT_TRUE(Near(f.At(WIN_W / 2, WIN_H / 2), BG, 0));
        CloseWindow();
    }
}

TEST_F(RealStartUp, TheCanvasPresentsWithoutLoadingOpenGl) {
    // Only a process that has not loaded OpenGL yet can tell; ctest runs
    // every test in a process of its own.
    if (OpenGlLoaded()) GTEST_SKIP() << "OpenGL was loaded before this test";
    ASSERT_TRUE(TestUseHeadless("auto"));
    TestSetGlRenderer("llvmpipe (LLVM 15.0.6, 256 bits)");
    InitWindow(WIN_W, WIN_H, "canvas without OpenGL");
    ASSERT_STREQ(TestRendererName(), "software");
    Image img = GenImageColor(8, 8, RED);
    Texture2D tex = LoadTextureFromImage(img);
    UnloadImage(img);
    for (int i = 0; i < 3; i++) {
        BeginDrawing();
        ClearBackground(BG);
        DrawTextureEx(tex, Vector2{10, 10}, 0.0f, 4.0f, WHITE);
        EndDrawing();
    }
    UnloadTexture(tex);
    EXPECT_FALSE(OpenGlLoaded()) << "presenting the canvas loaded an OpenGL library";
}

}  // namespace
