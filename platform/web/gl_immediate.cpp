// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Fixed-function immediate-mode GL for the browser build, over WebGL.
//
// Provides exactly the calls the game's frame and the demo make, with the
// GL rules they rely on:
//   glClear, glFlush, glFinish
//   glBegin / glEnd of GL_POLYGON (a convex polygon, drawn as a fan) and
//   GL_LINES (each pair of points a line, drawn as a quad `glLineWidth`
//   pixels wide, since WebGL's own lines are only ever 1 pixel wide)
//   glVertex2f, glVertex3f (z is within the visible range and ignored)
//   glColor3f (clamped to 0..1; the last colour set applies to every vertex
//   after it, also within glBegin / glEnd)
//   glLoadIdentity, glTranslatef, glScalef (on the one model-view matrix;
//   the projection stays identity)
//   glLineWidth
// Everything else of GL 1.x is left out. A frame, from one glClear to the
// flush that ends it (glFlush, glFinish, or the next glClear), is collected
// and sent to WebGL at once, and only if it differs from the last frame
// sent: the same clear, the same triangles, the same drawing buffer. The
// context keeps its drawing buffer (drawing_buffer.js asks for that), so a
// frame that draws what is shown already costs WebGL nothing; a resized
// buffer or a restored context always gets the next frame. The context is
// the one glutCreateWindow made current.
//
// As GLUT's default reshape does on the desktop, each frame is drawn over the
// whole drawing buffer, whatever size the page gives it; line widths are in
// the canvas's CSS pixels, so a 2-pixel line is 4 device pixels wide at a
// device pixel ratio of 2. While the context is lost nothing is drawn, and
// once the page says it is restored (snake_gl_restored) the shader and the
// buffer are made again.
#include <GL/freeglut.h>
#include <GLES2/gl2.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

extern "C" {
// WebGL itself, under the names Emscripten gives it besides the GL ones,
// which this file takes for the fixed-function calls.
void emscripten_glClear(GLbitfield mask);
void emscripten_glFlush();
void emscripten_glFinish();
void emscripten_glViewport(GLint x, GLint y, GLsizei width, GLsizei height);
}

namespace {

// One vertex as the shader takes it: clip coordinates and colour.
struct vertex {
  float x, y;
  float r, g, b;
};

// The model-view matrix. The frame only ever translates and scales, so it
// stays diagonal: x' = sx * x + tx, y' = sy * y + ty.
struct transform {
  float sx = 1, sy = 1, tx = 0, ty = 0;
};

struct state {
  transform matrix;
  std::array<float, 3> colour{1, 1, 1};  // GL's initial colour: white
  float line_width = 1;
  GLenum mode = 0;  // the primitive being built, 0 outside glBegin / glEnd
  std::vector<vertex> primitive;
  bool open = false;              // a frame has begun (a clear, or a primitive) and not been sent
  GLbitfield clear_mask = 0;      // the frame's clear, 0 for none
  std::vector<vertex> triangles;  // the frame's primitives, as triangles
  // The last frame sent, on the drawing buffer of the size it was sent to.
  bool shown_valid = false;  // false before the first frame, and once the buffer or the context was renewed
  GLbitfield shown_clear = 0;
  std::vector<vertex> shown;
  int shown_width = 0;
  int shown_height = 0;
  GLuint program = 0;
  GLuint buffer = 0;
  GLint position = -1;
  GLint colour_in = -1;
  int viewport_width = 0;  // the viewport last set, 0 before the first frame
  int viewport_height = 0;
  float pixels_per_css_pixel = 1;  // the buffer's width over the canvas's CSS width
};

state& gl() {
  static state s;
  return s;
}

GLuint compile(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

void set_up(state& s) {
  if (s.program != 0) return;
  const GLuint vertex_shader = compile(GL_VERTEX_SHADER,
                                       "attribute vec2 position;\n"
                                       "attribute vec3 colour;\n"
                                       "varying vec3 shade;\n"
                                       "void main() {\n"
                                       "  shade = colour;\n"
                                       "  gl_Position = vec4(position, 0.0, 1.0);\n"
                                       "}\n");
  const GLuint fragment_shader = compile(GL_FRAGMENT_SHADER,
                                         "precision highp float;\n"
                                         "varying vec3 shade;\n"
                                         "void main() { gl_FragColor = vec4(shade, 1.0); }\n");
  s.program = glCreateProgram();
  glAttachShader(s.program, vertex_shader);
  glAttachShader(s.program, fragment_shader);
  glLinkProgram(s.program);
  s.position = glGetAttribLocation(s.program, "position");
  s.colour_in = glGetAttribLocation(s.program, "colour");
  glGenBuffers(1, &s.buffer);
}

bool context_lost() {
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_get_current_context();
  return context == 0 || emscripten_is_webgl_context_lost(context);
}

void draw(state& s) {
  set_up(s);
  glUseProgram(s.program);
  glBindBuffer(GL_ARRAY_BUFFER, s.buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.triangles.size() * sizeof(vertex)), s.triangles.data(),
               GL_STREAM_DRAW);
  glEnableVertexAttribArray(static_cast<GLuint>(s.position));
  glEnableVertexAttribArray(static_cast<GLuint>(s.colour_in));
  glVertexAttribPointer(static_cast<GLuint>(s.position), 2, GL_FLOAT, GL_FALSE, sizeof(vertex), nullptr);
  // GL takes the offset into the bound buffer in a pointer's clothing.
  glVertexAttribPointer(static_cast<GLuint>(s.colour_in), 3, GL_FLOAT, GL_FALSE, sizeof(vertex),
                        reinterpret_cast<const void*>(2 * sizeof(float)));  // NOLINT(performance-no-int-to-ptr)
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(s.triangles.size()));
}

