// Video between two phones: pushed frames cropped, turned, fitted and mirrored as they reach the
// other phone's video surface (checked pixel by pixel on the raw image's texture), the simulated
// camera, what makes a surface draw, video lost on the way, and pushes that are refused.

#include <gtest/gtest.h>

#include <string>

#include "platform/rtc/simulated_camera.h"
#include "rtc_fixture.h"

using namespace rtc_test;

namespace {

using Video = TwoPhones;

// Pushes pictures from the broadcaster's engine and reads them back from the texture on the
// audience's video surface. The pixels of a numbered picture lead back to their source coordinates
// through source_of, so crops, turns, fitting and mirroring are checked by where a pixel came
// from; a Corner pairs a texture position with the source pixel expected there. Pushing needs a
// channel, so cast() comes before it, and a simulation step must follow before the surface is
// read. A texture's version tells whether its surface drew again, and the engines' counters tell
// how many pictures were pushed, sent and received.
struct Corner {
  int x, y;
  std::pair<int, int> source;
};

// Crops count in the picture as pushed, before the turn: a crop_left of 1 removes source column 0
// whatever the rotation. A turn of 90 or 270 swaps the sides, 7 x 5 to 5 x 7. The crops are uneven
// so that mixing up sides would move the corners.
TEST_F(Video, PushedFramesAreCroppedAndTurnedClockwise) {
  // 10 x 6 pixels; the crops leave x 1 to 7 and y 1 to 5 (7 x 5).
  struct Case {
    int rotation;
    int width, height;
    Corner corners[4];
  };
  const Case cases[] = {
      {0, 7, 5, {{0, 0, {1, 1}}, {6, 0, {7, 1}}, {0, 4, {1, 5}}, {6, 4, {7, 5}}}},
      // The left column, bottom up, becomes the top row.
      {90, 5, 7, {{0, 0, {1, 5}}, {4, 0, {1, 1}}, {0, 6, {7, 5}}, {4, 6, {7, 1}}}},
      {180, 7, 5, {{0, 0, {7, 5}}, {6, 0, {1, 5}}, {0, 4, {7, 1}}, {6, 4, {1, 1}}}},
      // The right column, top down, becomes the top row.
      {270, 5, 7, {{0, 0, {7, 1}}, {4, 0, {7, 5}}, {0, 6, {1, 1}}, {4, 6, {1, 5}}}},
  };
  cast();
  VideoSurface& shown = surface(audience, engine(broadcaster).local_uid());
  const auto picture = numbered_picture(10, 6);
  for (const auto& c : cases) {
    SCOPED_TRACE("rotation " + std::to_string(c.rotation));
    ExternalVideoFrame f = raw_frame(picture, 10, 6);
    f.crop_left = 1;
    f.crop_top = 1;
    f.crop_right = 2;
    f.crop_bottom = 0;
    f.rotation = c.rotation;
    ASSERT_EQ(engine(broadcaster).push_video_frame(f), 0);
    sim.step();
    ASSERT_TRUE(shown.texture());
    const Texture& t = *shown.texture();
    ASSERT_EQ(t.width, c.width);
    ASSERT_EQ(t.height, c.height);
    for (const auto& corner : c.corners) EXPECT_EQ(source_of(t, corner.x, corner.y), corner.source) << corner.x << ", " << corner.y;
  }
}

// A picture of source coordinates, as the test builds it step by step.
struct Grid {
  int width, height;
  std::vector<std::pair<int, int>> at;
  std::pair<int, int> operator()(int x, int y) const { return at[static_cast<std::size_t>(y * width + x)]; }
};

// Reads each source column from the bottom up to make one row of the result. A grid of 8 x 4
// becomes one of 4 x 8, whose top left entry is the source's (0, 3).
Grid turned_clockwise(const Grid& g) {
  Grid out{g.height, g.width, {}};
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.at.push_back(g(y, g.height - 1 - x));
  return out;
}

TEST_F(Video, EveryTurnMirroredMatchesTheCroppedPictureTurnedThenFlipped) {
  cast();
  VideoSurface& shown = surface(audience, engine(broadcaster).local_uid());
  VideoEncoderConfiguration config;
  // Zeros switch fitting and the rate limit off, so pictures keep their size and pushes in
  // consecutive frames all get through.
  config.dimensions = {0, 0};
  config.frame_rate = 0;
  const auto picture = numbered_picture(9, 7);
  for (const auto mirror : {VideoMirrorMode::disabled, VideoMirrorMode::enabled}) {
    config.mirror_mode = mirror;
    engine(broadcaster).set_video_encoder_configuration(config);
    for (int quarter = 0; quarter < 4; ++quarter) {
      SCOPED_TRACE(std::to_string(quarter * 90) + (mirror == VideoMirrorMode::enabled ? " mirrored" : ""));
      // Crops: 1 left, 2 top, 0 right, 1 bottom.
      Grid expected{8, 4, {}};
      // Keeps columns 1 to 8 and rows 2 to 5 of the 9 x 7 picture, appended row by row as Grid
      // reads them.
      for (int y = 2; y < 6; ++y)
        for (int x = 1; x < 9; ++x) expected.at.emplace_back(x, y);
      for (int i = 0; i < quarter; ++i) expected = turned_clockwise(expected);
      ExternalVideoFrame f = raw_frame(picture, 9, 7);
      f.crop_left = 1;
      f.crop_top = 2;
      f.crop_bottom = 1;
      f.rotation = quarter * 90;
      ASSERT_EQ(engine(broadcaster).push_video_frame(f), 0);
      sim.step();
      const Texture& t = *shown.texture();
      ASSERT_EQ(t.width, expected.width);
      ASSERT_EQ(t.height, expected.height);
      for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
          // The flip comes after the turn and works on the turned width: with 8 columns, column 0
          // shows expected column 7. Flipping before a quarter turn would swap top and bottom
          // instead.
          const int from_x = mirror == VideoMirrorMode::enabled ? t.width - 1 - x : x;
          ASSERT_EQ(source_of(t, x, y), expected(from_x, y)) << x << ", " << y;
        }
    }
  }
}

