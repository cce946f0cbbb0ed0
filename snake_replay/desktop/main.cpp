// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// snake_replay: a game of snake_game, recorded as its trace, checked against
// the rules (--check) or shown again in a window. Reads the command line and
// hands over to the check or to the window.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "answer.h"
#include "check.h"
#include "input.h"
#include "kept.h"
#include "link.h"
#include "show.h"
#include "verdict.h"

namespace {

// Also the status when no kept game is found or the trace cannot be opened, as the usage text
// promises.
constexpr int wrong_arguments = 2;

// SNAKE_SITE is joined to its neighbours by the preprocessor, so it must be a string literal. The
// speed limits are spelled out here and in read_arguments()'s message, while speed_of() tests
// slowest_speed and fastest_speed: change them together.
const char* const usage =
    "Usage: snake_replay [--speed X] [--follow] [GLUT options] GAME\n"
    "       snake_replay --check [--json] [--follow] GAME\n"
    "       snake_replay --link [--site URL] GAME\n"
    "       snake_replay --list | --best\n"
    "Shows a game of snake_game again, tick by tick at the game's own pace, or\n"
    "checks that it kept the rules. GAME is the trace the game wrote on standard\n"
    "output (a FILE, plain or gzip'd; - reads standard input), a link to the\n"
    "browser's watch view (https://...#... or #...), --last (the newest game\n"
    "kept by snake_keep) or --best N (the N-th best kept).\n"
    "\n"
    "  --check      no window: print whether the game keeps the rules, its ticks,\n"
    "               foods, score and how it ended, or the first fault as\n"
    "               FILE:LINE: reason; exit with 0, or 1 at a fault\n"
    "  --json       with --check, print the same as one JSON object\n"
    "  --speed X    show the game X times as fast (from 1/16 to 64; 0.5 is half\n"
    "               as fast)\n"
    "  --follow     read FILE as a game writes it, until its game is over or its\n"
    "               writer has gone\n"
    "  --link       print the link to the game on the browser's watch view\n"
    "  --site URL   the site of those links (" SNAKE_SITE
    ")\n"
    "  --list       list the games kept, newest first\n"
    "  --best       list the best games kept\n"
    "  --help       print this and exit\n"
    "  --version    print the version and exit\n"
    "\n"
    "Keys in the window: Space pause, Right and Left a tick, Up and Down the\n"
    "speed, Home and End the start and the end, q or Esc close.\n"
    "GLUT options, such as -display DISPLAY, go to the window. Exit status 2:\n"
    "the file cannot be read, or the arguments are wrong; 3: no window can be\n"
    "opened (no display).\n";

// This bounds the table only: --best 11 still finds the eleventh game, as rank_of() goes up to
// 1000.
constexpr std::size_t best_listed = 10;  // games in --best's table

// --help and --version: each prints and ends the program before anything
// else, wherever it stands, with the status answer() gives.
std::optional<int> answered_by_itself(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    // What follows "--" is a file name, even if it reads "--help".
    if (std::strcmp(argv[i], "--") == 0) return std::nullopt;
    if (std::strcmp(argv[i], "--version") == 0) return answer("snake_replay", "snake_replay " SNAKE_VERSION "\n");
    if (std::strcmp(argv[i], "--help") == 0) return answer("snake_replay", usage);
  }
  return std::nullopt;
}

// GLUT's own options under X, which the window hands to glutInit: those
// that take a value, and those that stand alone.
bool is_glut_option_with_value(const std::string& arg) { return arg == "-display" || arg == "-geometry"; }
bool is_glut_flag(const std::string& arg) {
  // Only these exact names pass; another word that starts with "-" ends as an unknown option and
  // never reaches glutInit.
  return arg == "-iconic" || arg == "-direct" || arg == "-indirect" || arg == "-gldebug" || arg == "-sync";
}

// Filled by read_arguments(). When that succeeds, exactly one of `file` and `kept` is set, unless
// a list is asked for, which needs neither. The pointers in `glut_args` are argv's own, not
// copies.
struct options {
  bool check = false;
  bool json = false;
  bool follow = false;
  bool link = false;
  bool list = false;
  bool best_list = false;
  std::optional<std::string> site;
  std::optional<double> speed;
  std::optional<std::string> file;  // a file, "-", or a link
  std::optional<std::size_t> kept;  // a kept game: 0 the newest, else the rank among the best
  std::vector<char*> glut_args;     // the program's name, then the GLUT options
};

