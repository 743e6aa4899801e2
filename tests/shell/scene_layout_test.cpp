// The shipped scenes' layouts at the phone sizes the trainer meets, in both orientations: each
// layout copy, with what the canvas holds outside the copies (the hint to move the phone), keeps
// its widgets on the screen and nothing else over its buttons, and so does each canvas of its own
// in a copy (the cast menu, the audience screen), a screen of its own; and with a notch, every button of
// the copy that shows stays in the safe area. The main menu is checked one tab at a time: its four
// pages share the space between the header and the tab bar, one shown at a time. An overlay's
// buttons are held clear of the overlay's own parts.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/services/screen.h"
#include "platform/sim/sim.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "remote/ToggleButton.h"
#include "shell/EdgeToEdge.h"
#include "shell/UIScript.h"

using namespace platform;

namespace {

struct Size {
  int width, height;
};

const Size kPortrait[] = {{540, 1170}, {720, 1280}, {1080, 2340}, {1440, 3120}};
const Size kLandscape[] = {{1280, 720}, {2340, 1080}, {3120, 1440}};

// What one screen shows: its graphics and its buttons.
struct Widgets {
  std::vector<const Node*> shown, buttons;
};

// A nested canvas that is a layer of its own (the cast menu, the audience screen) is a full-screen
// overlay: it covers the screen while shown, so it is a screen of its own, collected into
// `overlays` rather than into the screen it is nested in.
bool overlay(const Node& node) {
  const auto* canvas = node.get_component<Canvas>();
  return canvas && canvas->own_layer() && node.parent();
}

// `shown_only`: nodes that are not active themselves are left out, with what they hold.
void collect(const Node& node, Widgets& into, std::vector<const Node*>& overlays, bool shown_only = false) {
  if (node.get_component<Graphic>()) into.shown.push_back(&node);
  if (node.get_component<Selectable>()) into.buttons.push_back(&node);
  for (const auto& child : node.children()) {
    if (shown_only && !child->active_self()) continue;
    if (overlay(*child))
      overlays.push_back(child.get());
    else
      collect(*child, into, overlays, shown_only);
  }
}

// A copy's screens: the copy with what the canvas holds outside the copies (which shows in either
// orientation), then each overlay on its own.
std::vector<Widgets> screens(Sim::Phone& phone, const std::string& copy, bool shown_only) {
  std::vector<Widgets> out(1);
  std::vector<const Node*> overlays;
  collect(phone.node("Canvas/" + copy), out[0], overlays, shown_only);
  for (const auto& child : phone.node("Canvas").children())
    if (child->name() != "Portrait" && child->name() != "Landscape") collect(*child, out[0], overlays);
  // Indexed: an overlay's own overlays join the list as it is walked.
  for (std::size_t i = 0; i < overlays.size(); ++i) {
    Widgets own;
    collect(*overlays[i], own, overlays, shown_only);
    out.push_back(std::move(own));
  }
  return out;
}

bool under(const Node& n, const Node* top) {
  for (const Node* p = &n; p; p = p->parent())
    if (p == top) return true;
  return false;
}

// The two buttons of a two-button switch (the microphone's) stand in one spot by design: one of
// them shows at a time.
bool one_at_a_time(const Node& a, const Node& b) {
  for (const Node* p = a.parent(); p; p = p->parent())
    if (const auto* toggle = p->get_component<ToggleButton>()) {
      const Node* one = toggle->button1 ? &toggle->button1->node() : nullptr;
      const Node* two = toggle->button2 ? &toggle->button2->node() : nullptr;
      return (under(a, one) && under(b, two)) || (under(a, two) && under(b, one));
    }
  return false;
}

void (UIScript::*const kTabs[])() = {&UIScript::house_click, &UIScript::setting_click, &UIScript::more_click,
                                      &UIScript::profile_click};

// The views of the scene that is open, each set up by a call: the menu's four tabs (each run on
// the UIScript of both copies, as the tab buttons do), or the scene as it is.
std::vector<std::function<void()>> views(Sim::Phone& phone) {
  if (phone.scene_name() != "MainMenuScene") return {[] {}};
  std::vector<std::function<void()>> out;
  for (auto tab : kTabs)
    out.push_back([&phone, tab] {
      for (const char* copy : {"Portrait", "Landscape"}) (phone.component<UIScript>(std::string("Managers/Menu/") + copy).*tab)();
    });
  return out;
}

bool inside(const Rect& r, Vec2 screen) {
  constexpr float slack = 0.5f;
  return r.x >= -slack && r.y >= -slack && r.x + r.width <= screen.x + slack && r.y + r.height <= screen.y + slack;
}

bool overlap(const Rect& a, const Rect& b) {
  const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > 0.5f && h > 0.5f;
}

// A background drawn edge to edge is its parent's own surface: what the parent holds stands on it.
const Node& surface_of(const Node& n) {
  return n.get_component<EdgeToEdge>() && n.parent() ? *n.parent() : n;
}

bool related(const Node& a, const Node& b_) {
  const Node& b = surface_of(b_);
  for (const Node* n = &a; n; n = n->parent())
    if (n == &b) return true;
  for (const Node* n = &b; n; n = n->parent())
    if (n == &a) return true;
  return false;
}

// Two parts of an overlay that are never shown together: its cards, which take turns under it, and
// two parts of a card both hidden as authored, which its steps show one for the other (Place and
// Done).
bool take_turns(const Node& a, const Node& b, const Node& overlay) {
  std::vector<const Node*> up_a, up_b;
  for (const Node* n = &a; n; n = n->parent()) up_a.insert(up_a.begin(), n);
  for (const Node* n = &b; n; n = n->parent()) up_b.insert(up_b.begin(), n);
  std::size_t i = 0;
  while (i < up_a.size() && i < up_b.size() && up_a[i] == up_b[i]) ++i;
  if (i == 0 || i >= up_a.size() || i >= up_b.size()) return false;
  const Node& under_a = *up_a[i];
  const Node& under_b = *up_b[i];
  return up_a[i - 1] == &overlay || (!under_a.active_self() && !under_b.active_self());
}

std::string text(const Rect& r) {
  return "[" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", " +
         std::to_string(r.height) + "]";
}

}  // namespace

