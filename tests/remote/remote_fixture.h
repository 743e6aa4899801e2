#pragma once
// Phones of one process on an in-process RTC service of their own, whose clock is the harness's
// time line, for the tests of the cast's behaviours.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/render/texture.h"
#include "platform/rtc/in_process_service.h"
#include "platform/rtc/rtc_engine.h"
#include "platform/sim/sim.h"

namespace remote_test {

using namespace platform;

// The middle of a picture's pixels (rows from the top) that `is` takes (given blue, green, red), in
// 0..1 from the top-left corner; nullopt when fewer than `at_least` are.
template <class Is>
std::optional<Vec2> centre_of(const Texture& t, Is is, long at_least = 1) {
  double x = 0, y = 0;
  long n = 0;
  for (int row = 0; row < t.height; ++row)
    for (int col = 0; col < t.width; ++col) {
      const std::uint8_t* p = &t.bgra[static_cast<std::size_t>((row * t.width + col) * 4)];
      if (is(p[0], p[1], p[2])) {
        x += col + 0.5;
        y += row + 0.5;
        ++n;
      }
    }
  if (n < at_least) return std::nullopt;
  return Vec2(static_cast<float>(x / n / t.width), static_cast<float>(y / n / t.height));
}

// 16 characters: configured.
inline const std::string kAppId = "remote-test-0042";

struct Phones {
  Sim sim;
  std::shared_ptr<InProcessService> service = std::make_shared<InProcessService>(options());

  InProcessServiceOptions options() {
    InProcessServiceOptions o;
    o.clock = [this] { return sim.time(); };
    return o;
  }

  Sim::Phone& phone(const std::string& name) {
    Sim::Phone& p = sim.add_phone(name);
    use_rtc_service(p.app(), service);
    return p;
  }

  static RtcEngine& engine(Sim::Phone& p) {
    auto e = RtcEngine::get_or_create(p.app(), kAppId);
    if (!e) throw std::runtime_error("no engine on " + p.app().name());
    return *e;
  }

  // Steps until the phone's engine is in the channel (at most 10 s).
  void until_joined(Sim::Phone& p) {
    for (int i = 0; i < 600 && engine(p).channel_state() != RtcEngine::ChannelState::joined; ++i) sim.step();
    ASSERT_EQ(engine(p).channel_state(), RtcEngine::ChannelState::joined) << p.app().name();
  }

  // The finger draws a stroke of `points` points on the phone, `step` pixels apart from `from`, a
  // frame for each, and lifts; then three frames for the batches to arrive.
  void draw_stroke(Sim::Phone& p, Vec2 from, Vec2 step, int points) {
    p.touch_down(0, from);
    sim.step();
    for (int i = 1; i < points; ++i) {
      p.touch_move(0, from + step * static_cast<float>(i));
      sim.step();
    }
    p.touch_up(0, from + step * static_cast<float>(points - 1));
    sim.step(3);
  }

  // Joins the phone's engine (made when it has none) and steps until it is in.
  void join(Sim::Phone& p, const std::string& channel = "ward 7") {
    ASSERT_EQ(engine(p).join_channel("", channel, "", 0), 0);
    until_joined(p);
  }
};

}  // namespace remote_test
