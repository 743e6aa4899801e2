// The broadcaster's client: the frame it pushes for each AR camera frame (its record, its
// timestamps, the picture arriving upright at the target's current size), sharing while any
// remote user is there, the departure that removes that user's video node only, the switch and the
// desktop editor's capture loop, and the "sphere" marker.

#include "remote/BroadcasterVC.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ar/camera_manager.h"
#include "platform/render/camera.h"
#include "platform/render/render_backend.h"
#include "platform/rtc/video_surface.h"
#include "platform/services/editor.h"
#include "platform/ui/graphic.h"
#include "remote_fixture.h"

using namespace remote_test;

namespace {

// Reads back a picture whose pixel (x, y), counted from the top-left corner, is blue x, green y,
// in the order asked for, as a renderer does; it keeps what it wrote last and the order.
class NumberedRenderer final : public RenderBackend {
 public:
  using RenderBackend::read_pixels;
  // Runs on for the whole test and is never reset, so the tests compare it with a value saved
  // earlier. It counts read_pixels only; read_screen leaves it alone.
  int reads = 0;
  PixelOrder order = PixelOrder::top_down;
  // A copy taken at the end of each read, so a test can tell whether the client changed the bytes
  // after they were handed over.
  std::vector<std::uint8_t> written;
  void render(App&) override {}
  // Numbers the pixels by position, so a shift, a mirroring or a wrong turn shows in the values
  // themselves. Turned half way, a 64 by 48 picture starts with blue 63, green 47 and ends with
  // blue 0, green 0. Blue and green are single bytes, so positions stay distinct only up to 256
  // pixels a side; the sizes used here are 80 at most.
  void read_pixels(App&, const RenderTexture& texture, Texture& out, PixelOrder o) override {
    ++reads;
    order = o;
    out.resize(texture.width(), texture.height());
    const bool turned = o == PixelOrder::turned_half_way;
    for (int y = 0; y < out.height; ++y)
      for (int x = 0; x < out.width; ++x) {
        auto* p = &out.bgra[static_cast<std::size_t>((y * out.width + x) * 4)];
        p[0] = static_cast<std::uint8_t>(turned ? out.width - 1 - x : x);
        p[1] = static_cast<std::uint8_t>(turned ? out.height - 1 - y : y);
        p[2] = 7;
        p[3] = 255;
      }
    written = out.bgra;
    out.changed();
  }
  void read_screen(App& app, Texture& out) override { out.resize(app.screen().width(), app.screen().height()); }
};

// Three phones in one simulation: the broadcaster runs the client under test, while the audience
// and the other join only when a test calls watch. That leaves each test to decide when the first
// remote user arrives.
struct Sharing : ::testing::Test, Phones {
  Sim::Phone& broadcaster = phone("broadcaster");
  Sim::Phone& audience = phone("audience");
  Sim::Phone& other = phone("other");
  // Not owned: the broadcaster's app takes the renderer in SetUp, and this pointer only looks into
  // it.
  NumberedRenderer* renderer = nullptr;
  std::unique_ptr<BroadcasterVC> client;
  int camera_frames = 0;

  void SetUp() override {
    auto r = std::make_unique<NumberedRenderer>();
    // Taken before the move below, which leaves r empty.
    renderer = r.get();
    broadcaster.app().set_renderer(std::move(r));
    broadcaster.open_scene_json(R"({"nodes": [
      {"name": "AR Camera", "tag": "MainCamera", "components": [
        {"type": "Camera", "fields": {"targetSize": [64, 48]}}, {"type": "ArCameraManager"}]},
      {"name": "myImage", "components": [{"type": "RawImage"}]},
      {"name": "sphere"}]})");
    sim.step();
    // The test's own subscription counts the camera frames independently of the client. It also
    // stays for the whole test, so the signal's size is 1 when the client is not sharing and 2
    // when it is.
    manager().frame_received.subscribe(manager(), [this](const ArCameraFrame&) { ++camera_frames; });
    client = std::make_unique<BroadcasterVC>(broadcaster.app());
    client->LoadEngine(kAppId);
    client->Join("ward 7");
    client->OnSceneLoaded();
    until_joined(broadcaster);
  }
  ArCameraManager& manager() { return broadcaster.component<ArCameraManager>("AR Camera"); }
  // A phone that watches: video on, its surfaces fed.
  void watch(Sim::Phone& p) {
    engine(p).enable_video();
    engine(p).enable_video_observer();
    join(p);
    sim.step();
  }
  std::uint32_t uid(Sim::Phone& p) { return engine(p).local_uid(); }
  // Empty until a frame has reached that phone, so callers check it before reading.
  std::shared_ptr<const VideoFrame> seen_by(Sim::Phone& p) { return engine(p).latest_frame(uid(broadcaster)); }
  long long pushed() { return engine(broadcaster).video_stats().frames_pushed; }
};

