// The OpenGL 1.1 functions the OpenGL backend calls, logged into the fake SDL
// call log so that the order of GL and SDL calls can be read together.
#include "fake_sdl.h"

#include <GL/gl.h>

namespace {
// A capability outside this list is logged as "?", so a test that compares the whole log fails on
// it instead of taking it for a known one.
const char* capName(GLenum cap) {
    switch (cap) {
    case GL_TEXTURE_2D:
        return "TEXTURE_2D";
    case GL_LIGHTING:
        return "LIGHTING";
    case GL_CULL_FACE:
        return "CULL_FACE";
    case GL_BLEND:
        return "BLEND";
    case GL_DEPTH_TEST:
        return "DEPTH_TEST";
    default:
        return "?";
    }
}

// Serves both glBegin and glMatrixMode; one switch can do so because the primitive and matrix
// constants have different values.
const char* modeName(GLenum mode) {
    switch (mode) {
    case GL_QUADS:
        return "QUADS";
    case GL_LINES:
        return "LINES";
    case GL_TRIANGLES:
        return "TRIANGLES";
    case GL_PROJECTION:
        return "PROJECTION";
    case GL_MODELVIEW:
        return "MODELVIEW";
    default:
        return "?";
    }
}
} // namespace

extern "C" {
// These definitions carry the real OpenGL names with C linkage, so a backend linked with them
// calls the log and needs no graphics driver.
void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    fakeSdlRecord("glViewport(%d,%d,%d,%d)", x, y, width, height);
}
void glEnable(GLenum cap) {
    fakeSdlRecord("glEnable(%s)", capName(cap));
}
void glDisable(GLenum cap) {
    fakeSdlRecord("glDisable(%s)", capName(cap));
}
void glMatrixMode(GLenum mode) {
    fakeSdlRecord("glMatrixMode(%s)", modeName(mode));
}
void glLoadIdentity() {
    fakeSdlRecord("glLoadIdentity()");
}
void glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) {
    // The %g format keeps six significant digits and drops trailing zeros: 960.0 is logged as 960,
    // and 128/255 as 0.501961.
    fakeSdlRecord("glOrtho(%g,%g,%g,%g,%g,%g)", l, r, b, t, n, f);
}
void glFrustum(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) {
    fakeSdlRecord("glFrustum(%g,%g,%g,%g,%g,%g)", l, r, b, t, n, f);
}
void glLoadMatrixf(const GLfloat* m) {
    // Only elements 0, 1 and 15 reach the log, so a test cannot see a difference in the other
    // thirteen.
    fakeSdlRecord("glLoadMatrixf(%g,%g,...,%g)", m[0], m[1], m[15]);
}
void glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) {
    fakeSdlRecord("glClearColor(%g,%g,%g,%g)", r, g, b, a);
}
void glClear(GLbitfield mask) {
    // Only the two bits together are named; clearing colour or depth alone logs "?".
    fakeSdlRecord("glClear(%s)",
                  mask == (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT) ? "COLOR|DEPTH" : "?");
}
void glColor4ub(GLubyte r, GLubyte g, GLubyte b, GLubyte a) {
    fakeSdlRecord("glColor4ub(%u,%u,%u,%u)", r, g, b, a);
}
void glBegin(GLenum mode) {
    fakeSdlRecord("glBegin(%s)", modeName(mode));
}
void glEnd() {
    fakeSdlRecord("glEnd()");
}
void glVertex2i(GLint x, GLint y) {
    fakeSdlRecord("glVertex2i(%d,%d)", x, y);
}
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    fakeSdlRecord("glVertex3f(%g,%g,%g)", x, y, z);
}
void glFlush() {
    fakeSdlRecord("glFlush()");
}
}
