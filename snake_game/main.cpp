// snake_game: start-up. Sets up the state, opens the window, starts the tick
// thread and hands the main thread to GLUT for good.
#include <GL/freeglut.h>

#include <algorithm>
#include <thread>

#include "draw.h"
#include "platform.h"
#include "state.h"
#include "steering.h"
#include "tick.h"

static_assert(key_left == GLUT_KEY_LEFT && key_up == GLUT_KEY_UP && key_right == GLUT_KEY_RIGHT &&
                  key_down == GLUT_KEY_DOWN,
              "steering's key values are GLUT's");

int main(int argc, char** argv) {
  hold_standard_streams();

  snaik.row = 2;
  snaik.col = 2;
  std::fill(std::begin(map), std::end(map), 0);
  apol();
  publish_view();

  glutInit(&argc, argv);
  glutInitDisplayMode(0);  // RGBA, single-buffered, no depth buffer
  glutInitWindowSize(800, 800);
  glutInitWindowPosition(100, 100);
  glutCreateWindow("Hello world!");
  set_window_class("snake_game");  // after GLUT's own set-up of the window, which it leaves as it is
  glutDisplayFunc(displayMe);

  // Detached: closing the window calls exit() from inside glutMainLoop while
  // the thread sleeps or ticks, and the thread simply ends with the process.
  std::thread(task).detach();

  glutSpecialFunc(TEST);
  glutMainLoop();
  return 0;
}
