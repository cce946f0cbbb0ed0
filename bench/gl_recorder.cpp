// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Stands in front of the system's GL and GLUT for the calls the frame makes:
// each stand-in notes the call while a recording runs, then hands it on to
// the next definition of its name (the system library's), found once.
#include "gl_recorder.h"

#include <GL/freeglut.h>
#include <dlfcn.h>

namespace {

std::vector<gl_call>* recording = nullptr;  // the recording in progress, on the benchmark's thread
int inside = 0;                             // how deep in a GLUT call that may make calls of its own

template <typename Function>
Function next_definition(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void note(gl_call::kind which, unsigned mode = 0, float a = 0, float b = 0, float c = 0) {
  if (recording != nullptr && inside == 0) recording->push_back({which, mode, {a, b, c}});
}

}  // namespace

extern "C" {

void glClear(GLbitfield mask) {
  static const auto real = next_definition<void (*)(GLbitfield)>("glClear");
  note(gl_call::clear, mask);
  real(mask);
}

void glutPostRedisplay() {
  static const auto real = next_definition<void (*)()>("glutPostRedisplay");
  note(gl_call::post_redisplay);
  ++inside;
  real();
  --inside;
}

void glLoadIdentity() {
  static const auto real = next_definition<void (*)()>("glLoadIdentity");
  note(gl_call::load_identity);
  real();
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
  static const auto real = next_definition<void (*)(GLfloat, GLfloat, GLfloat)>("glTranslatef");
  note(gl_call::translate, 0, x, y, z);
  real(x, y, z);
}

void glScalef(GLfloat x, GLfloat y, GLfloat z) {
  static const auto real = next_definition<void (*)(GLfloat, GLfloat, GLfloat)>("glScalef");
  note(gl_call::scale, 0, x, y, z);
  real(x, y, z);
}

void glBegin(GLenum mode) {
  static const auto real = next_definition<void (*)(GLenum)>("glBegin");
  note(gl_call::begin, mode);
  real(mode);
}

void glEnd() {
  static const auto real = next_definition<void (*)()>("glEnd");
  note(gl_call::end);
  real();
}

void glColor3f(GLfloat r, GLfloat g, GLfloat b) {
  static const auto real = next_definition<void (*)(GLfloat, GLfloat, GLfloat)>("glColor3f");
  note(gl_call::color, 0, r, g, b);
  real(r, g, b);
}

void glVertex2f(GLfloat x, GLfloat y) {
  static const auto real = next_definition<void (*)(GLfloat, GLfloat)>("glVertex2f");
  note(gl_call::vertex, 0, x, y);
  real(x, y);
}

void glLineWidth(GLfloat width) {
  static const auto real = next_definition<void (*)(GLfloat)>("glLineWidth");
  note(gl_call::line_width, 0, width);
  real(width);
}

void glutSwapBuffers() {
  static const auto real = next_definition<void (*)()>("glutSwapBuffers");
  note(gl_call::swap_buffers);
  ++inside;
  real();
  --inside;
}

void glFlush() {
  static const auto real = next_definition<void (*)()>("glFlush");
  note(gl_call::flush);
  real();
}

}  // extern "C"

std::vector<gl_call> record_calls(void (*draw)()) {
  std::vector<gl_call> calls;
  recording = &calls;
  draw();
  recording = nullptr;
  return calls;
}

void replay_calls(const std::vector<gl_call>& calls) {
  for (const gl_call& c : calls) {
    switch (c.which) {
      case gl_call::clear: glClear(c.mode); break;
      case gl_call::post_redisplay: glutPostRedisplay(); break;
      case gl_call::load_identity: glLoadIdentity(); break;
      case gl_call::translate: glTranslatef(c.args[0], c.args[1], c.args[2]); break;
      case gl_call::scale: glScalef(c.args[0], c.args[1], c.args[2]); break;
      case gl_call::begin: glBegin(c.mode); break;
      case gl_call::end: glEnd(); break;
      case gl_call::color: glColor3f(c.args[0], c.args[1], c.args[2]); break;
      case gl_call::vertex: glVertex2f(c.args[0], c.args[1]); break;
      case gl_call::line_width: glLineWidth(c.args[0]); break;
      case gl_call::swap_buffers: glutSwapBuffers(); break;
      case gl_call::flush: glFlush(); break;
    }
  }
}
