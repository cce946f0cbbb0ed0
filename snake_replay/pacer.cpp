// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "pacer.h"

#include <algorithm>
#include <utility>

namespace {

// A tick's delay at `speed`.
pace_time paced(int delay, double speed) {
  return std::chrono::duration_cast<pace_time>(std::chrono::duration<double, std::nano>(delay / speed));
}

}  // namespace

replay_pacer::replay_pacer(bool restartable, std::size_t ahead) : restartable_(restartable), ahead_(ahead) {}

bool replay_pacer::wants_ticks() const {
  // On the way to a tick a seek wants, the ticks before it go behind the
  // board: none waits until it has come.
  return !ended_ && !from_start_ && next_.size() < ahead_;
}

void replay_pacer::add(paced_tick tick) {
  last_added_ = tick.tick;
  if (wanted_ && tick.tick < *wanted_) {
    keep(std::move(tick));  // on the way to the tick wanted: kept as if shown
  } else {
    next_.push_back(std::move(tick));
  }
}

void replay_pacer::source_ended() { ended_ = true; }

void replay_pacer::restarted() {
  from_start_.reset();
  ended_ = false;
  last_added_ = -1;
}

std::optional<int> replay_pacer::newest() const {
  std::optional<int> tick;
  if (shown_) tick = shown_->tick;
  if (!next_.empty()) tick = std::max(tick.value_or(-1), next_.back().tick);
  if (last_added_ >= 0) tick = std::max(tick.value_or(-1), last_added_);
  return tick;
}

void replay_pacer::keep(paced_tick tick) {
  kept_.push_back(std::move(tick));
  if (kept_.size() > ahead_) kept_.pop_front();
}

void replay_pacer::show(paced_tick tick, pace_time due) {
  if (shown_ && !shown_kept_) keep(std::move(*shown_));
  shown_ = std::move(tick);
  shown_kept_ = false;
  due_ = due;
}

bool replay_pacer::advance(pace_time now) {
  if (wanted_) {
    if (!next_.empty()) {
      // The tick wanted, or the first after it (a game with fewer ticks).
      show(std::move(next_.front()), now);
      next_.pop_front();
      wanted_.reset();
      return true;
    }
    if (ended_ && !kept_.empty()) {
      // The game ended before the tick wanted: its last tick.
      paced_tick last = std::move(kept_.back());
      kept_.pop_back();
      show(std::move(last), now);
      wanted_.reset();
      return true;
    }
    return false;
  }
  if (next_.empty() || (paused_ && shown_)) return false;
  const pace_time due = shown_ && !live_ ? due_ + paced(next_.front().delay, speed_) : now;
  if (now < due) return false;
  show(std::move(next_.front()), now - due > behind ? now : due);
  next_.pop_front();
  return true;
}

std::optional<pace_time> replay_pacer::next_due() const {
  if (next_.empty()) return std::nullopt;
  if (!shown_ || wanted_) return pace_time::min();  // at once
  if (paused_) return std::nullopt;
  if (live_) return pace_time::min();
  return due_ + paced(next_.front().delay, speed_);
}

bool replay_pacer::waits_for_source() const {
  if (from_start_ || wanted_) return true;
  return !ended_ && next_.empty() && (!paused_ || !shown_);
}

void replay_pacer::set_speed(double speed, pace_time now) {
  speed = std::clamp(speed, slowest, fastest);
  if (shown_ && !paused_) {
    // The part of the delay waited stays the same part of it.
    due_ = now - std::chrono::duration_cast<pace_time>((now - due_) * (speed_ / speed));
  }
  speed_ = speed;
}

void replay_pacer::pause(bool hold, pace_time now) {
  if (paused_ && !hold) due_ = now;
  if (hold) live_ = false;
  paused_ = hold;
}

bool replay_pacer::seek(int tick, pace_time now) {
  paused_ = true;
  live_ = false;
  if (!shown_) return false;
  tick = std::max(tick, 0);
  if (tick == shown_->tick) return false;
  if (tick < shown_->tick) {
    const auto held = std::find_if(kept_.begin(), kept_.end(), [&](const paced_tick& t) { return t.tick == tick; });
    if (held == kept_.end() && restartable_) {
      // Not held: from the source's start again. The board shows its tick
      // meanwhile, which is not kept: the ticks before the one wanted are.
      next_.clear();
      kept_.clear();
      shown_kept_ = true;
      wanted_ = tick;
      from_start_ = tick;
      return false;
    }
    // The tick held, or the oldest held: the ticks after it wait again, in order.
    const auto from = held != kept_.end() ? held : kept_.begin();
    if (from == kept_.end()) return false;
    next_.push_front(std::move(*shown_));
    for (auto t = kept_.end(); t != from + 1;) next_.push_front(std::move(*--t));
    paced_tick target = std::move(*from);
    kept_.erase(from, kept_.end());
    shown_.reset();
    show(std::move(target), now);
    return true;
  }
  // Forward. Read already (or the game's last tick, once it has ended): the
  // ticks before it are passed by, kept as if shown.
  if ((!next_.empty() && next_.back().tick >= tick) || ended_) {
    bool changed = false;
    while (!next_.empty() && next_.front().tick <= tick) {
      show(std::move(next_.front()), now);
      next_.pop_front();
      changed = true;
    }
    return changed;
  }
  // Not read yet: shown once the source brings it. The board keeps its
  // tick meanwhile, kept now with those read, before those read on the way.
  if (!shown_kept_) keep(*shown_);
  shown_kept_ = true;
  for (paced_tick& t : next_) keep(std::move(t));
  next_.clear();
  wanted_ = tick;
  return false;
}

bool replay_pacer::step(int ticks, pace_time now) { return shown_ ? seek(shown_->tick + ticks, now) : false; }