// 64 - 20 = 44 columns and 48 - 20 = 28 rows remain. The last source pixel kept is (53, 37), so
// half a turn puts it at (0, 0) and brings (10, 10) to (43, 27).
TEST_F(Video, TheBroadcastersFrameArrivesWithTenPixelsCutOffAndTurnedHalfWayRound) {
  cast();
  VideoSurface& shown = surface(audience, engine(broadcaster).local_uid());
  const auto picture = numbered_picture(64, 48);
  ExternalVideoFrame f = raw_frame(picture, 64, 48);
  f.crop_left = f.crop_top = f.crop_right = f.crop_bottom = 10;
  f.rotation = 180;
  f.timestamp = 3;
  ASSERT_EQ(engine(broadcaster).push_video_frame(f), 0);
  sim.step();
  const Texture& t = *shown.texture();
  ASSERT_EQ(t.width, 44);
  ASSERT_EQ(t.height, 28);
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x)
      ASSERT_EQ(source_of(t, x, y), std::make_pair(53 - x, 37 - y)) << x << ", " << y;
  EXPECT_EQ(engine(audience).latest_frame(engine(broadcaster).local_uid())->timestamp, 3);
  auto* image = audience.node("mainImage").get_component<RawImage>();
  EXPECT_EQ(image->texture(), shown.texture()) << "the raw image shows the surface's texture";
}

