#pragma once
// The guided tutorial of the four scenario chains (single car, wall, double car, house): the hint
// nodes of every step, restored from the stored progress on the scene's first frame and moved on
// by the step handlers.

#include <string>

#include "platform/core/array.h"
#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/node.h"

class PlayerPrefsManager;

class checktutorial : public platform::Behaviour {
 public:
  using Nodes = platform::Array<platform::Handle<platform::Node>>;

  Nodes place_button, reset_button, next_button, select_car, infos;
  Nodes wall_place_button, wall_reset_button, wall_next_button, wall_select_car, wall_infos;
  Nodes double_place_button, double_reset_button, double_next_button, double_select_car, double_infos;
  Nodes house_place_button, house_reset_button, house_next_button, house_human_button, house_water_button,
      house_fireextinguisher_button, house_infos;

  void PlaceBtn();
  void wallPlaceBtn();
  void doublePlaceBtn();
  void housePlaceBtn();
  void housewaterBtn();
  void resetBtn();
  void wallresetBtn();
  void doubleresetBtn();
  void houseresetBtn();
  void NextBtn();
  void wallNextBtn();
  void doubleNextBtn();
  void househumanBtn();
  void info();
  void wallinfo();
  void doubleinfo();
  void houseNextBtn();
  void houseinfo();

  // Every node of the array active (or inactive), in index order; empty entries are skipped.
  void show(Nodes& nodes);
  void hide(Nodes& nodes);

  void on_first_frame() override;

  // One step of a chain: its hint nodes and its progress flag.
  struct Step {
    Nodes checktutorial::*nodes;
    const std::string PlayerPrefsManager::*key;
    int (PlayerPrefsManager::*get)();
    void (PlayerPrefsManager::*set)(int);
    // Written with the flag when the restoration reads this step; nullptr for none.
    const char* restore_label;
  };

 private:
  PlayerPrefsManager& manager();
  int flag(const Step& step);
  void raise(const Step& step);
  void restore(const Step* steps, int count, Nodes checktutorial::*end);
  void advance(const Step& s, const Step& next, const char* label);
  // Tells whether the hints moved on (the next step was not done yet).
  bool reset_step(const Step& s, const Step& next, const Step& before, const char* label);
  void next_step(const Step& s, const Step& next, const Step& before, const char* label);
  void finish(const Step& s, Nodes checktutorial::*end);
};
