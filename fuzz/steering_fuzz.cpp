// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Fuzz target: the trace reader's replay of the keys against a model of the
// game's two threads (tests/support/steering_model.h). The input picks the
// keys, the number of ticks and the order of the threads' steps; the model
// writes that game's trace, which the reader must take whole. Then the input
// may edit the trace (a key's goal or a tick's "SAS " changed, a key line
// moved, dropped, added or changed, two lines swapped), and the reader must
// judge the edited trace as the model does: no fault if some order of the
// threads' steps writes it, else the fault at the first line that none can.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "steering_model.h"
#include "trace_reader.h"

namespace {

[[noreturn]] void broken(const char* rule, const std::string& trace) {
  std::fprintf(stderr, "rule broken: %s\n%s", rule, trace.c_str());
  std::abort();
}

// The input, read a byte at a time; 0 once it runs out.
class bytes {
 public:
  bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  unsigned next() { return at_ < size_ ? data_[at_++] : 0; }
  bool left() const { return at_ < size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

std::vector<std::string> lines_of(const std::string& trace) {
  std::vector<std::string> lines;
  for (std::size_t at = 0, end = 0; (end = trace.find('\n', at)) != std::string::npos; at = end + 1) {
    lines.push_back(trace.substr(at, end - at));
  }
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string trace;
  for (const std::string& line : lines) trace += line + "\n";
  return trace;
}

bool is_key_line(const std::string& line) {
  return line.rfind("goal_direction: ", 0) == 0 || line.rfind("GLUT_", 0) == 0;
}

const char* const arrow_lines[] = {"GLUT_KEY_UP 101", "GLUT_KEY_DOWN 103", "GLUT_KEY_RIGHT 102", "GLUT_KEY_LEFT 100"};

// The indexes of the lines for which `pick` holds.
template <typename Pick>
std::vector<std::size_t> lines_where(const std::vector<std::string>& lines, Pick pick) {
  std::vector<std::size_t> found;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (pick(lines[i])) found.push_back(i);
  }
  return found;
}

// One edit of the trace's lines, as the input chooses it.
void edit(std::vector<std::string>& lines, bytes& in) {
  const unsigned op = in.next() % 8;
  const unsigned where = in.next();
  const unsigned value = in.next();
  const std::vector<std::size_t> keys = lines_where(lines, is_key_line);
  const std::vector<std::size_t> goals =
      lines_where(lines, [](const std::string& l) { return l.rfind("goal_direction: ", 0) == 0; });
  const std::vector<std::size_t> pendings =
      lines_where(lines, [](const std::string& l) { return l.rfind("SAS ", 0) == 0; });
  const auto pick = [where](const std::vector<std::size_t>& from) { return from[where % from.size()]; };
  const std::string code = std::to_string(value % 4);
  switch (op) {
    case 1:
      if (!goals.empty()) lines[pick(goals)] = "goal_direction: " + code;
      break;
    case 2:
      if (!pendings.empty()) lines[pick(pendings)] = "SAS " + code;
      break;
    case 3:
      if (!keys.empty()) {
        const std::size_t from = pick(keys);
        const std::string line = lines[from];
        lines.erase(lines.begin() + static_cast<long>(from));
        lines.insert(lines.begin() + static_cast<long>(1 + value % lines.size()), line);
      }
      break;
    case 4:
      if (!keys.empty() && lines[pick(keys)][0] == 'G') lines[pick(keys)] = arrow_lines[value % 4];
      break;
    case 5:
      if (!keys.empty()) lines.erase(lines.begin() + static_cast<long>(pick(keys)));
      break;
    case 6:
      lines.insert(lines.begin() + static_cast<long>(1 + where % lines.size()),
                   value & 4U ? std::string(arrow_lines[value % 4]) : "goal_direction: " + code);
      break;
    case 7:
      if (lines.size() > 2) std::swap(lines[1 + where % (lines.size() - 2)], lines[2 + where % (lines.size() - 2)]);
      break;
    default: break;
  }
}

// The reader's verdict: the line of its fault, or 0 for none.
std::size_t fault_line(const std::string& trace) {
  trace_reader reader;
  reader.feed(trace);
  reader.finish();
  return reader.fault() ? reader.fault()->line : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bytes in(data, size);
  const unsigned shape = in.next();
  const int ticks = 1 + static_cast<int>(shape % model_ticks);
  std::vector<int> keys(shape / model_ticks % 9);
  for (int& key : keys) {
    const unsigned k = in.next() % 6;
    key = k < 4 ? 100 + static_cast<int>(k) : (k == 4 ? 1 : 106);  // the arrows, F1, Page Up
  }
  const unsigned edits = in.next() % 3;
  std::string order;
  for (int i = 0; i < 8 && in.left(); ++i) {
    const unsigned bits = in.next();
    for (int b = 0; b < 8; ++b) order += (bits >> b) & 1U ? 'k' : 't';
  }

  const std::string trace = interleaved_trace(keys, ticks, order);
  const std::size_t lines = lines_of(trace).size();
  if (lines_a_model_game_writes(trace) != lines) broken("the model writes its own game", trace);
  if (fault_line(trace) != 0) broken("the reader takes every game the threads can write", trace);

  std::vector<std::string> edited = lines_of(trace);
  for (unsigned e = 0; e < edits; ++e) edit(edited, in);
  const std::string changed = joined(edited);
  const std::size_t writable = lines_a_model_game_writes(changed);
  const std::size_t fault = fault_line(changed);
  if (writable == edited.size() ? fault != 0 : fault != writable + 1) {
    std::fprintf(stderr, "model: %zu of %zu lines written; reader: fault at line %zu\n", writable, edited.size(),
                 fault);
    broken("the reader's first fault is the first line no game writes", changed);
  }
  return 0;
}
