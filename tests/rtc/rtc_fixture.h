#pragma once
// Two phones (Apps) in one process on an in-process service of their own, whose clock is the
// harness's time line, so that delays are counted in the frames the test steps.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/app.h"
#include "platform/rtc/in_process_service.h"
#include "platform/rtc/rtc_engine.h"
#include "platform/rtc/video_surface.h"
#include "platform/sim/sim.h"
#include "platform/ui/graphic.h"

namespace rtc_test {

using namespace platform;

// 16 characters: configured.
inline const std::string kAppId = "rtc-test-app-0042";

struct Joins {
  std::vector<std::uint32_t> successes;
  std::vector<std::uint32_t> joined;
  std::vector<std::pair<std::uint32_t, RtcOfflineReason>> offline;
};

// The world of a test; a table of cases makes one per case.
struct Casting {
  Sim sim;
  std::shared_ptr<InProcessService> service = std::make_shared<InProcessService>(options());
  Sim::Phone& broadcaster = phone("broadcaster");
  Sim::Phone& audience = phone("audience");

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

  // Records the join, arrival and departure events of a phone's engine.
  static void record(Sim::Phone& p, Joins& into) {
    RtcEngine& e = engine(p);
    e.set_on_join_channel_success([&into](const std::string&, std::uint32_t uid, int) { into.successes.push_back(uid); });
    e.set_on_user_joined([&into](std::uint32_t uid, int) { into.joined.push_back(uid); });
    e.set_on_user_offline([&into](std::uint32_t uid, RtcOfflineReason r) { into.offline.emplace_back(uid, r); });
  }

  // Joins with video and the raw-video observer on, and steps until the join has succeeded.
  void join(Sim::Phone& p, const std::string& channel = "ward 7", const std::string& info = "") {
    RtcEngine& e = engine(p);
    e.enable_video();
    e.enable_video_observer();
    ASSERT_EQ(e.join_channel("", channel, info, 0), 0);
    for (int i = 0; i < 600 && e.channel_state() != RtcEngine::ChannelState::joined; ++i) sim.step();
    ASSERT_EQ(e.channel_state(), RtcEngine::ChannelState::joined);
  }

  // The broadcaster joined with its external source, the audience joined too.
  void cast(const std::string& channel = "ward 7") {
    engine(broadcaster).set_external_video_source(true);
    VideoEncoderConfiguration unlimited;
    unlimited.dimensions = {0, 0};
    unlimited.frame_rate = 0;
    engine(broadcaster).set_video_encoder_configuration(unlimited);
    join(broadcaster, channel);
    join(audience, channel);
    sim.step();
  }

  // A raw image with a video surface showing `uid`.
  static VideoSurface& surface(Sim::Phone& p, std::uint32_t uid, const std::string& name = "mainImage") {
    Node& n = p.add_node(name);
    n.add_component<RawImage>();
    auto& s = n.add_component<VideoSurface>();
    s.set_user(uid);
    return s;
  }
};

struct TwoPhones : ::testing::Test, Casting {};

// A BGRA picture whose pixel (x, y) reads blue x, green y, red 7, alpha 255.
inline std::vector<std::uint8_t> numbered_picture(int width, int height) {
  std::vector<std::uint8_t> bgra(static_cast<std::size_t>(width * height * 4));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      auto* p = &bgra[static_cast<std::size_t>((y * width + x) * 4)];
      p[0] = static_cast<std::uint8_t>(x);
      p[1] = static_cast<std::uint8_t>(y);
      p[2] = 7;
      p[3] = 255;
    }
  return bgra;
}

inline ExternalVideoFrame raw_frame(const std::vector<std::uint8_t>& bgra, int width, int height) {
  ExternalVideoFrame f;
  f.buffer = bgra;
  f.stride = width;
  f.height = height;
  return f;
}

// The (x, y) of the source pixel that the texture shows at (x, y), read from blue and green.
inline std::pair<int, int> source_of(const Texture& t, int x, int y) {
  const auto* p = &t.bgra[static_cast<std::size_t>((y * t.width + x) * 4)];
  return {p[0], p[1]};
}

}  // namespace rtc_test
