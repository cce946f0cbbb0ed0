// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The benchmark program: its own Xvfb server, one 800 x 800 GLUT window as
// the game's, then every benchmark in one run. Its status is 1 when a
// benchmark missed a goal it judges (verdict.h).
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <cstdio>

#include "verdict.h"
#include "x_session.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  xvfb_server server;
  int glut_argc = 1;
  char name[] = "snake_bench";
  char* glut_argv[] = {name, nullptr};
  glutInit(&glut_argc, glut_argv);
  glutInitDisplayMode(0);  // as the game: RGBA, single-buffered
  glutInitWindowSize(800, 800);
  glutInitWindowPosition(100, 100);
  glutCreateWindow("snake_bench");
  glutDisplayFunc([] {});
  glutMainLoopEvent();
  benchmark::AddCustomContext("renderer", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  glutExit();  // while the server still runs
  for (const std::string& why : failed_verdicts()) std::fprintf(stderr, "goal missed: %s\n", why.c_str());
  return failed_verdicts().empty() ? 0 : 1;
}
