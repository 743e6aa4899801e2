#pragma once
// Timed sequences: C++20 coroutines owned by a behaviour and stepped by the frame loop.
//
//   Sequence fade() { co_await wait_seconds(3.0); image->set_active(false); }
//   ...
//   start_sequence("fade", fade());
//
// Starting a sequence runs its first step at once. A wait of t seconds resumes on the first
// later frame whose game time has reached start + t (Clock::reached); one frame resumes in the
// next frame's update step; end of frame resumes after the frame is rendered. A sequence ends
// with its behaviour (destroyed, or its node deactivated) at its next suspension point.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/handle.h"

namespace platform {

class App;
class Behaviour;

struct Wait {
  enum class Kind { none, seconds, next_frame, end_of_frame };
  Kind kind = Kind::none;
  double seconds = 0.0;
};

class Sequence {
 public:
  struct promise_type {
    Wait wait;
    std::exception_ptr failure;

    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { failure = std::current_exception(); }
  };
  using CoroutineHandle = std::coroutine_handle<promise_type>;

  Sequence(Sequence&& other) noexcept : coroutine_(other.coroutine_) { other.coroutine_ = {}; }
  Sequence& operator=(Sequence&&) = delete;
  ~Sequence() {
    if (coroutine_) coroutine_.destroy();
  }
  // Hands the coroutine over to the scheduler.
  CoroutineHandle release() {
    auto h = coroutine_;
    coroutine_ = {};
    return h;
  }

 private:
  explicit Sequence(CoroutineHandle h) : coroutine_(h) {}
  CoroutineHandle coroutine_;
};

struct WaitAwaiter {
  Wait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::CoroutineHandle h) const noexcept { h.promise().wait = wait; }
  void await_resume() const noexcept {}
};

inline WaitAwaiter wait_seconds(double seconds) { return {{Wait::Kind::seconds, seconds}}; }
inline WaitAwaiter next_frame() { return {{Wait::Kind::next_frame, 0.0}}; }
inline WaitAwaiter end_of_frame() { return {{Wait::Kind::end_of_frame, 0.0}}; }

// Runs the sequences of one App.
class Scheduler {
 public:
  explicit Scheduler(App& app) : app_(app) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  void start(Behaviour& owner, std::string name, Sequence sequence);
  // Step 6 of the frame: sequences waiting on seconds or on one frame whose wait is over.
  void resume_updates();
  // Step 10 of the frame: sequences waiting on the end of the frame.
  void resume_end_of_frame();
  void cancel_owned_by(const Behaviour& owner);
  void cancel_all();
  int running_count() const;

 private:
  struct Record {
    Handle<Behaviour> owner;
    const Behaviour* owner_address = nullptr;
    std::string name;
    Sequence::CoroutineHandle coroutine;
    Wait wait;
    double wake_time = 0.0;
    std::uint64_t suspended_frame = 0;
    bool running = false;
    bool cancelled = false;
  };

  // Runs one step; returns false once the sequence is over.
  bool step(Record& record);
  void resume_where(bool end_of_frame_phase);
  void finish(Record& record);
  void compact();

  App& app_;
  std::vector<std::unique_ptr<Record>> records_;
  int iterating_ = 0;
};

}  // namespace platform