// Whether the frame collected is the one shown, to the bit.
bool shown_already(const state& s) {
  return s.shown_valid && s.clear_mask == s.shown_clear && s.viewport_width == s.shown_width &&
         s.viewport_height == s.shown_height && s.triangles.size() == s.shown.size() &&
         (s.triangles.empty() ||
          std::memcmp(s.triangles.data(), s.shown.data(), s.triangles.size() * sizeof(vertex)) == 0);
}

// Ends the frame collected: sends it to WebGL unless it is shown already.
// True when something was sent.
bool send_frame(state& s) {
  if (!s.open) return false;
  s.open = false;
  bool sent = false;
  if (context_lost()) {
    s.shown_valid = false;  // nothing is drawn; the frame after the restore is
  } else if (!shown_already(s)) {
    if (s.clear_mask != 0) emscripten_glClear(s.clear_mask);
    if (!s.triangles.empty()) draw(s);
    s.shown_valid = true;
    s.shown_clear = s.clear_mask;
    s.shown_width = s.viewport_width;
    s.shown_height = s.viewport_height;
    std::swap(s.shown, s.triangles);
    sent = true;
  }
  s.triangles.clear();
  s.clear_mask = 0;
  return sent;
}

// At the start of each frame: the viewport over the whole drawing buffer,
// and how many of its pixels make one CSS pixel.
void fit_viewport(state& s) {
  int width = 0;
  int height = 0;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_get_current_context();
  if (context == 0 || emscripten_webgl_get_drawing_buffer_size(context, &width, &height) != EMSCRIPTEN_RESULT_SUCCESS ||
      width <= 0 || height <= 0) {
    return;
  }
  if (width != s.viewport_width || height != s.viewport_height) {
    // A buffer of a new size holds nothing of the last frame.
    s.shown_valid = false;
    emscripten_glViewport(0, 0, width, height);
    s.viewport_width = width;
    s.viewport_height = height;
    double css_width = 0;
    double css_height = 0;
    const bool measured =
        emscripten_get_element_css_size("#canvas", &css_width, &css_height) == EMSCRIPTEN_RESULT_SUCCESS &&
        css_width > 0;
    s.pixels_per_css_pixel = measured ? static_cast<float>(width / css_width) : 1.0F;
  }
}

void add_polygon(state& s) {
  s.open = true;
  for (std::size_t i = 2; i < s.primitive.size(); ++i) {
    s.triangles.push_back(s.primitive[0]);
    s.triangles.push_back(s.primitive[i - 1]);
    s.triangles.push_back(s.primitive[i]);
  }
}

