// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "kept_games.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <system_error>

#include "verdict.h"

namespace {

// Keeps the list of games as a text file of tab-separated lines, read into records, changed in
// memory and written back as a whole. read_index() turns lines into games and gathers a reason for
// each one it skips; settle_stale() and kept_of() then work on that vector alone, so nothing they
// decide lasts until write_index() puts it on disk. Neither reading nor writing takes the lock: a
// caller that means to change the index holds one index_lock from before the read until after the
// write, or another keeper's change could be lost. Verdicts come from running a trace through
// trace_reader, whose findings judge() copies into the record.
constexpr const char* index_name = "index.tsv";
constexpr const char* header = "# snake_game's kept games: start\tfile\tstate\tscore\tticks\tend\tpid";
constexpr std::size_t longest_index_line = 512;  // far longer than any the index holds
// Past this many games, read_index() still parses lines and reports faulty ones, but leaves
// further good games out.
constexpr std::size_t most_games = 100000;       // read from an index, at most

std::string error_text(int error) {
  return std::strerror(error);  // NOLINT(concurrency-mt-unsafe): the programs' own thread
}

// The words stored in the file. state_of() must take the same ones, or a line written here would
// be refused at the next read.
const char* state_word(kept_game::state s) {
  switch (s) {
    case kept_game::state::playing: return "playing";
    case kept_game::state::keeps_rules: return "kept";
    case kept_game::state::breaks_rules: return "broken";
  }
  return "playing";
}

std::optional<kept_game::state> state_of(std::string_view word) {
  if (word == "playing") return kept_game::state::playing;
  if (word == "kept") return kept_game::state::keeps_rules;
  if (word == "broken") return kept_game::state::breaks_rules;
  return std::nullopt;
}

// The whole field must be the number: "12x", "", " 5" and "+5" are refused, a value too large for
// the type comes back as an error, and "-5" parses but fails the range check.
template <typename Number>
std::optional<Number> number_of(std::string_view text, Number most) {
  Number value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > most) return std::nullopt;
  return value;
}

// "2027-01-02 11:30:05": digits and separators where a local time has them.
bool is_start(std::string_view text) {
  // The fixed width, largest unit first, lets best_of() and kept_of() compare starts as plain
  // strings.
  static constexpr std::string_view shape = "dddd-dd-dd dd:dd:dd";
  if (text.size() != shape.size()) return false;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    if (shape[i] == 'd' ? (text[i] < '0' || text[i] > '9') : text[i] != shape[i]) return false;
  }
  return true;
}

// One line of the index, or why it is not one.
std::optional<kept_game> game_of(std::string_view line, std::string& why) {
  // The fields are views into `line`. Empty ones count, so "a", two tabs and "b" make three
  // fields, and a good line has exactly six tabs.
  std::vector<std::string_view> fields;
  for (std::size_t at = 0;;) {
    const std::size_t tab = line.find('\t', at);
    fields.push_back(line.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at));
    if (tab == std::string_view::npos) break;
    at = tab + 1;
  }
  if (fields.size() != 7) {
    why = "expected 7 fields split by tabs, found " + std::to_string(fields.size());
    return std::nullopt;
  }
  kept_game game;
  const std::optional<kept_game::state> verdict = state_of(fields[2]);
  const std::optional<int> score = number_of(fields[3], 1000000000);
  const std::optional<int> ticks = number_of(fields[4], 1000000000);
  // The bound keeps the number within what keeper_alive() can cast to pid_t; 0 is accepted, as
  // judge() writes it for a finished game.
  const std::optional<long> pid = number_of(fields[6], 1L << 30);
  if (!is_start(fields[0])) {
    why = "expected a start as \"YYYY-MM-DD HH:MM:SS\"";
  } else if (!is_kept_name(fields[1])) {
    why = "expected a file name in games/ (letters, digits, '.', '-', '_')";
  } else if (!verdict) {
    why = "expected a state: playing, kept or broken";
  } else if (!score || !ticks) {
    why = "expected a score and a count of ticks";
  } else if (fields[5] != "over" && fields[5] != "running") {
    why = "expected an end: over or running";
  } else if (!pid) {
    why = "expected a process number";
  } else {
    game.start = std::string(fields[0]);
    game.file = std::string(fields[1]);
    game.verdict = *verdict;
    game.score = *score;
    game.ticks = *ticks;
    game.game_over = fields[5] == "over";
    game.pid = *pid;
    return game;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> state_folder(std::string& why) {
  const char* state = std::getenv("XDG_STATE_HOME");  // NOLINT(concurrency-mt-unsafe)
  // An empty or relative value fails the '/' test and falls through to HOME.
  if (state != nullptr && state[0] == '/') return std::string(state) + "/snake_game";
  const char* home = std::getenv("HOME");  // NOLINT(concurrency-mt-unsafe)
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/state/snake_game";
  why = "neither XDG_STATE_HOME nor HOME names a folder";
  return std::nullopt;
}

bool is_kept_name(std::string_view name) {
  // Refusing a leading '.' rules out "." and ".."; with no '/' among the letters allowed below,
  // the name stays a single path component.
  if (name.empty() || name.size() > 64 || name[0] == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_';
  });
}

