/*
 * Turns the drawing messages of the RTC data stream into dot nodes in the world. Each frame checks
 * that the drawer listens to the App's current engine; HandleStreamMessage filters the bytes, then
 * starts a stroke sequence or removes the drawing. The sequence parses, clamps, thickens and
 * checks the points before it makes room and gives them one by one to DrawDot, which creates the
 * anchor on demand. The dot limit rests on strokes_ and held_, which have to change together.
 */
#include "remote/RemoteDrawer.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/core/app.h"
#include "platform/files/registration.h"
#include "platform/render/camera.h"
#include "platform/services/utf8.h"
#include "remote/AudienceVC.h"
#include "remote/DrawmarkModel.h"
#include "remote/GameController.h"

using platform::Node;
using platform::Vec2;
using platform::Vec3;

namespace {

// Recurses over the children, so that a dot built of several nodes lands on one layer as a whole.
void set_layer_of_tree(Node& node, int layer) {
  node.set_layer(layer);
  for (const auto& child : node.children()) set_layer_of_tree(*child, layer);
}

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void RemoteDrawer::on_first_frame() {
  subscribe();
  if (Node* node = app().find("RenderCamera")) renderCam = node->get_component<platform::Camera>();
}

void RemoteDrawer::on_update() { subscribe(); }

void RemoteDrawer::on_destroy() {
  // The handler captures `this`, so it must not outlive the drawer; when the engine went first
  // there is nothing left to remove it from.
  if (platform::RtcEngine* engine = engine_.try_get()) engine->remove_handler(handler_);
}

void RemoteDrawer::subscribe() {
  const platform::Handle<platform::RtcEngine> now = platform::RtcEngine::get(app());
  // This runs on every update, so the engine already subscribed to is passed over: a second
  // handler on it would draw each stroke twice.
  if (!now || now == engine_) return;
  engine_ = now;
  handler_ = now->add_on_stream_message(
      *this, [this](std::uint32_t uid, int stream, const std::vector<std::uint8_t>& data, int length) {
        HandleStreamMessage(uid, stream, data, length);
      });
}

bool RemoteDrawer::watching() const {
  // Without a current client the cast gives null, so a phone outside a cast does not count as
  // watching and still draws what arrives.
  return dynamic_cast<const AudienceVC*>(GameController::shared(app()).app.get()) != nullptr;
}

void RemoteDrawer::HandleStreamMessage(std::uint32_t, int, const std::vector<std::uint8_t>& buffer, int length) {
  // A disabled or inactive drawer lets clears pass as well as strokes, so its drawing stays as it
  // was.
  if (!active_and_enabled()) return;
  // The audience's strokes reach every member; an audience phone that watches leaves the other
  // audiences' strokes to the broadcaster, whose view they are drawn into.
  if (watching()) return;
  const std::size_t held = buffer.size();
  // For a buffer of 20 bytes, a length of 12 reads 12, 50 reads 20 and -1 reads none. The sign is
  // tested before the conversion, which would turn -1 into a huge count.
  const std::size_t count = length < 0 ? 0 : std::min(static_cast<std::size_t>(length), held);
  if (length < 0 || static_cast<std::size_t>(length) != count)
    app().log().warning("RemoteDrawer: a stream message gives " + std::to_string(length) + " bytes for a buffer of " +
                        std::to_string(held) + ": " + std::to_string(count) + " are read");
  // Tested before the bytes are copied and parsed, so an oversized message costs no more than a
  // log line.
  if (count > DrawmarkModel::max_message_bytes) {
    app().log().error("RemoteDrawer: a stream message of " + std::to_string(count) +
                      " bytes is dropped: a drawing message has at most " +
                      std::to_string(DrawmarkModel::max_message_bytes));
    return;
  }
  std::string text(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(count));
  // The repair works on a copy and only its count is used: one replaced sequence is enough to drop
  // the message.
  std::string checked = text;
  if (platform::repair_utf8(checked).replaced > 0) {
    app().log().error("RemoteDrawer: a stream message that is not UTF-8 is dropped");
    return;
  }
  if (DrawmarkModel::is_stroke_message(text)) start_sequence("CoProcessDrawingData", CoProcessDrawingData(text));
  if (DrawmarkModel::is_clear_message(text)) {
    // The dots are the anchor's children and go with it. Resetting the handle makes the next
    // DrawDot create a new anchor, and the counts start again from zero.
    if (Node* anchor = anchorGO.try_get()) app().destroy(*anchor);
    anchorGO.reset();
    forget_strokes();
  }
  if (platform::Camera* main = app().main_camera())
    app().log().warning("Main Camera pos = " + platform::to_string(main->transform().position()));
}

std::vector<Vec2> RemoteDrawer::with_midpoints(const std::vector<Vec2>& points) {
  std::vector<Vec2> out;
  // Also keeps the size below from wrapping around: 0 * 2 - 1 in an unsigned type would ask for an
  // enormous reserve.
  if (points.empty()) return out;
  out.reserve(points.size() * 2 - 1);
  out.push_back(points[0]);
  for (std::size_t k = 1; k < points.size(); ++k) {
    const Vec2 a = points[k - 1], b = points[k];
    out.emplace_back((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    out.push_back(b);
  }
  return out;
}

Vec2 RemoteDrawer::in_picture(Vec2 point) { return {std::clamp(point.x, 0.0f, 1.0f), std::clamp(point.y, 0.0f, 1.0f)}; }

// Clears the bookkeeping only; callers use it when the nodes are already gone or have just been
// destroyed with their anchor.
void RemoteDrawer::forget_strokes() {
  strokes_.clear();
  held_ = 0;
  bound_logged_ = false;
}

void RemoteDrawer::make_room(std::size_t coming) {
  // An anchor that went without a clear took its dots along; counts left from it would make
  // strokes give way too early.
  if (!anchorGO) forget_strokes();
  // With 99 strokes of 41 dots, 4059 are held; 41 more would make 4100, above 4096, so the oldest
  // stroke goes and the total returns to 4059 after drawing.
  while (!strokes_.empty() && held_ + coming > max_dots) {
    for (const auto& dot : strokes_.front())
      if (Node* node = dot.try_get()) app().destroy(*node);
    // Handles are counted, not living nodes, so this matches the one increment per dot in DrawDot
    // even if a node vanished earlier.
    held_ -= strokes_.front().size();
    strokes_.pop_front();
    if (!bound_logged_) {
      bound_logged_ = true;
      app().log().warning("RemoteDrawer: the drawing holds at most " + std::to_string(max_dots) +
                          " dots: the oldest strokes give way to the new ones until a clear");
    }
  }
}

// The text is taken by value because the coroutine keeps its own copy, whereas a reference could
// dangle once the message handler has returned.
platform::Sequence RemoteDrawer::CoProcessDrawingData(std::string data) {
  try {
    const DrawmarkModel record = DrawmarkModel::from_json(data);
    std::vector<Vec2> received = record.points;
    for (Vec2& p : received) {
      const Vec2 kept = in_picture(p);
      if (kept.x != p.x || kept.y != p.y) {
        app().log().warning("RemoteDrawer: the point " + platform::to_string(p) +
                            " lies outside the picture: it is drawn at its edge, at " + platform::to_string(kept));
        p = kept;
      }
    }
    // Each pass turns n points into 2n - 1, so two give 4n - 3: 2 points become 3, then 5, and 11
    // become 41.
    const std::vector<Vec2> dots = with_midpoints(with_midpoints(received));
    // Checked whole before the first dot: a stroke is drawn all or not at all.
    if (!dots.empty()) {
      // The camera may not have been there on the first frame, so it is looked up again when a
      // stroke needs it.
      if (!renderCam)
        if (Node* node = app().find("RenderCamera")) renderCam = node->get_component<platform::Camera>();
      if (!renderCam) throw platform::Failure("there is no camera on \"RenderCamera\" to place the dots through");
      for (const Vec2 p : dots)
        if (!finite(DeNormalizedPosition(Vec3(p, 0.0f), *renderCam)))
          throw platform::Failure("the point " + platform::to_string(p) + " lies nowhere in the world");
    }
    // Set only after the checks, so a refused stroke leaves the colour alone, while a valid
    // message without points still changes it.
    DrawColor = record.color;
    if (!dots.empty()) {
      // Room is made before the new entry is added, since make_room may empty the queue; DrawDot
      // then adds to that entry through back().
      make_room(dots.size());
      strokes_.emplace_back();
    }
    for (const Vec2 p : dots) DrawDot(p);
  } catch (const std::exception& e) {
    app().log().error(std::string("RemoteDrawer: stroke message not drawn: ") + e.what());
  }
  // All dots are placed before this one suspension, so no other stroke can come in between them.
  co_await platform::next_frame();
}

void RemoteDrawer::DrawDot(Vec2 pos) {
  if (!anchorGO) {
    Node& anchor = app().create_node("DrawAnchor");
    anchor.set_parent(referenceObject->parent(), true);
    anchor.transform().set_position(Vec3(0.0f));
    anchor.transform().set_local_scale(Vec3(1.0f));
    anchorGO = anchor;
  }
  // A dot drawn outside a stroke sequence still needs an entry to be counted in.
  if (strokes_.empty()) strokes_.emplace_back();
  const Vec3 w = DeNormalizedPosition(Vec3(pos, 0.0f), *renderCam);
  Node& dot = app().instantiate(dotPrefab, w, platform::identity_rotation(), anchorGO.try_get());
  dot.transform().set_local_scale(Vec3(DotScale));
  set_layer_of_tree(dot, 2);
  dot.set_name("dot " + std::to_string(dotCount));
  ++dotCount;
  strokes_.back().emplace_back(dot);
  ++held_;
  app().log().info(dot.name() + " pos:" + platform::to_string(pos) + " => : " + platform::to_string(w) + " ");
  if (auto* renderer = dot.get_component<platform::MeshRenderer>()) renderer->color = DrawColor;
}

Vec3 RemoteDrawer::DeNormalizedPosition(Vec3 point, const platform::Camera& camera) {
  // The point's own z is ignored: depth comes from dot_depth alone. A point at (0.5, 0.5) goes
  // through the middle of the screen.
  const Vec3 screen = camera.viewport_to_screen(Vec3(point.x, point.y, 0.0f));
  return camera.screen_to_world(Vec3(screen.x, screen.y, dot_depth));
}

namespace {
const platform::Registration<RemoteDrawer> registration("RemoteDrawer", [](auto& t) {
  t.field("referenceObject", &RemoteDrawer::referenceObject);
  t.field("dotPrefab", &RemoteDrawer::dotPrefab);
  t.field("DotScale", &RemoteDrawer::DotScale);
  t.field("DrawColor", &RemoteDrawer::DrawColor);
});
}  // namespace
