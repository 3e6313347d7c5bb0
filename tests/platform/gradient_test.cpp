// Vertical gradients on the OpenGL path, against the same gradient drawn
// the way raylib 3.5 draws it, straight through OpenGL on the same driver:
// a quad whose corners carry the two colours (top-left, bottom-left,
// bottom-right, top-right, as two triangles), a shader multiplying by the
// interpolated colour, blending GL_SRC_ALPHA / GL_ONE_MINUS_SRC_ALPHA into
// the 8-bit frame. Where a row's colour lies halfway between two levels the
// driver decides the rounding pixel by pixel; both draws must give the very
// same pixels. The title's bands are the case: 70 rows from opaque blue to
// a tenth of it, ten of them at a half.
#include <SDL.h>

#include <iterator>
#include <type_traits>
#include <vector>

#include "platform_test_util.h"

using namespace pt;

namespace {

// The few OpenGL calls the reference draw needs, from the driver SDL loaded.
struct Gl {
    unsigned (*CreateShader)(unsigned);
    void (*ShaderSource)(unsigned, int, const char *const *, const int *);
    void (*CompileShader)(unsigned);
    void (*GetShaderiv)(unsigned, unsigned, int *);
    unsigned (*CreateProgram)();
    void (*AttachShader)(unsigned, unsigned);
    void (*LinkProgram)(unsigned);
    void (*UseProgram)(unsigned);
    int (*GetAttribLocation)(unsigned, const char *);
    int (*GetUniformLocation)(unsigned, const char *);
    void (*UniformMatrix4fv)(int, int, unsigned char, const float *);
    void (*EnableVertexAttribArray)(unsigned);
    void (*VertexAttribPointer)(unsigned, int, unsigned, unsigned char, int, const void *);
    void (*BindBuffer)(unsigned, unsigned);
    void (*DrawArrays)(unsigned, int, int);
    void (*Enable)(unsigned);
    void (*Disable)(unsigned);
    void (*BlendFunc)(unsigned, unsigned);
    void (*Viewport)(int, int, int, int);
    void (*ReadPixels)(int, int, int, int, unsigned, unsigned, void *);
    void (*Finish)();

    bool Load() {
        bool ok = true;
        auto get = [&](auto &fn, const char *name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(SDL_GL_GetProcAddress(name));
            ok = ok && fn;
        };
        get(CreateShader, "glCreateShader");
        get(ShaderSource, "glShaderSource");
        get(CompileShader, "glCompileShader");
        get(GetShaderiv, "glGetShaderiv");
        get(CreateProgram, "glCreateProgram");
        get(AttachShader, "glAttachShader");
        get(LinkProgram, "glLinkProgram");
        get(UseProgram, "glUseProgram");
        get(GetAttribLocation, "glGetAttribLocation");
        get(GetUniformLocation, "glGetUniformLocation");
        get(UniformMatrix4fv, "glUniformMatrix4fv");
        get(EnableVertexAttribArray, "glEnableVertexAttribArray");
        get(VertexAttribPointer, "glVertexAttribPointer");
        get(BindBuffer, "glBindBuffer");
        get(DrawArrays, "glDrawArrays");
        get(Enable, "glEnable");
        get(Disable, "glDisable");
        get(BlendFunc, "glBlendFunc");
        get(Viewport, "glViewport");
        get(ReadPixels, "glReadPixels");
        get(Finish, "glFinish");
        return ok;
    }
};

constexpr unsigned GL_VERTEX_SHADER = 0x8B31, GL_FRAGMENT_SHADER = 0x8B30, GL_COMPILE_STATUS = 0x8B81;
constexpr unsigned GL_FLOAT = 0x1406, GL_UNSIGNED_BYTE = 0x1401, GL_TRIANGLES = 0x0004, GL_RGBA = 0x1908;
constexpr unsigned GL_BLEND = 0x0BE2, GL_SCISSOR_TEST = 0x0C11, GL_DEPTH_TEST = 0x0B71, GL_CULL_FACE = 0x0B44;
constexpr unsigned GL_SRC_ALPHA = 0x0302, GL_ONE_MINUS_SRC_ALPHA = 0x0303, GL_ARRAY_BUFFER = 0x8892;

struct Vertex {
    float x, y;
    unsigned char colour[4];
};

// The window's pixels, rows from the top, after the gradients are drawn
// through OpenGL as raylib 3.5 draws them; empty when that cannot be done.
std::vector<Color> DrawnAsRaylib(const Gl &gl, int w, int h, const std::vector<Rectangle> &rects,
                                 const std::vector<std::pair<Color, Color>> &colours) {
    const char *vs =
        "#version 120\nuniform mat4 mvp; attribute vec2 position; attribute vec4 colour; varying vec4 c;\n"
        "void main() { c = colour; gl_Position = mvp * vec4(position, 0.0, 1.0); }\n";
    const char *fs = "#version 120\nvarying vec4 c;\nvoid main() { gl_FragColor = vec4(1.0) * c; }\n";
    const unsigned program = gl.CreateProgram();
    for (auto [kind, source] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
        const unsigned shader = gl.CreateShader(kind);
        gl.ShaderSource(shader, 1, &source, nullptr);
        gl.CompileShader(shader);
        int compiled = 0;
        gl.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        if (!compiled) return {};
        gl.AttachShader(program, shader);
    }
    gl.LinkProgram(program);
    gl.UseProgram(program);
    // raylib's projection: an orthographic one over the window, y down.
    const float mvp[16] = {2.0f / w, 0, 0, 0, 0, -2.0f / h, 0, 0, 0, 0, -2, 0, -1, 1, -1, 1};
    gl.UniformMatrix4fv(gl.GetUniformLocation(program, "mvp"), 1, 0, mvp);
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.Viewport(0, 0, w, h);
    gl.Disable(GL_SCISSOR_TEST);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const int position = gl.GetAttribLocation(program, "position"), colour = gl.GetAttribLocation(program, "colour");
    for (size_t i = 0; i < rects.size(); i++) {
        const Rectangle &r = rects[i];
        const Color a = colours[i].first, b = colours[i].second;
        const Vertex tl = {r.x, r.y, {a.r, a.g, a.b, a.a}}, bl = {r.x, r.y + r.height, {b.r, b.g, b.b, b.a}};
        const Vertex br = {r.x + r.width, r.y + r.height, {b.r, b.g, b.b, b.a}}, tr = {r.x + r.width, r.y, {a.r, a.g, a.b, a.a}};
        const Vertex quad[6] = {tl, bl, br, tl, br, tr};
        gl.EnableVertexAttribArray(position);
        gl.EnableVertexAttribArray(colour);
        gl.VertexAttribPointer(position, 2, GL_FLOAT, 0, sizeof(Vertex), &quad[0].x);
        gl.VertexAttribPointer(colour, 4, GL_UNSIGNED_BYTE, 1, sizeof(Vertex), &quad[0].colour);
        gl.DrawArrays(GL_TRIANGLES, 0, 6);
    }
    gl.Finish();
    std::vector<Color> upsideDown((size_t)w * h), out((size_t)w * h);
    gl.ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, upsideDown.data());
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) out[(size_t)y * w + x] = upsideDown[(size_t)(h - 1 - y) * w + x];
    return out;
}

