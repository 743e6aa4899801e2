/*
 * Switches between the cast's main, broadcast and audience screens and the scenario screens. The
 * landscape and potrait nodes tell which of two parallel sets is in use, and screens() returns
 * pointers into that set, so the handlers share one code path. The chosen scenario is kept in no
 * field: choose() activates its root node and scenario() reads it back. Nodes hidden for the
 * audience are remembered until a broadcast starts or the audience screen is left.
 */
#include "remote/agoraclickevent.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "platform/core/app.h"
#include "platform/files/registration.h"

using platform::Node;

namespace {

void set(const agoraclickevent::NodeRef& node, bool active) { node->set_active(active); }

// Reads the node's own flag and not whether its parents are active, so a scenario still counts as
// chosen under a hidden parent. An empty handle counts as off.
bool own_flag(const agoraclickevent::NodeRef& node) {
  const Node* n = node.try_get();
  return n && n->active_self();
}

// Replays a scenario screen's instruction animation through its animator's "againanim".
void replay(const agoraclickevent::AnimatorRef& animator) {
  platform::Behaviour& target = animator.get();
  // The animator is known here only as a Behaviour, so its handler is found by name. One that is
  // absent or takes an argument raises a failure instead of quietly skipping the animation.
  const platform::TypeInfo* type = target.type_info();
  const platform::HandlerInfo* handler = type ? type->find_handler("againanim") : nullptr;
  if (!handler || handler->param.kind != platform::ArgKind::none)
    throw platform::Failure("the " + target.type_name() + " on '" + target.node().path() +
                            "' has no handler \"againanim\" to replay its instruction animation");
  handler->call(target, platform::ArgValue{});
}

}  // namespace

// Landscape is tested first and wins if both flags are on. An index means the same scenario in
// canvases, roots and animators, so the order has to agree across the three arrays and both sets.
// The pointers lead to this object's members and are good only while it lives.
std::optional<agoraclickevent::Screens> agoraclickevent::screens() {
  if (own_flag(landscape))
    return Screens{true,
                   &agora_canvas,
                   {&wall_canvas, &carsingle_canvas, &cardouble_canvas, &housesimulation_canvas},
                   {&wall, &carsingle, &cardouble, &housesimulation},
                   &audience_canvas,
                   &GameController,
                   {&wall_animi, &carsingle_animi, &cardouble_animi, &housesimulation_animi}};
  if (own_flag(potrait))
    return Screens{false,
                   &p_agora_canvas,
                   {&p_wall_canvas, &p_carsingle_canvas, &p_cardouble_canvas, &p_housesimulation_canvas},
                   {&p_wall, &p_carsingle, &p_cardouble, &p_housesimulation},
                   &p_audience_canvas,
                   &p_GameController,
                   {&p_wall_animi, &p_carsingle_animi, &p_cardouble_animi, &p_housesimulation_animi}};
  return std::nullopt;
}

// Gives the lowest index whose root is on, which then selects the canvas and the animator: with
// only cardouble active it is 2.
std::optional<int> agoraclickevent::scenario(const Screens& s) {
  for (int k = 0; k < 4; ++k)
    if (own_flag(*s.roots[k])) return k;
  return std::nullopt;
}

void agoraclickevent::set_child_of(const char* name, bool active) {
  // The first child is switched and the named node stays on, so that the lookup by name can find
  // it again next time. A missing or childless node is passed over.
  Node* node = app().find(name);
  if (node && node->child_count() > 0) node->child(0).set_active(active);
}

namespace {

// Whether the exit button or the microphone switch, which the controller finds by name, is in
// `node`'s tree.
bool holds_cast_controls(const Node& node) {
  if (node.name() == "ButtonExit" || node.name() == "ToggleButton") return true;
  // Depth does not matter: hiding an ancestor hides the control below it, so one match anywhere
  // keeps the whole tree on screen.
  for (const auto& child : node.children())
    if (holds_cast_controls(*child)) return true;
  return false;
}

}  // namespace

