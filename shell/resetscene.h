#pragma once
// Restarts of scenario and floor-detection scenes, each bound to a widget's press.

#include "platform/core/behaviour.h"

class resetscene : public platform::Behaviour {
 public:
  void RestartGame();
  void RestartGame1();
  void RestartGame2();
  void RestartGame3();
  void RestartGame4();
  // The scene named "1", not build index 1.
  void RestartGame5();
};