// A count as --best takes it: 1 to 1000, digits only.
std::optional<std::size_t> rank_of(const char* text) {
  const char* const end = text + std::strlen(text);
  std::size_t value = 0;
  const auto [stop, error] = std::from_chars(text, end, value);
  // from_chars() skips no blanks and takes no plus sign, and `stop` must reach the end: "3x" stops
  // at the x and is refused, as are "", "0" and "1001". A number too large for size_t comes back
  // as an error.
  if (error != std::errc() || stop != end || value < 1 || value > 1000) return std::nullopt;
  return value;
}

// A speed as --speed takes it: one decimal number, nothing before or after
// it, from slowest_speed to fastest_speed.
std::optional<double> speed_of(const char* text) {
  const char* const end = text + std::strlen(text);
  double value = 0;
  const auto [stop, error] =
      std::from_chars(text, end, value, std::chars_format::fixed | std::chars_format::scientific);
  // The range test is written as a negation because from_chars() also reads "nan", for which both
  // comparisons are false: this way it is refused. "0x10" is refused too, since reading stops at
  // the x.
  if (error != std::errc() || stop != end || !(value >= slowest_speed && value <= fastest_speed)) return std::nullopt;
  return value;
}

// The command line read into `o`; the reason when it is wrong.
std::optional<std::string> read_arguments(int argc, char** argv, options& o) {
  // glutInit expects the program's name first, so a size above 1 means, in the tests further down,
  // that a GLUT option was given.
  o.glut_args.push_back(argv[0]);
  bool only_files = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!only_files && arg == "--") {
      only_files = true;
    } else if (only_files || arg == "-" || arg.empty() || arg[0] != '-') {
      // An empty argument and a lone "-" come here too, as does anything after "--", a second "--"
      // included.
      if (o.file) return "one FILE only: " + shown_name(*o.file) + " and " + shown_name(arg);
      if (o.kept) return std::string("one GAME only");
      o.file = arg;
    } else if (arg == "--check") {
      o.check = true;
    } else if (arg == "--follow") {
      o.follow = true;
    } else if (arg == "--link") {
      o.link = true;
    } else if (arg == "--list") {
      o.list = true;
    } else if (arg == "--last") {
      if (o.kept || o.file) return std::string("one GAME only");
      // Rank 0 is a value that is present, so the tests of `o.kept` ask whether a game was chosen,
      // not which.
      o.kept = 0;
    } else if (arg == "--best") {
      // The number is optional, so the next argument is taken only if rank_of() accepts it.
      // "--best 3" chooses the third best game; with "--best 0" the table is asked for, "0" is
      // then read as a FILE, and the line is refused because --best goes alone.
      const std::optional<std::size_t> rank = i + 1 < argc ? rank_of(argv[i + 1]) : std::nullopt;
      if (!rank) {
        o.best_list = true;
      } else {
        if (o.kept || o.file) return std::string("one GAME only");
        o.kept = *rank;
        ++i;
      }
    } else if (arg == "--site" || arg.rfind("--site=", 0) == 0) {
      // Either spelling works: "--site URL" steps `i` onto the value, while "--site=URL" points
      // past its 7 characters. A bare "--site=" gives an empty text, which watch_address()
      // refuses.
      const char* value = arg == "--site" ? (i + 1 < argc ? argv[++i] : nullptr) : argv[i] + 7;
      if (value == nullptr) return std::string("--site needs a URL");
      // Only the test counts here; main() builds the address again from the URL. Testing now makes
      // a bad site an error of the arguments, told before any trace is opened.
      if (!watch_address(value)) return "--site takes an http:// or https:// URL, not '" + shown_name(value) + "'";
      o.site = value;
    } else if (arg == "--json") {
      o.json = true;
    } else if (arg == "--speed" || arg.rfind("--speed=", 0) == 0) {
      const char* value = arg == "--speed" ? (i + 1 < argc ? argv[++i] : nullptr) : argv[i] + 8;
      if (value == nullptr) return std::string("--speed needs a number");
      o.speed = speed_of(value);
      if (!o.speed) {
        return "--speed takes a number from 0.0625 (1/16) to 64, not '" + shown_name(value) + "'";
      }
    } else if (is_glut_option_with_value(arg)) {
      if (i + 1 >= argc) return arg + " needs a value";  // one of GLUT's own names
      o.glut_args.push_back(argv[i]);
      // The value is taken whatever it looks like, even with a leading "-", and stays right behind
      // its option, where glutInit looks for it.
      o.glut_args.push_back(argv[++i]);
    } else if (is_glut_flag(arg)) {
      o.glut_args.push_back(argv[i]);
    } else {
      return "unknown option " + shown_name(arg);
    }
  }
  // Handled before the test for a GAME, because a list needs none.
  if (o.list || o.best_list) {
    if (o.file || o.kept || o.check || o.link || o.follow || o.speed || o.glut_args.size() > 1) {
      return std::string(o.list ? "--list" : "--best") + " goes alone";
    }
    return std::nullopt;
  }
  if (!o.file && !o.kept)
    return std::string("no GAME given (a FILE, - for standard input, a link, --last or --best N)");
  if (o.json && !o.check) return std::string("--json goes with --check");
  if (o.site && !o.link) return std::string("--site goes with --link");
  if (o.link && (o.check || o.speed || o.follow || o.glut_args.size() > 1)) {
    return std::string("--link prints a link; it goes with no other option but --site");
  }
  // Only `o.file` is tested, so --follow may go with --last or --best N, which stand for files.
  // Standard input and links are refused.
  if (o.follow && o.file && (*o.file == "-" || link_fragment(*o.file))) {
    return std::string("--follow follows a FILE");
  }
  if (o.check && o.speed) return std::string("--speed is the window's; --check shows no game");
  if (o.check && o.glut_args.size() > 1) return std::string("GLUT options are the window's; --check opens none");
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  // Comes before read_arguments(), so --help is answered even on a line that would be refused,
  // such as "--speed --help".
  if (const std::optional<int> status = answered_by_itself(argc, argv)) return *status;
  options o;
  if (const std::optional<std::string> wrong = read_arguments(argc, argv, o)) {
    std::fprintf(stderr, "snake_replay: %s\nTry 'snake_replay --help' for more.\n", wrong->c_str());
    return wrong_arguments;
  }
  if (o.list || o.best_list) return list_kept(o.best_list, best_listed);
  std::unique_ptr<trace_input> input;
  bool follow = o.follow;
  if (o.kept) {
    std::string why;
    const std::optional<kept_choice> kept = kept_game_path(*o.kept, why);
    if (!kept) {
      std::fprintf(stderr, "snake_replay: %s\n", why.c_str());
      return wrong_arguments;
    }
    input = std::make_unique<trace_input>(kept->path);
    // A kept game still being played is followed without being asked. With --link or --check the
    // answer then waits for the reading to end.
    follow = follow || kept->playing;
  } else if (const std::optional<std::string> fragment = link_fragment(*o.file)) {
    input = open_link(*fragment);
    // open_link() has already said why on standard error.
    if (!input) return 1;
  } else {
    input = std::make_unique<trace_input>(*o.file);
  }
  if (!input->is_open()) {
    std::fprintf(stderr, "snake_replay: %s\n", input->error().c_str());
    return wrong_arguments;
  }
  // Set before the three ways below, since each starts to read the trace.
  if (follow) input->follow();
  if (o.link) return print_link(*input, *watch_address(o.site.value_or(SNAKE_SITE)));
  if (o.check) return check_game(*input, o.json);
  // The list ends in a null pointer as argv does, and the count passed on leaves it out: "-display
  // :0" makes four entries and a count of 3.
  o.glut_args.push_back(nullptr);
  // Does not come back: show_game() ends the program through exit(), so `input` is not destroyed
  // while the reading thread may still use it.
  show_game(*input, o.speed.value_or(1.0), static_cast<int>(o.glut_args.size()) - 1, o.glut_args.data());
}
