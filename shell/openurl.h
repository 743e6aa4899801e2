#pragma once
// Two link buttons: each opens its web address (a setting of the scene) with the system.

#include <string>

#include "platform/core/behaviour.h"

class openurl : public platform::Behaviour {
 public:
  std::string url = "https://example.org/";
  std::string url2 = "https://example.org/";

  void open();
  void open2();
};
