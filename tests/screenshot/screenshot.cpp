// Takes the README's screenshot: the real game in its own Xvfb server,
// steered for the food until it has eaten a few times, captured just after
// a tick and written as a PNG.
//   screenshot OUTPUT.png [FOODS [TRACE]]   (TRACE: where to keep its trace)
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "trace_check.h"
#include "x_session.h"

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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png [FOODS [TRACE]]\n", argv[0]);
    return 2;
  }
  const int foods = argc > 2 ? std::atoi(argv[2]) : 5;
  xvfb_server server;
  x_client x;
  child_process game(snake_game_path());
  const auto window = x.wait_for_window("Hello world!");
  if (!window) {
    std::fprintf(stderr, "the game opened no window: %s\n", game.err().c_str());
    return 1;
  }
  std::size_t from = 0;
  trace_replay replay;
  for (int tick = 0; tick < 400 && replay.foods < foods; ++tick) {
    const auto sas = game.wait_for("SAS ", 20s, from);
    if (!sas) {
      std::fprintf(stderr, "the game stopped ticking\n");
      return 1;
    }
    from = *sas + 1;
    replay = replay_trace(game.out());
    x.press_key(*window, arrow_towards_food(replay));
  }
  // Just after a tick, once the frame shows its head on the traced cell.
  if (!game.wait_for("SAS ", 20s, from)) return 1;
  replay = replay_trace(game.out());
  const int px = replay.head_col * 50 + 20;
  const int py = 799 - (replay.head_row * 50 + 20);
  const auto frame = x.wait_for_frame(*window, [&](const x_client::image& s) {
    return s.width == 800 && s.at(px, py) == x_client::rgb{255, 255, 255};
  });
  if (!frame) return 1;
  const x_client::image& shot = *frame;
  x.close_window(*window);
  game.wait_exit(10s);
  if (argc > 3) {
    std::FILE* trace = std::fopen(argv[3], "w");
    if (trace == nullptr) return 1;
    std::fwrite(game.out().data(), 1, game.out().size(), trace);
    std::fclose(trace);
  }
  if (shot.width == 0 || !write_png(argv[1], shot)) {
    std::fprintf(stderr, "could not write %s\n", argv[1]);
    return 1;
  }
  std::printf("%s: %d foods, score %d\n", argv[1], replay_trace(game.out()).foods,
              100 * replay_trace(game.out()).foods);
  return 0;
}