TEST_F(Sharing, EachFrameIsRawBgraOfTheWidthsStrideCroppedTenAndTurnedHalfWay) {
  const std::vector<std::uint8_t> bytes(64 * 48 * 4, 1);
  const ExternalVideoFrame f = BroadcasterVC::MakeFrame(bytes, 64, 48, 5);
  EXPECT_EQ(static_cast<int>(f.type), 1);
  EXPECT_EQ(static_cast<int>(f.format), 2);
  // The same address, not just equal bytes: the frame refers to the caller's buffer, which must
  // therefore outlive it.
  EXPECT_EQ(f.buffer.data(), bytes.data());
  EXPECT_EQ(f.buffer.size(), bytes.size());
  // The stride is counted in pixels; a row of 64 pixels takes 256 bytes.
  EXPECT_EQ(f.stride, 64);
  EXPECT_EQ(f.height, 48);
  EXPECT_EQ(f.crop_left, 10);
  EXPECT_EQ(f.crop_top, 10);
  EXPECT_EQ(f.crop_right, 10);
  EXPECT_EQ(f.crop_bottom, 10);
  EXPECT_EQ(f.rotation, 180);
  EXPECT_EQ(f.timestamp, 5);
}

TEST_F(Sharing, FramesGoOutFromTheFirstArrivalOnUprightWithTimestampsFromZero) {
  sim.step(10);
  EXPECT_EQ(renderer->reads, 0) << "nothing is shared before a remote user arrives";
  EXPECT_FALSE(client->BufferTexture);
  watch(audience);
  ASSERT_TRUE(client->sharing());
  std::vector<std::int64_t> stamps;
  for (int frame = 0; frame < 12; ++frame) {
    sim.step();
    // The latest frame can be the same one over several steps, so a stamp is kept only when it
    // differs from the last one kept.
    if (auto f = seen_by(audience); f && (stamps.empty() || stamps.back() != f->timestamp)) stamps.push_back(f->timestamp);
  }
  ASSERT_GE(stamps.size(), 3u);
  // The kth stamp must be k, which checks the start at zero and also that no frame between was
  // missed.
  for (std::size_t k = 0; k < stamps.size(); ++k) EXPECT_EQ(stamps[k], static_cast<std::int64_t>(k));
  EXPECT_EQ(client->i, pushed());

  const auto f = seen_by(audience);
  // The crop takes 10 from every side: 64 - 20 = 44 and 48 - 20 = 28.
  ASSERT_EQ(f->width, 44);
  ASSERT_EQ(f->height, 28);
  // Upright and not mirrored, pixel for pixel: the audience's (x, y) is the picture's (x + 10, y + 10).
  int wrong = 0;
  for (int y = 0; y < f->height; ++y)
    for (int x = 0; x < f->width; ++x) {
      // The read-back is turned, so buffer pixel (53, 37) holds blue 63 - 53 = 10 and green 47 -
      // 37 = 10. It is the last pixel inside the crop, and the frame's rotation of 180 brings it
      // to the top-left corner, where (0, 0) expects 10 and 10.
      const auto* p = &f->bgra[static_cast<std::size_t>((y * f->width + x) * 4)];
      if (p[0] != x + 10 || p[1] != y + 10 || p[2] != 7) {
        // Only the first three wrong pixels are reported, since a wrong turn would fail nearly all
        // 1232; the total is checked after the loop.
        if (++wrong <= 3) ADD_FAILURE() << "at " << x << ", " << y << ": blue " << int{p[0]} << ", green " << int{p[1]};
      }
    }
  EXPECT_EQ(wrong, 0);
}

TEST_F(Sharing, ThePictureIsReadBackTurnedAndPushedAsTheRendererWroteIt) {
  watch(audience);
  sim.step(3);
  ASSERT_GT(renderer->reads, 0);
  EXPECT_EQ(renderer->order, PixelOrder::turned_half_way) << "the frame's rotation of 180 is read, not made";
  // No pass of the broadcaster's own over the picture: the pushed bytes are the read-back's.
  ASSERT_TRUE(client->BufferTexture);
  EXPECT_TRUE(client->BufferTexture->bgra == renderer->written);
  const auto f = seen_by(audience);
  ASSERT_TRUE(f);
  const auto* top_left = &f->bgra[0];
  EXPECT_EQ(top_left[0], 10);
  EXPECT_EQ(top_left[1], 10);
}

TEST_F(Sharing, TheReadBackTakesTheTargetsSizeOfTheMoment) {
  watch(audience);
  sim.step(4);
  // Replaced while sharing is running, so a size remembered from the first frame would fail here:
  // 80 by 30 less the crop is 60 by 10.
  broadcaster.component<Camera>("AR Camera").target = std::make_shared<RenderTexture>(80, 30);
  sim.step(4);
  const auto f = seen_by(audience);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->width, 60);
  EXPECT_EQ(f->height, 10);
  EXPECT_EQ(client->BufferTexture->width, 80);
}