void agoraclickevent::hide_around_audience(const Screens& set) {
  Node* screen = set.audience_canvas->try_get();
  Node* layout = screen ? screen->parent() : nullptr;
  // Only the audience canvas's siblings are candidates; without the canvas or its parent nothing
  // is hidden.
  if (!layout) return;
  for (const auto& sibling : layout->children()) {
    // A sibling that is already off is not recorded, or the later restore would turn on something
    // that was off before the audience screen came up.
    if (sibling.get() == screen || !sibling->active_self() || holds_cast_controls(*sibling)) continue;
    // A scenario's root is what tells the scenario shared, not interface.
    if (std::any_of(std::begin(set.roots), std::end(set.roots), [&](NodeRef* root) { return root->try_get() == sibling.get(); }))
      continue;
    sibling->set_active(false);
    // Kept as a handle, since the node may be destroyed before the restore, which then skips it.
    hidden_for_audience_.push_back(sibling->handle());
  }
}

void agoraclickevent::show_hidden_for_audience() {
  for (const NodeRef& node : hidden_for_audience_)
    if (Node* n = node.try_get()) n->set_active(true);
  // Emptied so that a second restore does not turn on nodes that were hidden since for another
  // reason.
  hidden_for_audience_.clear();
}

void agoraclickevent::For_brodcast() {
  // Comes before the early returns, so the hidden nodes come back even when no set or scenario is
  // found, and before the switches below, which then have the last word.
  show_hidden_for_audience();
  const auto s = screens();
  if (!s) return;
  const auto chosen = scenario(*s);
  if (!chosen) return;
  set(*s->agora_canvas, false);
  set(*s->canvases[*chosen], true);
  set_child_of("maincamera", true);
  if (s->landscape && *chosen == house_scenario) set_child_of("newcamera", false);
  // Comes last because it can throw; by then the canvases and cameras are already switched.
  replay(*s->animators[*chosen]);
}

void agoraclickevent::For_audience() {
  const auto s = screens();
  if (!s) return;
  set(*s->audience_canvas, true);
  set(*s->agora_canvas, false);
  // Runs after the agora canvas is turned off: were that canvas a sibling still on, it would be
  // recorded and shown again by the restore.
  hide_around_audience(*s);
}

// Opens the main cast screen from whichever scenario is showing, not just the wall. The scenario
// roots are left alone, because For_brodcast and exit_agora_maincanvas still read the choice from
// them.
void agoraclickevent::Wall_click_agora() {
  const auto s = screens();
  if (!s) return;
  set(*s->agora_canvas, true);
  set(*s->controller, true);
  set_child_of("maincamera", true);
  set_child_of("back_agora", true);
  set_child_of("back", false);
  set_child_of("cast", false);
  for (NodeRef* canvas : s->canvases) set(*canvas, false);
}

void agoraclickevent::exit_agora_maincanvas() {
  const auto s = screens();
  if (!s) return;
  const auto chosen = scenario(*s);
  // Without a chosen scenario there is no canvas to return to, so the main cast screen stays. With
  // carsingle chosen, index 1 brings back its canvas and replays its animation.
  if (!chosen) return;
  set(*s->canvases[*chosen], true);
  replay(*s->animators[*chosen]);
  set(*s->controller, false);
  set(*s->agora_canvas, false);
  set_child_of("back_agora", false);
  set_child_of("back", true);
  set_child_of("cast", true);
}

// Returns from the broadcast to the main cast canvas; "maincamera" goes on again at the next
// For_brodcast or Wall_click_agora.
void agoraclickevent::exit_agora_brodcast() {
  const auto s = screens();
  if (!s) return;
  set_child_of("maincamera", false);
  set(*s->agora_canvas, true);
  set(*s->canvases[wall_scenario], false);
}

