#include "steering.h"

#include <cstdio>

#include "state.h"

namespace {

struct arrow_key {
  const char* name;
  int key;
  unsigned char code;
};

constexpr arrow_key arrows[] = {
    {"GLUT_KEY_LEFT", key_left, dir_left},
    {"GLUT_KEY_UP", key_up, dir_up},
    {"GLUT_KEY_RIGHT", key_right, dir_right},
    {"GLUT_KEY_DOWN", key_down, dir_down},
};

constexpr unsigned char reverse_of[] = {dir_down, dir_up, dir_left, dir_right};

}  // namespace

void TEST(int key, int /*x*/, int /*y*/) {
  unsigned char goal = 0;
  {
    const std::lock_guard<spin_mutex> lock(steer_mutex);
    goal = goal_direction;
  }
  std::printf("goal_direction: %i\n", goal);
  for (const arrow_key& arrow : arrows) {
    if (arrow.key == key) {
      std::printf("%s %d\n", arrow.name, key);
      const std::lock_guard<spin_mutex> lock(steer_mutex);
      redirection(goal_direction, arrow.code);
    }
  }
}

void redirection(unsigned char& goal, int code) {
  if (code < dir_up || code > dir_left) return;
  if (direction == reverse_of[code]) return;  // tested against the latest move, not the pending goal
  goal = static_cast<unsigned char>(code);
}
