/*
 * Steps coroutines that belong to behaviours: resume_updates serves waits on time or the next
 * frame, resume_end_of_frame those on the end of the frame. start takes over a coroutine and runs
 * it to its first wait, resume_where picks the records that are due, step runs one to its next
 * co_await, and finish destroys one that is over. Finished records stay in the vector until
 * compact runs with iterating_ at zero, so a sequence may start or cancel others while it runs.
 */
#include "platform/core/sequence.h"

#include <algorithm>

#include "platform/core/app.h"
#include "platform/core/behaviour.h"
#include "platform/core/node.h"

namespace platform {

Scheduler::~Scheduler() { cancel_all(); }

void Scheduler::start(Behaviour& owner, std::string name, Sequence sequence) {
  if (!owner.attached() || !owner.node().active_in_hierarchy())
    throw Failure("cannot start sequence '" + name + "': node '" +
                  (owner.attached() ? owner.node().path() : std::string("?")) + "' is inactive");
  auto record = std::make_unique<Record>();
  record->owner = Handle<Behaviour>(owner);
  record->owner_address = &owner;
  record->name = std::move(name);
  record->coroutine = sequence.release();
  ++owner.sequences_;
  // The record lives on the heap, so r stays valid when the sequence's first step starts others
  // and records_ reallocates.
  Record& r = *record;
  records_.push_back(std::move(record));
  if (!step(r)) finish(r);
  compact();
}

bool Scheduler::step(Record& r) {
  Behaviour* owner = r.owner.try_get();
  if (r.cancelled || !owner || !owner->node().active_in_hierarchy()) return false;
  r.wait = {};
  r.coroutine.promise().wait = {};
  r.running = true;
  ++iterating_;
  app_.guarded(owner, "sequence " + r.name, [&r] {
    r.coroutine.resume();
    // unhandled_exception only stored the error; throwing it again inside guarded reports it under
    // this owner and name. The coroutine is then at its final suspension, so done() ends it below.
    if (auto failure = r.coroutine.promise().failure) {
      r.coroutine.promise().failure = nullptr;
      std::rethrow_exception(failure);
    }
  });
  --iterating_;
  r.running = false;
  if (r.cancelled || r.coroutine.done()) return false;
  r.wait = r.coroutine.promise().wait;
  r.suspended_frame = app_.clock().frame();
  if (r.wait.kind == Wait::Kind::seconds) r.wake_time = app_.clock().time() + r.wait.seconds;
  return true;
}

void Scheduler::resume_updates() { resume_where(false); }
void Scheduler::resume_end_of_frame() { resume_where(true); }

void Scheduler::resume_where(bool end_of_frame_phase) {
  const std::uint64_t frame = app_.clock().frame();
  const double now = app_.clock().time();
  // Sequences started during the loop are appended past n; start has already run their first step.
  const std::size_t n = records_.size();
  ++iterating_;
  for (std::size_t i = 0; i < n; ++i) {
    Record& r = *records_[i];
    if (!r.coroutine) continue;
    if (r.cancelled) {
      finish(r);
      continue;
    }
    if (r.suspended_frame >= frame) continue;
    bool due = false;
    switch (r.wait.kind) {
      case Wait::Kind::seconds: due = !end_of_frame_phase && Clock::reached(now, r.wake_time); break;
      case Wait::Kind::next_frame: due = !end_of_frame_phase; break;
      case Wait::Kind::end_of_frame: due = end_of_frame_phase; break;
      case Wait::Kind::none: due = !end_of_frame_phase; break;
    }
    if (due && !step(r)) finish(r);
  }
  --iterating_;
  compact();
}

void Scheduler::finish(Record& r) {
  if (!r.coroutine) return;
  r.coroutine.destroy();
  r.coroutine = {};
  if (Behaviour* owner = r.owner.try_get()) --owner->sequences_;
}

void Scheduler::cancel_owned_by(const Behaviour& owner) {
  for (auto& r : records_) {
    // The address is compared and not followed, so a match does not depend on the handle.
    if (!r->coroutine || r->owner_address != &owner) continue;
    r->cancelled = true;
    // A running coroutine cannot be destroyed from within itself: the flag makes step return
    // false, and its caller then finishes the record.
    if (!r->running) finish(*r);
  }
  compact();
}

void Scheduler::cancel_all() {
  for (auto& r : records_) {
    r->cancelled = true;
    if (!r->running) finish(*r);
  }
  compact();
}

void Scheduler::compact() {
  if (iterating_ > 0) return;
  std::erase_if(records_, [](const auto& r) { return !r->coroutine; });
}

int Scheduler::running_count() const {
  return static_cast<int>(std::count_if(records_.begin(), records_.end(),
                                        [](const auto& r) { return r->coroutine && !r->cancelled; }));
}

}  // namespace platform