index_reading read_index(const std::string& folder) {
  index_reading reading;
  const std::string path = folder + "/" + index_name;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    if (errno != ENOENT) reading.faults.push_back("cannot read " + shown_name(path) + ": " + error_text(errno));
    return reading;
  }
  std::string line;
  // Counted from 1, blank and '#' lines included, so a fault's number matches what an editor
  // shows.
  std::size_t number = 1;
  bool too_long = false;
  const auto take = [&] {
    if (too_long) {
      reading.faults.push_back(std::string(index_name) + ":" + std::to_string(number) +
                               ": expected a line of at most " + std::to_string(longest_index_line) + " bytes");
    } else if (!line.empty() && line[0] != '#') {
      std::string why;
      if (std::optional<kept_game> game = game_of(line, why)) {
        if (reading.games.size() < most_games) reading.games.push_back(std::move(*game));
      } else {
        reading.faults.push_back(std::string(index_name) + ":" + std::to_string(number) + ": " + why);
      }
    }
    line.clear();
    too_long = false;
    ++number;
  };
  // An int, so that EOF stays distinct from a byte of 0xFF.
  for (int c = 0; (c = std::fgetc(file)) != EOF;) {
    if (c == '\n') {
      take();
    } else if (line.size() < longest_index_line) {
      line += static_cast<char>(c);
    } else {
      // The rest of the line is dropped up to its newline. A line of 512 bytes still passes; the
      // 513th byte sets this.
      too_long = true;
    }
  }
  // A last line without a newline is taken as well.
  if (!line.empty() || too_long) take();
  std::fclose(file);
  return reading;
}

