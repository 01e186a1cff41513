#include "sdl/opengl/opengl_backend.h"

#include "graphics/graphics_backend_state.h"
#include "sdl/sdl_binding.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdint>

namespace {
// Origin at the top left, y growing downwards, one unit per pixel.
void loadPixelProjection() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, graphics.width, graphics.height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void setInitialGlState() {
    glViewport(0, 0, graphics.width, graphics.height);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    loadPixelProjection();
}

GLfloat colorChannel(int32_t color, int shift) {
    return static_cast<GLfloat>((static_cast<uint32_t>(color) >> shift) & 0xFF) / 255.0f;
}

void clearFrame(int32_t color) {
    glClearColor(colorChannel(color, 16), colorChannel(color, 8), colorChannel(color, 0),
                 colorChannel(color, 24));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The far edge of a rectangle, held in the int32 range instead of wrapping.
GLint farEdge(int32_t start, int32_t size) {
    const int64_t edge = int64_t{start} + size;
    return static_cast<GLint>(edge > INT32_MAX ? INT32_MAX : edge);
}

void drawRect(const int32_t* a) {
    if (a[2] <= 0 || a[3] <= 0) return;
    const GLint right = farEdge(a[0], a[2]), bottom = farEdge(a[1], a[3]);
    setGlColor(a[4]);
    glBegin(GL_QUADS);
    glVertex2i(a[0], a[1]);
    glVertex2i(right, a[1]);
    glVertex2i(right, bottom);
    glVertex2i(a[0], bottom);
    glEnd();
}

void drawLine(const int32_t* a) {
    setGlColor(a[4]);
    glBegin(GL_LINES);
    glVertex2i(a[0], a[1]);
    glVertex2i(a[2], a[3]);
    glEnd();
}

// The right angle sits at (x1, y1).
void drawTri2(const int32_t* a) {
    setGlColor(a[4]);
    glBegin(GL_TRIANGLES);
    glVertex2i(a[0], a[1]);
    glVertex2i(a[2], a[1]);
    glVertex2i(a[0], a[3]);
    glEnd();
}

void loadView3d(const float* f) {
    const double pi = std::acos(-1.0);
    const double top = f[1] * std::tan(pi * f[0] / 360.0);
    const double right = top * graphics.width / graphics.height;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-right, right, -top, top, f[1], f[2]);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void drawTri3(const GraphicsCommand& c) {
    const float* f = c.floatArgs;
    setGlColor(c.intArgs[4]);
    glBegin(GL_TRIANGLES);
    glVertex3f(f[0], f[1], f[2]);
    glVertex3f(f[3], f[4], f[5]);
    glVertex3f(f[6], f[7], f[8]);
    glEnd();
}

bool present() {
    glFlush();
    if (!sdlApi.glContext || !sdlApi.window) {
        graphics.message = "OpenGL frame was submitted without a valid SDL2 context";
        graphics.fault = FaultNoGlContext;
        return false;
    }
    sdlApi.SDL_GL_SwapWindow(sdlApi.window);
    return true;
}

bool createGlWindow() {
    SdlApi& s = sdlApi;
    if (s.SDL_InitSubSystem(SdlInitVideo) != 0)
        return failSdlOpen("SDL2 video initialization: " + getSdlErrorText());
    s.videoInitialised = true;
    if (s.SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1) != 0)
        return failSdlOpen("SDL2 doublebuffer configuration: " + getSdlErrorText());
    s.window =
        s.SDL_CreateWindow(OpenGlWindowTitle, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                           graphics.width, graphics.height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!s.window) return failSdlOpen("SDL2 OpenGL window creation: " + getSdlErrorText());
    s.glContext = s.SDL_GL_CreateContext(s.window);
    if (!s.glContext) return failSdlOpen("SDL2 OpenGL context creation: " + getSdlErrorText());
    return true;
}
} // namespace

void setGlColor(int32_t color) {
    const uint32_t c = static_cast<uint32_t>(color);
    glColor4ub(static_cast<GLubyte>(c >> 16), static_cast<GLubyte>(c >> 8), static_cast<GLubyte>(c),
               static_cast<GLubyte>(c >> 24));
}

bool openBackend(const std::string& name, const std::string& microcodePath, int32_t width,
                 int32_t height) {
    if (!beginBackendOpen(name, microcodePath, width, height, OpenGlBackendName)) return false;
    if (!bindSdlLibrary(true) || !createGlWindow()) return false;
    startSdlTextInput();
    graphics.message = "SDL2 OpenGL context ready";
    setInitialGlState();
    graphics.opened = 1;
    return true;
}

bool executeGraphicsCommands() {
    if (!graphics.opened || graphics.fault != FaultNone) return false;
    const GraphicsCommand* commands = graphics.commands;
    const int32_t count = graphics.commandCount;
    if (!frameOpcodesUpTo(OpDepth)) return false;
    // Every frame starts flat: no depth test, the pixel projection, no model transform.
    glDisable(GL_DEPTH_TEST);
    loadPixelProjection();
    for (int32_t i = 0; i < count; ++i) {
        const GraphicsCommand& c = commands[i];
        const int32_t* a = c.intArgs;
        switch (c.opcode) {
        case OpClear:
            clearFrame(a[4]);
            break;
        case OpRect:
            drawRect(a);
            break;
        case OpPresent:
            if (!present()) return false;
            break;
        case OpLine:
            drawLine(a);
            break;
        case OpTri2:
            drawTri2(a);
            break;
        case OpView3d:
            loadView3d(c.floatArgs);
            break;
        case OpMatrix4:
            glMatrixMode(GL_MODELVIEW);
            glLoadMatrixf(c.floatArgs);
            break;
        case OpTri3:
            drawTri3(c);
            break;
        case OpDepth:
            if (a[0] != 0)
                glEnable(GL_DEPTH_TEST);
            else
                glDisable(GL_DEPTH_TEST);
            break;
        }
    }
    graphics.commandCount = 0;
    return true;
}