// The picture is scaled by the smaller of the two side ratios and is not enlarged. Adaptive turns
// the 40 x 30 box to suit the picture, so 40 x 80 goes into 30 x 40 at 0.5 and gives 20 x 40.
// Fixed landscape keeps the box, so the same picture shrinks by 30 / 80 to 15 x 30.
TEST_F(Video, TheEncoderFitsThePictureIntoItsSizeAndMirrorsIt) {
  struct Case {
    const char* what;
    VideoOrientationMode mode;
    VideoMirrorMode mirror;
    int width, height;
    int out_width, out_height;
  };
  const Case cases[] = {
      {"landscape, adaptive", VideoOrientationMode::adaptive, VideoMirrorMode::automatic, 80, 40, 40, 20},
      {"portrait, adaptive", VideoOrientationMode::adaptive, VideoMirrorMode::automatic, 40, 80, 20, 40},
      {"portrait, fixed landscape", VideoOrientationMode::fixed_landscape, VideoMirrorMode::automatic, 40, 80, 15, 30},
      {"landscape, fixed portrait", VideoOrientationMode::fixed_portrait, VideoMirrorMode::automatic, 80, 40, 30, 15},
      {"small enough", VideoOrientationMode::adaptive, VideoMirrorMode::enabled, 30, 20, 30, 20},
  };
  cast();
  VideoSurface& shown = surface(audience, engine(broadcaster).local_uid());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VideoEncoderConfiguration config;
    config.dimensions = {40, 30};
    config.frame_rate = 0;
    config.orientation_mode = c.mode;
    config.mirror_mode = c.mirror;
    ASSERT_EQ(engine(broadcaster).set_video_encoder_configuration(config), 0);
    const auto picture = numbered_picture(c.width, c.height);
    ASSERT_EQ(engine(broadcaster).push_video_frame(raw_frame(picture, c.width, c.height)), 0);
    sim.step();
    const Texture& t = *shown.texture();
    ASSERT_EQ(t.width, c.out_width);
    ASSERT_EQ(t.height, c.out_height);
    // Each pixel takes the source pixel nearest to its centre.
    auto nearest = [](int i, int in, int out) { return static_cast<int>((i + 0.5) * in / out); };
    const bool mirrored = c.mirror == VideoMirrorMode::enabled;
    // The one mirrored case is not scaled, so its column 0 shows the last source column, 29,
    // without a nearest lookup. Mirroring leaves the rows alone, so the next check treats both
    // cases alike.
    EXPECT_EQ(source_of(t, 0, 0).first, mirrored ? c.width - 1 : nearest(0, c.width, c.out_width));
    EXPECT_EQ(source_of(t, t.width - 1, t.height - 1).second, nearest(c.out_height - 1, c.height, c.out_height));
  }
}

TEST_F(Video, TheFirstPictureOfEachUserIsAnnouncedOnceWithItsSize) {
  std::vector<std::tuple<std::uint32_t, int, int>> decoded;
  // Added before cast() so that no first picture can come before the handler is there.
  engine(audience).add_on_first_remote_video_decoded(
      [&](std::uint32_t uid, int w, int h, int) { decoded.emplace_back(uid, w, h); });
  cast();
  const auto picture = numbered_picture(12, 8);
  for (int i = 0; i < 3; ++i) {
    engine(broadcaster).push_video_frame(raw_frame(picture, 12, 8));
    sim.step();
  }
  ASSERT_EQ(decoded.size(), 1u);
  EXPECT_EQ(decoded[0], std::make_tuple(engine(broadcaster).local_uid(), 12, 8));
}

TEST_F(Video, TheAudienceSeesItsOwnCameraAndTheBroadcasterSeesItFitted) {
  cast();
  VideoSurface& own = surface(audience, 0, "myImage");
  VideoSurface& remote = surface(broadcaster, engine(audience).local_uid(), "myImage");
  sim.step(3);
  ASSERT_TRUE(own.texture());
  ASSERT_TRUE(remote.texture());
  EXPECT_EQ(own.texture()->width, 640);
  EXPECT_EQ(own.texture()->height, 480);
  // The height decides: 360 / 480 = 0.75, and 640 * 0.75 = 480.
  EXPECT_EQ(remote.texture()->width, 480) << "the default encoder sends at most 640 x 360";
  EXPECT_EQ(remote.texture()->height, 360);
  for (const VideoSurface* s : {&own, &remote}) {
    const Texture& t = *s->texture();
    for (int bar = 0; bar < 8; ++bar) {
      // The middle of the bar, away from its edges, where scaling could pick the neighbour: bar 0
      // is read at x = 40 of 640 and at 30 of 480.
      const int x = (2 * bar + 1) * t.width / 16;
      const auto* p = &t.bgra[static_cast<std::size_t>((t.height / 8 * t.width + x) * 4)];
      const auto bgra = camera_bar_bgra(bar);
      EXPECT_EQ(std::vector<std::uint8_t>(p, p + 4), std::vector<std::uint8_t>(bgra.begin(), bgra.end()))
          << "bar " << bar << " of " << t.width;
    }
  }
  const std::uint64_t version = own.texture()->version();
  sim.step_seconds(1.0);
  EXPECT_GT(own.texture()->version(), version) << "the camera goes on";
  // The camera's 15 pictures a second are counted against the whole simulated time, so the margin
  // of 3 has to cover the time before the join as well as rounding.
  EXPECT_NEAR(static_cast<double>(engine(audience).video_stats().frames_sent), 15.0 * sim.time(), 3.0);
}

