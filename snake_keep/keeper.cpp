// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "keeper.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "kept_games.h"
#include "trace_reader.h"
#include "verdict.h"

namespace {

std::string error_text(int error) {
  return std::strerror(error);  // NOLINT(concurrency-mt-unsafe): one thread
}

// --- The game --------------------------------------------------------------

volatile sig_atomic_t game_pid = 0;
volatile sig_atomic_t pending_signal = 0;

// A signal for the keeper (Ctrl+C from a terminal, a logout's SIGHUP, a
// kill) goes to the game, which ends as it would, and its game is kept.
void pass_on(int signal) {
  if (game_pid > 0) {
    kill(game_pid, signal);
  } else {
    pending_signal = signal;
  }
}

// The game beside the keeper (both are installed in one folder), or else
// the one on PATH.
std::string game_program() {
  char self[4096];
  const ssize_t size = readlink("/proc/self/exe", self, sizeof self - 1);
  if (size > 0) {
    std::string path(self, static_cast<std::size_t>(size));
    path = path.substr(0, path.rfind('/') + 1) + "snake_game";
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return "snake_game";
}

// Starts the game with its standard output on the pseudo-terminal whose
// other end is `slave`: -1 if it could not be started.
pid_t start_game(const std::vector<std::string>& arguments, int master, int slave) {
  const std::string program = game_program();
  std::vector<std::string> words{"snake_game"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  dup2(slave, STDOUT_FILENO);
  close(slave);
  close(master);
  signal(SIGPIPE, SIG_DFL);
  execvp(program.c_str(), argv.data());
  const std::string line = "snake_keep: cannot start snake_game: " + error_text(errno) + "\n";
  static_cast<void>(write(STDERR_FILENO, line.data(), line.size()));
  _exit(127);
}

int exit_status_of(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

// --- The keeping ------------------------------------------------------------

// The kept trace as it is written: its folder, its name, its descriptor.
// Once something fails the keeping stops, the file goes, and `lost` says
// why; the game goes on.
struct kept_trace {
  std::string folder;  // the kept games' state folder
  std::string name;    // the trace's name in games/
  std::string start;   // "YYYY-MM-DD HH:MM:SS"
  int fd = -1;
  std::string lost;

  std::string path(const std::string& file) const { return folder + "/games/" + file; }

  void lose(const std::string& why) {
    if (!lost.empty()) return;
    lost = why;
    std::fprintf(stderr, "snake_keep: the game is not kept: %s\n", why.c_str());
    if (fd >= 0) {
      close(fd);
      fd = -1;
      unlink(path(name).c_str());
    }
  }
};

bool make_folder(const std::string& path, std::string& why) {
  for (std::size_t at = 1; at <= path.size(); ++at) {
    if (at < path.size() && path[at] != '/') continue;
    const std::string part = path.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      why = "cannot make " + shown_name(part) + ": " + error_text(errno);
      return false;
    }
  }
  return true;
}

// A new file for the game's trace, named by its start time (a second game
// started in the same second gets "-2", and so on).
bool open_trace(kept_trace& t, std::string& why) {
  std::string folder_why;
  const std::optional<std::string> folder = state_folder(folder_why);
  if (!folder) {
    why = folder_why;
    return false;
  }
  t.folder = *folder;
  if (!make_folder(t.folder + "/games", why)) return false;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char start[32];
  char stem[32];
  std::strftime(start, sizeof start, "%Y-%m-%d %H:%M:%S", &local);
  std::strftime(stem, sizeof stem, "%Y-%m-%d-%H%M%S", &local);
  t.start = start;
  for (int n = 1; n < 1000; ++n) {
    t.name = std::string(stem) + (n == 1 ? "" : "-" + std::to_string(n)) + ".txt";
    t.fd = open(t.path(t.name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);  // NOLINT(*-vararg)
    if (t.fd >= 0) return true;
    if (errno != EEXIST) break;
  }
  why = "cannot make " + shown_name(t.path(t.name)) + ": " + error_text(errno);
  return false;
}

// `from` gzip'd into `to`, whole or not at all.
bool gzip_file(const std::string& from, const std::string& to, std::string& why) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);  // NOLINT(*-vararg)
  if (in < 0) {
    why = "cannot read " + shown_name(from) + ": " + error_text(errno);
    return false;
  }
  const std::string temporary = to + ".new";
  const int out = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);  // NOLINT(*-vararg)
  if (out < 0) {
    why = "cannot write " + shown_name(temporary) + ": " + error_text(errno);
    close(in);
    return false;
  }
  z_stream z{};
  bool ok = deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
  static char input[1 << 16];
  static char output[1 << 16];
  for (bool last = false; ok && !last;) {
    const ssize_t got = read(in, input, sizeof input);
    if (got < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    last = got == 0;
    z.next_in = reinterpret_cast<Bytef*>(input);
    z.avail_in = static_cast<uInt>(got);
    do {
      z.next_out = reinterpret_cast<Bytef*>(output);
      z.avail_out = sizeof output;
      deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      ok = write_whole(out, std::string_view(output, sizeof output - z.avail_out));
    } while (ok && z.avail_out == 0);
  }
  deflateEnd(&z);
  ok = ok && fsync(out) == 0;
  const int error = errno;
  close(in);
  if (close(out) != 0 || !ok || std::rename(temporary.c_str(), to.c_str()) != 0) {
    why = "cannot write " + shown_name(temporary) + ": " + error_text(ok ? errno : error);
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

// Changes the index under its lock: `change` gets the games read, settled.
template <typename Change>
bool change_index(const std::string& folder, Change change, std::string& why) {
  const index_lock lock(folder);
  if (!lock.held()) {
    why = lock.why();
    return false;
  }
  index_reading reading = read_index(folder);
  for (const std::string& fault : reading.faults) std::fprintf(stderr, "snake_keep: %s (skipped)\n", fault.c_str());
  settle_stale(reading.games, folder, getpid());
  change(reading.games);
  return write_index(folder, reading.games, why);
}

// The end of the game's keeping: its trace judged and gzip'd, the index
// told, and the games past the numbers kept let go.
void finish(kept_trace& t, const trace_reader& reader, const keep_options& o) {
  if (fsync(t.fd) != 0) t.lose("cannot write " + shown_name(t.path(t.name)) + ": " + error_text(errno));
  if (!t.lost.empty()) return;
  close(t.fd);
  t.fd = -1;
  std::string file = t.name;
  std::string why;
  if (gzip_file(t.path(t.name), t.path(t.name + ".gz"), why)) {
    unlink(t.path(t.name).c_str());
    file = t.name + ".gz";
  }  // else kept as it is, whole
  std::vector<std::string> dropped;
  const bool indexed = change_index(
      t.folder,
      [&](std::vector<kept_game>& games) {
        for (kept_game& g : games) {
          if (g.file != t.name) continue;
          judge(g, reader);
          g.file = file;
        }
        std::vector<kept_game> kept = kept_of(games, o.last, o.best);
        for (const kept_game& g : games) {
          const bool stays =
              std::any_of(kept.begin(), kept.end(), [&](const kept_game& k) { return k.file == g.file; });
          if (!stays) dropped.push_back(g.file);
        }
        games = std::move(kept);
      },
      why);
  if (!indexed) {
    unlink(t.path(file).c_str());
    std::fprintf(stderr, "snake_keep: the game is not kept: %s\n", why.c_str());
    return;
  }
  for (const std::string& name : dropped) {
    if (is_kept_name(name)) unlink(t.path(name).c_str());
  }
}

}  // namespace

int keep_game(const keep_options& o) {
  signal(SIGPIPE, SIG_IGN);  // a --tee reader gone stops the tee, not the game
  signal(SIGXFSZ, SIG_IGN);  // a file grown past its limit is a write that fails, as on a full disk
  for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(s, pass_on);

  kept_trace t;
  std::string why;
  if (!open_trace(t, why)) {
    t.lose(why);
  } else {
    kept_game game;
    game.start = t.start;
    game.file = t.name;
    game.pid = getpid();
    if (!change_index(
            t.folder, [&](std::vector<kept_game>& games) { games.push_back(game); }, why))
      t.lose(why);
  }

  int master = -1;
  int slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
    std::fprintf(stderr, "snake_keep: cannot make a terminal for the game: %s\n", error_text(errno).c_str());
    t.lose("no terminal for its trace");
    return 127;
  }
  termios raw{};
  tcgetattr(slave, &raw);
  cfmakeraw(&raw);  // the bytes as the game writes them: no \r added, nothing taken
  tcsetattr(slave, TCSANOW, &raw);
  const pid_t pid = start_game(o.game, master, slave);
  close(slave);
  if (pid < 0) {
    std::fprintf(stderr, "snake_keep: cannot start snake_game: %s\n", error_text(errno).c_str());
    t.lose("the game did not start");
    close(master);
    return 127;
  }
  game_pid = pid;
  if (pending_signal != 0) kill(pid, pending_signal);

  trace_reader reader;
  bool tee = o.tee;
  bool any = false;  // the game wrote a line
  std::string held;  // the start of a line not yet whole
  char piece[1 << 16];
  for (;;) {
    const ssize_t got = read(master, piece, sizeof piece);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // EIO: the game has closed its end
    held.append(piece, static_cast<std::size_t>(got));
    const std::size_t whole = held.rfind('\n') + 1;
    if (whole == 0) continue;
    const std::string_view lines(held.data(), whole);
    if (t.fd >= 0 && !write_whole(t.fd, lines))
      t.lose("cannot write " + shown_name(t.path(t.name)) + ": " + error_text(errno));
    if (tee && !write_whole(STDOUT_FILENO, lines)) tee = false;
    reader.feed(lines);
    any = true;
    held.erase(0, whole);
  }
  close(master);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  game_pid = 0;
  reader.finish();
  bool gone = !t.lost.empty();  // its file, and its line in the index
  if (t.fd >= 0 && (!any || reader.summary().ticks == 0)) {
    // No tick to watch (no window, or one closed at once): nothing lost.
    close(t.fd);
    t.fd = -1;
    unlink(t.path(t.name).c_str());
    gone = true;
  } else if (t.fd >= 0) {
    finish(t, reader, o);
  }
  if (gone && !t.folder.empty() && !t.start.empty()) {
    // Its line in the index goes too, if it got one.
    change_index(
        t.folder,
        [&](std::vector<kept_game>& games) {
          games.erase(std::remove_if(games.begin(), games.end(), [&](const kept_game& g) { return g.file == t.name; }),
                      games.end());
        },
        why);
  }
  return exit_status_of(status);
}
