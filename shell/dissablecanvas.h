#pragma once
// Keeps one of three tagged canvas groups ("cn1", "cn2", "cn3") by hiding the other two (it never
// shows its own), or destroys a model.

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/node.h"

class dissablecanvas : public platform::Behaviour {
 public:
  platform::Handle<platform::Node> model;

  void click();
  void click1();
  void click2();
  void click3();

 private:
  void hide(const char* first, const char* second);
};