bool write_index(const std::string& folder, const std::vector<kept_game>& games, std::string& why) {
  std::string text = std::string(header) + "\n";
  for (const kept_game& g : games) {
    text += g.start + "\t" + g.file + "\t" + state_word(g.verdict) + "\t" + std::to_string(g.score) + "\t" +
            std::to_string(g.ticks) + "\t" + (g.game_over ? "over" : "running") + "\t" + std::to_string(g.pid) + "\n";
  }
  const std::string path = folder + "/" + index_name;
  // In the same folder, so that the rename stays within one file system and replaces the index in
  // one step. The name is fixed, so two writers at once would share it: another reason for the
  // lock.
  const std::string temporary = path + ".new";
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);  // NOLINT(*-vararg)
  if (fd < 0) {
    why = "cannot write " + shown_name(temporary) + ": " + error_text(errno);
    return false;
  }
  // Synced before the rename, or a crash could leave the index's name on a file whose contents
  // never reached the disk.
  const bool written = write_whole(fd, text) && fsync(fd) == 0;
  // Saved because close() may change errno. Below, `written` being true means that close() itself
  // failed, so its own errno is the reason.
  const int error = errno;
  if (close(fd) != 0 || !written) {
    why = "cannot write " + shown_name(temporary) + ": " + error_text(written ? errno : error);
    unlink(temporary.c_str());
    return false;
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    why = "cannot put " + shown_name(temporary) + " in place: " + error_text(errno);
    unlink(temporary.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder's own entry.
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);  // NOLINT(*-vararg)
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

index_lock::index_lock(const std::string& folder) {
  // A file apart from the index: write_index() replaces index.tsv by renaming, and a lock on the
  // replaced file would not hold back a keeper that opens the new one.
  const std::string path = folder + "/index.lock";
  fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);  // NOLINT(*-vararg)
  if (fd_ < 0) {
    why_ = "cannot open " + shown_name(path) + ": " + error_text(errno);
    return;
  }
  while (flock(fd_, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    why_ = "cannot lock " + shown_name(path) + ": " + error_text(errno);
    close(fd_);
    // Makes held() false and stops the destructor from closing the descriptor again.
    fd_ = -1;
    return;
  }
}

index_lock::~index_lock() {
  if (fd_ >= 0) close(fd_);  // the lock goes with the descriptor
}

std::vector<kept_game> best_of(const std::vector<kept_game>& games, std::size_t count) {
  std::vector<kept_game> best;
  for (const kept_game& g : games) {
    if (g.verdict == kept_game::state::keeps_rules) best.push_back(g);
  }
  // For example, 500 points in 60 ticks comes before 500 in 80, and both before 300. Full ties
  // keep the index's order.
  std::stable_sort(best.begin(), best.end(), [](const kept_game& a, const kept_game& b) {
    if (a.score != b.score) return a.score > b.score;
    if (a.ticks != b.ticks) return a.ticks < b.ticks;
    return a.start < b.start;
  });
  // Only ever shortens: resizing to a larger count would add blank games.
  if (best.size() > count) best.resize(count);
  return best;
}

std::vector<kept_game> kept_of(const std::vector<kept_game>& games, std::size_t last, std::size_t best) {
  // Held by file name, so that the copies best_of() returns can be matched to the games they came
  // from.
  std::set<std::string> staying;
  std::vector<const kept_game*> newest;
  newest.reserve(games.size());
  for (const kept_game& g : games) newest.push_back(&g);
  std::stable_sort(newest.begin(), newest.end(),
                   [](const kept_game* a, const kept_game* b) { return a->start > b->start; });
  for (std::size_t i = 0; i < newest.size(); ++i) {
    // A game being played takes one of the `last` places too: with `last` at 2 and the newest P
    // (playing), A, B, both P and A stay, and B only if it is among the best.
    if (i < last || newest[i]->verdict == kept_game::state::playing) staying.insert(newest[i]->file);
  }
  for (const kept_game& g : best_of(games, best)) staying.insert(g.file);
  std::vector<kept_game> kept;
  for (const kept_game& g : games) {
    if (staying.count(g.file) != 0) kept.push_back(g);
  }
  return kept;
}

bool keeper_alive(const kept_game& game) {
  // Signal 0 sends nothing and only asks whether the process exists; EPERM means it does, under
  // another user. The test for above 0 matters because kill() takes 0 and negative numbers as
  // process groups.
  return game.pid > 0 && (kill(static_cast<pid_t>(game.pid), 0) == 0 || errno == EPERM);
}

// Call the reader's finish() first, as settle() does, so that a fault found only at the end of the
// trace counts.
void judge(kept_game& game, const trace_reader& reader) {
  game.verdict = reader.fault() ? kept_game::state::breaks_rules : kept_game::state::keeps_rules;
  game.score = reader.summary().score;
  game.ticks = reader.summary().ticks;
  game.game_over = reader.summary().game_over;
  game.pid = 0;
}

bool settle(kept_game& game, const std::string& folder) {
  trace_reader reader;
  const std::string path = folder + "/games/" + game.file;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);  // NOLINT(*-vararg)
  if (fd < 0 && errno == ENOENT) return false;
  struct stat status {};
  if (fd >= 0 && fstat(fd, &status) == 0) {
    // Where its last whole line ends.
    char tail[4096];
    // With 10000 bytes, reading starts at 5904; a last newline at tail[4000] gives `whole` = 5904
    // + 4000 + 1 = 9905, and the bytes from there on are left out. With no newline in this
    // stretch, `whole` stays 0 and nothing is fed.
    const off_t from = std::max<off_t>(0, status.st_size - static_cast<off_t>(sizeof tail));
    const ssize_t got = pread(fd, tail, sizeof tail, from);
    off_t whole = 0;
    for (ssize_t i = got - 1; i >= 0; --i) {
      if (tail[i] == '\n') {
        whole = from + i + 1;
        break;
      }
    }
    char piece[1 << 16];
    for (off_t at = 0; at < whole;) {
      // Each read is capped at `whole`, so the cut-off line never reaches the reader, which could
      // take it for a broken rule.
      const ssize_t n = pread(fd, piece, static_cast<std::size_t>(std::min<off_t>(sizeof piece, whole - at)), at);
      if (n <= 0 || !reader.feed(piece, static_cast<std::size_t>(n))) break;
      at += n;
    }
  }
  if (fd >= 0) close(fd);
  reader.finish();
  judge(game, reader);
  return true;
}

void settle_stale(std::vector<kept_game>& games, const std::string& folder, long keeper) {
  std::vector<kept_game> settled;
  for (kept_game& g : games) {
    const bool stale = g.verdict == kept_game::state::playing && g.pid != keeper && !keeper_alive(g);
    // settle() runs for stale games only and updates `g` in place before it is moved; the others
    // pass through unchanged, in the same order.
    if (!stale || settle(g, folder)) settled.push_back(std::move(g));
  }
  games = std::move(settled);
}

bool write_whole(int fd, std::string_view text) {
  while (!text.empty()) {
    // write() may take only part of the text, so the loop goes on with what is left.
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Longer than state_word()'s words; state_of() knows only "playing" of these, so they can't stand
// in for the words in the index.
const char* verdict_words(kept_game::state verdict) {
  switch (verdict) {
    case kept_game::state::playing: return "playing";
    case kept_game::state::keeps_rules: return "keeps the rules";
    case kept_game::state::breaks_rules: return "breaks the rules";
  }
  return "playing";
}