TEST_F(Sharing, OneFrameIsPushedForEachCameraFrameWhileAnyRemoteUserIsThere) {
  watch(audience);
  watch(other);
  EXPECT_EQ(manager().frame_received.size(), 2) << "the client's and the test's subscription";
  const long long before = pushed();
  const int frames_before = camera_frames;
  sim.step(20);
  // Differences are compared because the first arrival already caused pushes. A second
  // subscription for the second user would double the left side.
  EXPECT_EQ(pushed() - before, camera_frames - frames_before) << "two arrivals, one push a frame";

  // Destroying a phone's engine is how a remote user departs here; the steps after it let the
  // broadcaster hear of it.
  RtcEngine::destroy(other.app());
  sim.step(2);
  EXPECT_TRUE(client->sharing()) << "one departure leaves the other user's share running";
  EXPECT_TRUE(client->BufferTexture);
  const long long still = pushed();
  sim.step(10);
  EXPECT_GT(pushed(), still);

  RtcEngine::destroy(audience.app());
  sim.step(2);
  EXPECT_FALSE(client->sharing());
  EXPECT_FALSE(client->BufferTexture);
  EXPECT_EQ(manager().frame_received.size(), 1);
  const int reads = renderer->reads;
  sim.step(10);
  EXPECT_EQ(renderer->reads, reads);
}

TEST_F(Sharing, LeavingStopsSharingAndWithoutAnEngineNothingIsPushed) {
  watch(audience);
  sim.step(4);
  client->Leave();
  EXPECT_FALSE(client->sharing());
  EXPECT_EQ(manager().frame_received.size(), 1);

  client->Join("ward 7");
  until_joined(broadcaster);
  sim.step(2);
  ASSERT_TRUE(client->sharing()) << "the audience is there again for the new join";
  client->UnloadEngine();
  // Saved after the engine is unloaded, so that reads going up while this number stands still
  // separates capturing from pushing.
  const int stamp = client->i;
  const int reads = renderer->reads;
  sim.step(6);
  EXPECT_GT(renderer->reads, reads) << "still shared by the client...";
  EXPECT_EQ(client->i, stamp) << "...but no engine takes the frames";
}

TEST_F(Sharing, ADepartureRemovesOnlyThatUsersVideoNode) {
  watch(audience);
  const std::uint32_t id = uid(audience);
  Node& video = broadcaster.add_node(std::to_string(id));
  video.add_component<VideoSurface>().set_user(id);
  // Same name as the video node but placed under the sphere and without a VideoSurface, so removal
  // by name alone would take it too. Handles are used because they turn false once their node is
  // gone, where a reference would dangle.
  const Handle<Node> shown = video, bystander = broadcaster.add_node(std::to_string(id), &broadcaster.node("sphere"));
  RtcEngine::destroy(audience.app());
  sim.step(2);
  EXPECT_FALSE(shown) << "the node showing the user goes";
  EXPECT_TRUE(bystander) << "a node that only bears the digits stays";
  EXPECT_TRUE(broadcaster.logged("onUserOffline: uid = " + std::to_string(id) + " reason = quit"));
}

TEST_F(Sharing, WithTheSwitchOffNothingIsReadBack) {
  BroadcasterVC::shared(broadcaster.app()).ShareCameraMode = 0;
  watch(audience);
  sim.step(10);
  // Shows that camera frames did arrive, so the zero reads below come from the switch and not from
  // an idle camera.
  EXPECT_GT(camera_frames, 0);
  EXPECT_EQ(renderer->reads, 0);
}

TEST_F(Sharing, TheDesktopEditorCapturesOncePerFrameUntilTheSwitchIsOff) {
  // Set before anyone watches, because the capture loop begins with the first arrival.
  set_runs_in_desktop_editor(broadcaster.app(), true);
  watch(audience);
  watch(other);
  EXPECT_TRUE(broadcaster.logged(LogLevel::warning, "the view is captured every frame"));
  int reads = renderer->reads, frames = camera_frames;
  sim.step(20);
  // The loop reads once in each of the 20 steps, and every camera frame adds its own read. With 10
  // camera frames that makes 30; a second loop for the second user would make it 50.
  EXPECT_EQ(renderer->reads - reads, 20 + camera_frames - frames) << "one loop, whatever the arrivals";

  BroadcasterVC::shared(broadcaster.app()).ShareCameraMode = 0;
  // Gives the loop steps in which to see the switch off and end. Turning the switch on again then
  // brings back only the reads made for camera frames.
  sim.step(3);
  reads = renderer->reads;
  BroadcasterVC::shared(broadcaster.app()).ShareCameraMode = 1;
  frames = camera_frames;
  sim.step(20);
  EXPECT_EQ(renderer->reads - reads, camera_frames - frames) << "the loop has ended";
}

TEST_F(Sharing, TheSphereShowsHalfASecondAfterTheScreenIsSetUp) {
  Node& sphere = broadcaster.node("sphere");
  EXPECT_FALSE(sphere.active_self());
  // The two waits bracket the half second: still hidden after 0.45, shown by 0.55.
  sim.step_seconds(0.45);
  EXPECT_FALSE(sphere.active_self());
  sim.step_seconds(0.1);
  EXPECT_TRUE(sphere.active_self());
}

}  // namespace