TEST(SceneLayout, EveryCopyKeepsItsWidgetsOnTheScreenAndItsButtonsClear) {
  Sim sim;
  auto& phone = sim.add_phone();
  const int scenes = phone.app().scenes().catalogue().size();
  for (int i = 0; i < scenes; ++i) {
    phone.open_scene(i);
    sim.step();
    const bool menu = phone.scene_name() == "MainMenuScene";
    for (const auto& view : views(phone)) {
      view();
      for (const char* copy : {"Portrait", "Landscape"})
        for (const auto& [shown, buttons] : screens(phone, copy, menu)) {
          const bool landscape = std::string(copy) == "Landscape";
          for (const Size s : landscape ? std::vector<Size>(std::begin(kLandscape), std::end(kLandscape))
                                        : std::vector<Size>(std::begin(kPortrait), std::end(kPortrait))) {
            Screen& screen = phone.app().screen();
            screen.set_portrait_size(std::min(s.width, s.height), std::max(s.width, s.height));
            screen.set_orientation(landscape ? Orientation::landscape_left : Orientation::portrait);
            const std::string at = phone.scene_name() + " at " + std::to_string(s.width) + "x" + std::to_string(s.height);
            for (const Node* n : shown) {
              const Rect r = ui_layout(*n).screen_rect();
              EXPECT_TRUE(inside(r, screen.size())) << at << ": " << n->path() << " at " << text(r) << " leaves the screen";
            }
            // Backdrops covering the whole screen aside, a button shares its place with its own parts
            // only. A widget that covers the whole screen is a surface under the rest (the drag area
            // of the floor scenes), which the buttons over it take the presses from.
            const auto whole_screen = [&screen](const Rect& r) {
              return r.width >= screen.size().x - 0.5f && r.height >= screen.size().y - 0.5f;
            };
            // An overlay (a backdrop over the whole screen, with a card and buttons of its own: the
            // instruction screens, the findings panel) hides what is under it while it is shown, so
            // its buttons are held clear of its own parts and of what stands above every copy (the
            // move hint), and the screen's buttons clear of what is not in an overlay.
            const auto overlay = [&](const Node& node) -> const Node* {
              for (const Node* n = &node; n; n = n->parent())
                if (n->get_component<Graphic>() && whole_screen(ui_layout(*n).screen_rect())) return n;
              return nullptr;
            };
            const Node& copy_node = phone.node(std::string("Canvas/") + copy);
            const auto in_copy = [&](const Node& node) { return related(node, copy_node); };
            // The top bar comes last in a scenario copy, over the overlays (the instruction cards):
            // their buttons are held clear of it too.
            const Node* bar = copy_node.children().empty() ? nullptr : copy_node.children().back().get();
            if (bar && bar->name() != "TopBar") bar = nullptr;
            const auto over_all = [&](const Node& node) { return bar && under(node, bar); };
            for (const Node* button : buttons) {
              if (whole_screen(ui_layout(*button).screen_rect())) continue;
              for (const Node* n : shown) {
                const Rect r = ui_layout(*n).screen_rect();
                if (related(*button, *n) || whole_screen(r) || one_at_a_time(*button, *n)) continue;
                const Node* over = overlay(*n);
                if (over != overlay(*button) && (over || in_copy(*n)) && !over_all(*n)) continue;
                if (over && over == overlay(*button) && take_turns(*button, *n, *over)) continue;
                EXPECT_FALSE(overlap(ui_layout(*button).screen_rect(), r))
                    << at << ": " << n->path() << " overlaps " << button->path();
              }
            }
          }
        }
    }
  }
}