TEST_F(Video, ASurfaceDrawsOnlyWhileItsEngineItselfAndItsNodeLetIt) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas capture nothing and get the fixture and the surface
    // as arguments.
    void (*stop)(Video&, VideoSurface&);
  };
  const Case cases[] = {
      {"video off", [](Video& t, VideoSurface&) { t.engine(t.audience).disable_video(); }},
      {"observer off", [](Video& t, VideoSurface&) { t.engine(t.audience).disable_video_observer(); }},
      {"surface disabled", [](Video&, VideoSurface& s) { s.set_enabled(false); }},
      {"drawing off", [](Video&, VideoSurface& s) { s.set_drawing(false); }},
      {"node inactive", [](Video&, VideoSurface& s) { s.node().set_active(false); }},
      {"another user", [](Video&, VideoSurface& s) { s.set_user(9999); }},
  };
  cast();
  const auto picture = numbered_picture(4, 4);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VideoSurface& shown = surface(audience, engine(broadcaster).local_uid(), c.what);
    engine(broadcaster).push_video_frame(raw_frame(picture, 4, 4));
    sim.step();
    ASSERT_TRUE(shown.texture());
    // The picture pushed after the stop would change this version if the surface still drew.
    const std::uint64_t version = shown.texture()->version();
    c.stop(*this, shown);
    engine(broadcaster).push_video_frame(raw_frame(picture, 4, 4));
    sim.step();
    EXPECT_EQ(shown.texture()->version(), version) << "it keeps its last picture";
    EXPECT_EQ(shown.texture()->width, 4);
    // Undoes the two cases that stop the whole engine, or the next surface would draw nothing; the
    // other changes go away with the node destroyed next.
    engine(audience).enable_video();
    engine(audience).enable_video_observer();
    audience.app().destroy(shown.node());
    sim.step();
  }
}

TEST_F(Video, ASurfaceDrawsAtMostAtItsRate) {
  cast();
  VideoSurface& shown = surface(audience, engine(broadcaster).local_uid());
  shown.set_frame_rate(30);
  const auto picture = numbered_picture(4, 4);
  int drawn = 0;
  std::uint64_t version = 0;
  for (int i = 0; i < 60; ++i) {
    engine(broadcaster).push_video_frame(raw_frame(picture, 4, 4));
    sim.step();
    // There may be no texture before the first draw, so it is tested before its version is read.
    if (shown.texture() && shown.texture()->version() != version) ++drawn;
    if (shown.texture()) version = shown.texture()->version();
  }
  EXPECT_EQ(drawn, 30) << "every other one of 60 pictures a second";
  EXPECT_THROW(shown.set_frame_rate(-1), Failure);
}

TEST_F(Video, LossDropsOnlyVideoAndTheSameFramesEachRun) {
  // Set before cast(), as in the second run below, so that both runs use up the generator's
  // numbers alike from the first picture.
  service->set_video_loss(0.5);
  cast();
  surface(audience, engine(broadcaster).local_uid());
  const int stream = engine(broadcaster).create_data_stream(true, true);
  int messages = 0;
  engine(audience).add_on_stream_message([&](std::uint32_t, int, const std::vector<std::uint8_t>&, int) { ++messages; });
  const auto picture = numbered_picture(4, 4);
  const long long before = engine(audience).video_stats().frames_received;
  for (int i = 0; i < 200; ++i) {
    engine(broadcaster).push_video_frame(raw_frame(picture, 4, 4));
    engine(broadcaster).send_stream_message(stream, "m");
    sim.step();
  }
  const long long received = engine(audience).video_stats().frames_received - before;
  // A lost picture still counts as sent; only the receiver's count shows the loss.
  EXPECT_EQ(engine(broadcaster).video_stats().frames_sent, 200);
  EXPECT_EQ(messages, 200);
  // At a loss of 0.5 about 100 of 200 arrive; the wide range keeps the check from hanging on one
  // exact sequence.
  EXPECT_GT(received, 60);
  EXPECT_LT(received, 140);

  // A second, separate set-up, run without stream messages, so the equal count expected below also
  // requires that messages leave the video losses as they are.
  Casting again;
  again.service->set_video_loss(0.5);
  again.cast();
  const long long again_before = again.engine(again.audience).video_stats().frames_received;
  for (int i = 0; i < 200; ++i) {
    again.engine(again.broadcaster).push_video_frame(raw_frame(picture, 4, 4));
    again.sim.step();
  }
  EXPECT_EQ(again.engine(again.audience).video_stats().frames_received - again_before, received)
      << "the losses come from a seeded generator";
}

