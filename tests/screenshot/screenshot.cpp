// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Pictures of the real game for the README, taken in its own Xvfb server
// while the game is steered for the food:
//   screenshot OUTPUT.png [FOODS [TRACE]]
//     after FOODS foods (5), just after a tick, as a PNG; TRACE: where to
//     keep the game's trace.
//   screenshot --record DIR TICKS
//     the frame after each of TICKS ticks, as DIR/frame-NNNN.png, and in
//     DIR/delays each frame's time on screen in hundredths of a second.
#include <png.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "programs.h"
#include "trace_check.h"
#include "x_session.h"

using namespace std::chrono_literals;

namespace {

bool write_png(const std::string& path, const x_client::image& shot) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(shot.width), static_cast<png_uint_32>(shot.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<std::size_t>(shot.width) * 3);
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const x_client::rgb p = shot.at(x, y);
      const std::size_t at = std::size_t{3} * x;
      row[at] = static_cast<png_byte>(p.r);
      row[at + 1] = static_cast<png_byte>(p.g);
      row[at + 2] = static_cast<png_byte>(p.b);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

// The game in a window, steered for the food: one tick at a time.
class steered_game {
 public:
  bool start() {
    window_ = x_.wait_for_window("Hello world!");
    if (!window_) std::fprintf(stderr, "the game opened no window: %s\n", game_.err().c_str());
    return window_.has_value();
  }

  // Waits for the next tick, steers for the food, and returns the frame
  // that shows the tick's move.
  std::optional<x_client::image> tick() {
    const auto sas = game_.wait_for("SAS ", 20s, from_);
    if (!sas) {
      std::fprintf(stderr, "the game stopped ticking\n");
      return std::nullopt;
    }
    from_ = *sas + 1;
    replay_ = replay_trace(game_.out());
    x_.press_key(*window_, arrow_towards_food(replay_));
    const int px = replay_.head_col * 50 + 20;
    const int py = 799 - (replay_.head_row * 50 + 20);
    return x_.wait_for_frame(*window_, [&](const x_client::image& shot) {
      return shot.width == 800 && shot.at(px, py) == x_client::rgb{255, 255, 255};
    });
  }

  const trace_replay& replay() const { return replay_; }
  std::string trace() const { return game_.out(); }

  void close() {
    x_.close_window(*window_);
    game_.wait_exit(10s);
  }

 private:
  x_client x_;
  child_process game_{snake_game_path()};
  std::optional<Window> window_;
  std::size_t from_ = 0;
  trace_replay replay_;
};

int record(const std::string& dir, int ticks) {
  xvfb_server server;
  steered_game game;
  if (!game.start()) return 1;
  std::vector<std::chrono::steady_clock::time_point> shown;
  for (int i = 0; i < ticks; ++i) {
    const auto frame = game.tick();
    if (!frame) return 1;
    shown.push_back(std::chrono::steady_clock::now());
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%04d.png", i);
    if (!write_png(dir + name, *frame)) {
      std::fprintf(stderr, "could not write %s%s\n", dir.c_str(), name);
      return 1;
    }
  }
  game.close();
  // A frame stays on screen until the next tick; the last one as long as
  // the one before it.
  std::FILE* delays = std::fopen((dir + "/delays").c_str(), "w");
  if (delays == nullptr) return 1;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const auto until = i + 1 < shown.size() ? shown[i + 1] : shown[i] + (shown[i] - shown[i - 1]);
    std::fprintf(
        delays, "%ld\n",
        static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(until - shown[i]).count() / 10));
  }
  std::fclose(delays);
  std::printf("%s: %d frames, %d foods\n", dir.c_str(), ticks, game.replay().foods);
  return 0;
}

int screenshot(const std::string& path, int foods, const char* trace_path) {
  xvfb_server server;
  steered_game game;
  if (!game.start()) return 1;
  std::optional<x_client::image> shot;
  for (int tick = 0; tick < 400 && (!shot || game.replay().foods < foods); ++tick) {
    shot = game.tick();
    if (!shot) return 1;
  }
  game.close();
  if (trace_path != nullptr) {
    std::FILE* trace = std::fopen(trace_path, "w");
    if (trace == nullptr) return 1;
    const std::string text = game.trace();
    std::fwrite(text.data(), 1, text.size(), trace);
    std::fclose(trace);
  }
  if (!write_png(path, *shot)) {
    std::fprintf(stderr, "could not write %s\n", path.c_str());
    return 1;
  }
  std::printf("%s: %d foods, score %d\n", path.c_str(), game.replay().foods, 100 * game.replay().foods);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--record") return record(argv[2], std::atoi(argv[3]));
  if (argc >= 2 && argv[1][0] != '-')
    return screenshot(argv[1], argc > 2 ? std::atoi(argv[2]) : 5, argc > 3 ? argv[3] : nullptr);
  std::fprintf(stderr, "usage: %s OUTPUT.png [FOODS [TRACE]]\n       %s --record DIR TICKS\n", argv[0], argv[0]);
  return 2;
}