// A notch-shaped safe area (kNotchInsets, the window's N key): the copy that shows for the screen
// as it is turned fits into the safe area, so that no button of any view lies under the notch or
// the rounded corners. newscene is always landscape.
struct NotchCase {
  const char* scene;
  Orientation orientation;
};

void PrintTo(const NotchCase& c, std::ostream* out) {
  *out << c.scene << (c.orientation == Orientation::portrait ? " portrait" : " landscape");
}

struct Notch : ::testing::TestWithParam<NotchCase> {};

TEST_P(Notch, NoButtonOfTheShownCopyIsUnderIt) {
  const NotchCase& c = GetParam();
  Sim sim;
  auto& phone = sim.add_phone();
  Screen& screen = phone.app().screen();
  screen.set_orientation(c.orientation);
  screen.set_safe_area_insets(kNotchInsets);
  phone.open_scene(c.scene);
  sim.step();
  const bool landscape = c.orientation != Orientation::portrait;
  const char* copy = landscape ? "Canvas/Landscape" : "Canvas/Portrait";
  ASSERT_TRUE(phone.node(copy).active_self()) << "the copy that fits the screen shows";
  const Rect safe = screen.safe_area();
  ASSERT_LT(safe.width * safe.height, screen.size().x * screen.size().y) << "a notch is on";
  for (const auto& view : views(phone)) {
    view();
    // The overlays that show are in the safe area too.
    Widgets widgets;
    std::vector<const Node*> overlays;
    collect(phone.node(copy), widgets, overlays, true);
    for (std::size_t i = 0; i < overlays.size(); ++i) collect(*overlays[i], widgets, overlays, true);
    ASSERT_FALSE(widgets.buttons.empty());
    for (const Node* button : widgets.buttons) {
      const Rect r = ui_layout(*button).screen_rect();
      constexpr float slack = 0.5f;
      EXPECT_TRUE(r.x >= safe.x - slack && r.y >= safe.y - slack && r.x + r.width <= safe.x + safe.width + slack &&
                  r.y + r.height <= safe.y + safe.height + slack)
          << button->path() << " at " << text(r) << " is not inside the safe area " << text(safe);
    }
  }
}

// Every scene with buttons; the intro has none.
INSTANTIATE_TEST_SUITE_P(
    Scenes, Notch,
    ::testing::Values(NotchCase{"MainMenuScene", Orientation::portrait}, NotchCase{"MainMenuScene", Orientation::landscape_left},
                      NotchCase{"newscene", Orientation::landscape_left}, NotchCase{"wall", Orientation::portrait},
                      NotchCase{"wall", Orientation::landscape_left}, NotchCase{"carcrash_single", Orientation::portrait},
                      NotchCase{"carcrash_single", Orientation::landscape_left},
                      NotchCase{"carcrash_double", Orientation::portrait},
                      NotchCase{"carcrash_double", Orientation::landscape_left},
                      NotchCase{"housedetection", Orientation::portrait},
                      NotchCase{"housedetection", Orientation::landscape_left},
                      NotchCase{"flooringdetection200x1200", Orientation::portrait},
                      NotchCase{"flooringdetection200x1200", Orientation::landscape_left},
                      NotchCase{"flooringdetection600x600", Orientation::portrait},
                      NotchCase{"flooringdetection600x600", Orientation::landscape_left},
                      NotchCase{"flooringdetection800x800", Orientation::portrait},
                      NotchCase{"flooringdetection800x800", Orientation::landscape_left}, NotchCase{"1", Orientation::portrait},
                      NotchCase{"1", Orientation::landscape_left}, NotchCase{"MainScene", Orientation::portrait},
                      NotchCase{"MainScene", Orientation::landscape_left}, NotchCase{"AudPlayScene", Orientation::portrait},
                      NotchCase{"AudPlayScene", Orientation::landscape_left}, NotchCase{"CastARScene", Orientation::portrait},
                      NotchCase{"CastARScene", Orientation::landscape_left}),
    [](const auto& info) {
      std::string name = std::string(info.param.scene) + (info.param.orientation == Orientation::portrait ? "_portrait" : "_landscape");
      return name == "1_portrait" || name == "1_landscape" ? "scene_" + name : name;
    });
