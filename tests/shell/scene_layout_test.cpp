// The shipped scenes' layouts at the phone sizes the trainer meets, in both orientations: each
// layout copy, with what the canvas holds outside the copies (the hint to move the phone), keeps
// its widgets on the screen and nothing else over its buttons; an overlay's buttons are held clear
// of the overlay's own parts.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/services/screen.h"
#include "platform/sim/sim.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

using namespace platform;

namespace {

struct Size {
  int width, height;
};

const Size kPortrait[] = {{540, 1170}, {720, 1280}, {1080, 2340}, {1440, 3120}};
const Size kLandscape[] = {{1280, 720}, {2340, 1080}, {3120, 1440}};

void collect(const Node& node, std::vector<const Node*>& shown, std::vector<const Node*>& buttons) {
  if (node.get_component<Graphic>()) shown.push_back(&node);
  if (node.get_component<Selectable>()) buttons.push_back(&node);
  for (const auto& child : node.children()) collect(*child, shown, buttons);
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

bool related(const Node& a, const Node& b) {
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
    for (const char* copy : {"Portrait", "Landscape"}) {
      std::vector<const Node*> shown, buttons;
      collect(phone.node(std::string("Canvas/") + copy), shown, buttons);
      // What stands outside the two copies shows in either orientation.
      for (const auto& child : phone.node("Canvas").children())
        if (child->name() != "Portrait" && child->name() != "Landscape") collect(*child, shown, buttons);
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
        // instruction screens, the findings panel) hides what is under it while it is shown, so its
        // buttons are held clear of its own parts and of what stands above every copy (the move
        // hint), and the screen's buttons clear of what is not in an overlay.
        const auto overlay = [&](const Node& node) -> const Node* {
          for (const Node* n = &node; n; n = n->parent())
            if (n->get_component<Graphic>() && whole_screen(ui_layout(*n).screen_rect())) return n;
          return nullptr;
        };
        const Node& copy_node = phone.node(std::string("Canvas/") + copy);
        const auto in_copy = [&](const Node& node) { return related(node, copy_node); };
        for (const Node* button : buttons) {
          if (whole_screen(ui_layout(*button).screen_rect())) continue;
          for (const Node* n : shown) {
            const Rect r = ui_layout(*n).screen_rect();
            if (related(*button, *n) || whole_screen(r)) continue;
            const Node* over = overlay(*n);
            if (over != overlay(*button) && (over || in_copy(*n))) continue;
            if (over && over == overlay(*button) && take_turns(*button, *n, *over)) continue;
            EXPECT_FALSE(overlap(ui_layout(*button).screen_rect(), r))
                << at << ": " << n->path() << " overlaps " << button->path();
          }
        }
      }
    }
  }
}