TEST_F(Video, RefusedPushesSayWhyOnce) {
  const auto picture = numbered_picture(8, 8);
  struct Case {
    const char* what;
    void (*change)(ExternalVideoFrame&);
    RtcError error;
    std::string message;
  };
  // Each change breaks a valid 8 x 8 frame in one way. Stride counts pixels, not bytes, and gives
  // the frame's width: 8 x 9 at 4 bytes a pixel takes 288 while the buffer has 256, and a stride
  // of 0 is reported as 0 x 8.
  const Case cases[] = {
      {"texture", [](ExternalVideoFrame& f) { f.type = VideoBufferType::texture; }, RtcError::not_supported,
       "the frame's buffer type is 3; only raw data (1) can be pushed"},
      {"i420", [](ExternalVideoFrame& f) { f.format = VideoPixelFormat::i420; }, RtcError::not_supported,
       "the frame's pixel format is 1; only BGRA (2) can be pushed"},
      {"short buffer", [](ExternalVideoFrame& f) { f.height = 9; }, RtcError::invalid_argument,
       "the buffer holds 256 bytes; a frame of 8 x 9 BGRA pixels takes 288"},
      {"no stride", [](ExternalVideoFrame& f) { f.stride = 0; }, RtcError::invalid_argument,
       "a frame of 0 x 8 pixels (each side from 1 to 16384)"},
      {"crops", [](ExternalVideoFrame& f) { f.crop_left = f.crop_right = 4; }, RtcError::invalid_argument,
       "the crops (4, 0, 4, 0) leave nothing of a frame of 8 x 8 pixels"},
      {"negative crop", [](ExternalVideoFrame& f) { f.crop_top = -1; }, RtcError::invalid_argument,
       "a crop is 0 or more pixels"},
      {"rotation", [](ExternalVideoFrame& f) { f.rotation = 45; }, RtcError::invalid_argument,
       "a rotation of 45 degrees (0, 90, 180 or 270)"},
  };
  cast();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExternalVideoFrame f = raw_frame(picture, 8, 8);
    c.change(f);
    EXPECT_EQ(engine(broadcaster).push_video_frame(f), result_of(c.error));
    // The second push gets the same error but adds no second line, so a source that keeps pushing
    // a bad frame does not fill the log.
    EXPECT_EQ(engine(broadcaster).push_video_frame(f), result_of(c.error));
    EXPECT_EQ(broadcaster.log().count("RTC: video frame not pushed: " + c.message), 1);
  }
  EXPECT_EQ(engine(broadcaster).video_stats().frames_pushed, 0);

  RtcEngine& a = engine(audience);
  EXPECT_EQ(a.push_video_frame(raw_frame(picture, 8, 8)), result_of(RtcError::refused));
  EXPECT_TRUE(audience.logged(LogLevel::error, "the external video source is off (set_external_video_source)"));
  EXPECT_EQ(a.set_external_video_source(true, true), result_of(RtcError::not_supported));
  // With the source still off, the next push could be refused for that reason, and the channel
  // check would not be seen.
  a.set_external_video_source(true);
  a.leave_channel();
  EXPECT_EQ(a.push_video_frame(raw_frame(picture, 8, 8)), result_of(RtcError::not_in_channel));
  EXPECT_TRUE(audience.logged(LogLevel::warning, "RTC: video frame not pushed: the engine is not in a channel"));
}

TEST_F(Video, AFrameRateDropsThePicturesThatComeFaster) {
  cast();
  VideoEncoderConfiguration config;
  config.dimensions = {0, 0};
  config.frame_rate = 15;
  engine(broadcaster).set_video_encoder_configuration(config);
  const auto picture = numbered_picture(4, 4);
  for (int i = 0; i < 60; ++i) {
    engine(broadcaster).push_video_frame(raw_frame(picture, 4, 4));
    sim.step();
  }
  EXPECT_EQ(engine(broadcaster).video_stats().frames_pushed, 60);
  // At 60 steps a second one picture in four passes; frames_pushed counts before the rate limit,
  // frames_sent after it.
  EXPECT_EQ(engine(broadcaster).video_stats().frames_sent, 15);
  // Two zeros mean no fitting, but a single zero is neither that nor a size, so it is refused.
  config.dimensions = {10, 0};
  EXPECT_EQ(engine(broadcaster).set_video_encoder_configuration(config), result_of(RtcError::invalid_argument));
  EXPECT_TRUE(broadcaster.logged(LogLevel::error, "dimensions are both 0 or both from 1 to 16384"));
}

}  // namespace
