#pragma once
// Loads of the scene catalogue, each bound to a widget's press.

#include "platform/core/behaviour.h"

class scenemanagement : public platform::Behaviour {
 public:
  void intro();
  // Also turns the screen to landscape-left, whatever the stored layout mode.
  void newscene();
  void scenemain();
  void wallcarcrash();
  void carcrash();
  void carcrashdouble();
  void housedetection();
};