TEST(Gradients, OnOpenGlThePixelsOfAQuadWithTheCornersColours) {
    if (!TestUseHeadless("opengl")) GTEST_SKIP() << "no OpenGL renderer here";
    InitWindow(WIN_W, WIN_H, "gradients");
    ASSERT_STREQ(TestRendererName(), "opengl");
    TestSetUncapped(true);
    Gl gl;
    ASSERT_TRUE(gl.Load());
    const Color band = {0, 121, 241, 255}, faint = Fade(band, 0.1f);
    struct Case {
        const char *what;
        Color under;
    };
    const Case cases[] = {
        {"over the title's grass", {72, 150, 58, 255}},
        {"over the sea", {25, 113, 180, 255}},
        {"over black", BLACK},
    };
    // The title's bands, wider than the window, and a short one whose rows
    // are halves more often.
    const std::vector<Rectangle> rects = {{0, 0, 1280, 70}, {0, 530, 1280, 70}, {100, 200, 300, 4}};
    const std::vector<std::pair<Color, Color>> colours = {{band, faint}, {faint, band}, {band, faint}};
    // The layer's frames first: drawing through OpenGL behind SDL's back
    // leaves SDL's idea of the OpenGL state behind, so the reference draws
    // come after them, each over a plain clear.
    std::vector<Frame> layer;
    for (const Case &c : cases)
        layer.push_back(DrawFrame([&] {
            ClearBackground(c.under);
            for (size_t i = 0; i < rects.size(); i++)
                DrawRectangleGradientV((int)rects[i].x, (int)rects[i].y, (int)rects[i].width, (int)rects[i].height,
                                       colours[i].first, colours[i].second);
        }));
    for (size_t k = 0; k < std::size(cases); k++) {
        const Case &c = cases[k];
        SCOPED_TRACE(c.what);
        BeginDrawing();
        ClearBackground(c.under);
        Frame cleared(TestReadBackBuffer());  // SDL's queue drawn out before OpenGL is used directly
        const std::vector<Color> raylib = DrawnAsRaylib(gl, WIN_W, WIN_H, rects, colours);
        EndDrawing();
        ASSERT_EQ(raylib.size(), (size_t)WIN_W * WIN_H) << "the reference draw could not be made";
        int differ = 0, mixedRows = 0;
        std::string first;
        for (int y = 0; y < WIN_H; y++) {
            bool mixed = false;
            for (int x = 0; x < WIN_W; x++) {
                const Color want = raylib[(size_t)y * WIN_W + x], got = layer[k].At(x, y);
                if (!Near(got, want, 0) && differ++ < 3)
                    first += " (" + std::to_string(x) + "," + std::to_string(y) + ") " + Str(got) + " want " + Str(want);
                if ((y < 70 || y >= 530) && x > 0 && !Near(want, raylib[(size_t)y * WIN_W + x - 1], 0)) mixed = true;
            }
            mixedRows += mixed;
        }
        EXPECT_EQ(differ, 0) << first;
        // Over the grass the driver rounds some of the bands' rows both ways
        // along the row: no rule of whole rows could give these pixels.
        if (c.under.r == 72) {
            EXPECT_GT(mixedRows, 0);
        }
    }
    CloseWindow();
}

}  // namespace