// A line `line_width` CSS pixels across, as GL draws a wide line: widened
// across its minor axis, and not lengthened. Each point keeps its own colour.
void add_lines(state& s) {
  const int width = std::max(s.viewport_width, 1);
  const int height = std::max(s.viewport_height, 1);
  s.open = true;
  const float across = s.line_width * s.pixels_per_css_pixel;  // in the buffer's pixels
  for (std::size_t i = 1; i < s.primitive.size(); i += 2) {
    const vertex& a = s.primitive[i - 1];
    const vertex& b = s.primitive[i];
    const float dx = (b.x - a.x) * static_cast<float>(width);
    const float dy = (b.y - a.y) * static_cast<float>(height);
    float ox = 0;
    float oy = 0;
    if (std::abs(dx) >= std::abs(dy)) {
      oy = across / static_cast<float>(height);  // half the width, in clip units (2 across the buffer)
    } else {
      ox = across / static_cast<float>(width);
    }
    const vertex corners[4] = {{a.x - ox, a.y - oy, a.r, a.g, a.b},
                               {a.x + ox, a.y + oy, a.r, a.g, a.b},
                               {b.x + ox, b.y + oy, b.r, b.g, b.b},
                               {b.x - ox, b.y - oy, b.r, b.g, b.b}};
    for (int k : {0, 1, 2, 0, 2, 3}) s.triangles.push_back(corners[k]);
  }
}

float clamped(GLfloat value) { return std::clamp(value, 0.0F, 1.0F); }

void add_vertex(GLfloat x, GLfloat y) {
  state& s = gl();
  const transform& m = s.matrix;
  s.primitive.push_back({m.sx * x + m.tx, m.sy * y + m.ty, s.colour[0], s.colour[1], s.colour[2]});
}

}  // namespace

extern "C" {

void glClear(GLbitfield mask) {
  state& s = gl();
  send_frame(s);
  fit_viewport(s);
  s.open = true;
  s.clear_mask = mask;
}

void glFlush() {
  if (send_frame(gl())) emscripten_glFlush();
}

void glFinish() {
  if (send_frame(gl())) emscripten_glFinish();
}

void glBegin(GLenum mode) {
  state& s = gl();
  s.mode = mode;
  s.primitive.clear();
}

void glEnd() {
  state& s = gl();
  if (s.mode == GL_POLYGON) add_polygon(s);
  if (s.mode == GL_LINES) add_lines(s);
  s.mode = 0;
  s.primitive.clear();
}

void glVertex2f(GLfloat x, GLfloat y) { add_vertex(x, y); }

void glVertex3f(GLfloat x, GLfloat y, GLfloat /*z*/) { add_vertex(x, y); }

void glColor3f(GLfloat red, GLfloat green, GLfloat blue) {
  gl().colour = {clamped(red), clamped(green), clamped(blue)};
}

void glLoadIdentity() { gl().matrix = transform{}; }

void glTranslatef(GLfloat x, GLfloat y, GLfloat /*z*/) {
  transform& m = gl().matrix;
  m.tx += m.sx * x;
  m.ty += m.sy * y;
}

void glScalef(GLfloat x, GLfloat y, GLfloat /*z*/) {
  transform& m = gl().matrix;
  m.sx *= x;
  m.sy *= y;
}

void glLineWidth(GLfloat width) { gl().line_width = width; }

// Called by the page (drawing_buffer.js's bufferFitter). The canvas's
// drawing buffer has a new size: the program draws a new frame, as GLUT asks
// a desktop program to when its window is resized.
EMSCRIPTEN_KEEPALIVE void snake_canvas_resized() { glutPostRedisplay(); }

// The lost context is back, with none of what the program had made in it:
// the shader, the buffer and the viewport are made again by the next frame.
EMSCRIPTEN_KEEPALIVE void snake_gl_restored() {
  state& s = gl();
  s.program = 0;
  s.buffer = 0;
  s.viewport_width = 0;
  s.viewport_height = 0;
  s.shown_valid = false;
  glutPostRedisplay();
}

}  // extern "C"
