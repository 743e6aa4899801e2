#pragma once
// Switches the cast mode's screens inside a scenario scene: the scenario's screen, the cast menu,
// the broadcast (the scenario's screen again, shared) and the audience screen. The scene holds one
// set of screens for each layout; every operation acts on the set of the layout shown (the
// landscape root's own flag first, then the portrait root's; neither: nothing) and, where it needs
// one, on the first scenario whose root is active (wall, single car, two cars, house).
//
// The nodes "maincamera", "newcamera", "back", "back_agora" and "cast" are looked up among the
// active nodes; only their first child is switched, and a step whose node is missing is skipped.
// The ..._animi fields are the scenario screens' instruction animators (animation_ui behaviours):
// their handler "againanim" replays the instruction animation.
//
// Watching shows the broadcaster's picture and the cast's controls only: For_audience hides the
// rest of the layout's screen (the scenario's top bar, hints, buttons, slider, instructions): the
// audience screen's siblings, but for one that holds the exit or microphone buttons (found by
// name, as the controller finds them) and a scenario's root. The audience's exit (or a broadcast
// started instead) shows again exactly those it hid.

#include <optional>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/node.h"

class agoraclickevent : public platform::Behaviour {
 public:
  using NodeRef = platform::Handle<platform::Node>;
  using AnimatorRef = platform::Handle<platform::Behaviour>;

  NodeRef agora_canvas, wall_canvas, carsingle_canvas, cardouble_canvas, housesimulation_canvas;
  NodeRef wall, carsingle, cardouble, housesimulation;
  NodeRef audience_canvas, GameController;
  AnimatorRef wall_animi, carsingle_animi, cardouble_animi, housesimulation_animi;

  NodeRef p_agora_canvas, p_wall_canvas, p_carsingle_canvas, p_cardouble_canvas, p_housesimulation_canvas;
  NodeRef p_wall, p_carsingle, p_cardouble, p_housesimulation;
  NodeRef p_audience_canvas, p_GameController;
  AnimatorRef p_wall_animi, p_carsingle_animi, p_cardouble_animi, p_housesimulation_animi;

  NodeRef landscape, potrait;

  void For_brodcast();
  void For_audience();
  void exit_agora_brodcast();
  void exit_agora_audience();
  void Wall_click_agora();
  void exit_agora_maincanvas();
  void wall_click();
  void carsingle_click();
  void cardouble_click();
  void house_click();

 private:
  // One layout's fields; scenarios in the order wall, single car, two cars, house.
  struct Screens {
    bool landscape;
    NodeRef* agora_canvas;
    NodeRef* canvases[4];
    NodeRef* roots[4];
    NodeRef* audience_canvas;
    NodeRef* controller;
    AnimatorRef* animators[4];
  };
  enum Scenario { wall_scenario = 0, carsingle_scenario = 1, cardouble_scenario = 2, house_scenario = 3 };

  std::optional<Screens> screens();
  static std::optional<int> scenario(const Screens& set);
  // Sets the first child of the active node `name`, when there are both.
  void set_child_of(const char* name, bool active);
  void choose(int chosen);
  // Hides the active siblings of the audience screen, and shows again those it hid.
  void hide_around_audience(const Screens& set);
  void show_hidden_for_audience();

  std::vector<NodeRef> hidden_for_audience_;
};