void agoraclickevent::exit_agora_audience() {
  // The list holds nodes rather than positions in a set, so the restore works even if the
  // orientation changed or neither flag is on now.
  show_hidden_for_audience();
  const auto s = screens();
  if (!s) return;
  set(*s->agora_canvas, true);
  set(*s->audience_canvas, false);
}

// Leaves exactly one root of the current set on, which gives scenario() a single answer: choose(2)
// turns cardouble on and the other three off. The other orientation's roots keep their state.
void agoraclickevent::choose(int chosen) {
  const auto s = screens();
  if (!s) return;
  for (int k = 0; k < 4; ++k) set(*s->roots[k], k == chosen);
}

void agoraclickevent::wall_click() { choose(wall_scenario); }
void agoraclickevent::carsingle_click() { choose(carsingle_scenario); }
void agoraclickevent::cardouble_click() { choose(cardouble_scenario); }
void agoraclickevent::house_click() { choose(house_scenario); }

namespace {
// Members are bound by these strings, so a changed string no longer matches whatever refers to the
// old one, even if the C++ name stays.
const platform::Registration<agoraclickevent> registration("agoraclickevent", [](auto& t) {
  using A = agoraclickevent;
  t.field("agora_canvas", &A::agora_canvas);
  t.field("wall_canvas", &A::wall_canvas);
  t.field("carsingle_canvas", &A::carsingle_canvas);
  t.field("cardouble_canvas", &A::cardouble_canvas);
  t.field("housesimulation_canvas", &A::housesimulation_canvas);
  t.field("wall", &A::wall);
  t.field("carsingle", &A::carsingle);
  t.field("cardouble", &A::cardouble);
  t.field("housesimulation", &A::housesimulation);
  t.field("audience_canvas", &A::audience_canvas);
  t.field("GameController", &A::GameController);
  t.field("wall_animi", &A::wall_animi);
  t.field("carsingle_animi", &A::carsingle_animi);
  t.field("cardouble_animi", &A::cardouble_animi);
  t.field("housesimulation_animi", &A::housesimulation_animi);
  // Counterparts of the entries above, used while the potrait flag is on; a node added to one set
  // needs its twin in the other.
  t.field("p_agora_canvas", &A::p_agora_canvas);
  t.field("p_wall_canvas", &A::p_wall_canvas);
  t.field("p_carsingle_canvas", &A::p_carsingle_canvas);
  t.field("p_cardouble_canvas", &A::p_cardouble_canvas);
  t.field("p_housesimulation_canvas", &A::p_housesimulation_canvas);
  t.field("p_wall", &A::p_wall);
  t.field("p_carsingle", &A::p_carsingle);
  t.field("p_cardouble", &A::p_cardouble);
  t.field("p_housesimulation", &A::p_housesimulation);
  t.field("p_audience_canvas", &A::p_audience_canvas);
  t.field("p_GameController", &A::p_GameController);
  t.field("p_wall_animi", &A::p_wall_animi);
  t.field("p_carsingle_animi", &A::p_carsingle_animi);
  t.field("p_cardouble_animi", &A::p_cardouble_animi);
  t.field("p_housesimulation_animi", &A::p_housesimulation_animi);
  t.field("landscape", &A::landscape);
  t.field("potrait", &A::potrait);
  t.handler("For_brodcast", &A::For_brodcast);
  t.handler("For_audience", &A::For_audience);
  t.handler("exit_agora_brodcast", &A::exit_agora_brodcast);
  t.handler("exit_agora_audience", &A::exit_agora_audience);
  t.handler("Wall_click_agora", &A::Wall_click_agora);
  t.handler("exit_agora_maincanvas", &A::exit_agora_maincanvas);
  t.handler("wall_click", &A::wall_click);
  t.handler("carsingle_click", &A::carsingle_click);
  t.handler("cardouble_click", &A::cardouble_click);
  t.handler("house_click", &A::house_click);
});
}  // namespace
