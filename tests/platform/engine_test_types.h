#pragma once
// Component types that exercise the engine in tests.

#include <string>

#include "platform/core/array.h"
#include "platform/files/asset.h"
#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/node.h"
#include "platform/core/template.h"

namespace enginetest {

using platform::Handle;
using platform::Node;

// Writes "<label> <hook>" to the log for every hook.
class Probe : public platform::Behaviour {
 public:
  std::string label = "probe";
  void on_created() override { note("created"); }
  void on_enable() override { note("enable"); }
  void on_disable() override { note("disable"); }
  void on_first_frame() override { note("first frame"); }
  void on_update() override { note("update"); }
  void on_after_update() override { note("after update"); }
  void on_destroy() override { note("destroy"); }
  void on_app_pause(bool paused) override { note(paused ? "paused" : "resumed"); }
  void on_app_quit() override { note("quit"); }

 private:
  void note(const std::string& hook);
};

// A widget stand-in with one event of each kind.
class Pressable : public platform::Component {
 public:
  platform::Event<> pressed;
  platform::Event<int> changed;
  platform::Event<bool> toggled;
  platform::Event<std::string> typed;
};

// Handlers of every argument kind, and fields of every kind.
class Target : public platform::Behaviour {
 public:
  float number = 0.0f;
  int count = 0;
  bool flag = false;
  std::string text;
  platform::Color color;
  platform::Vec3 offset{0.0f};
  Handle<Node> other;
  Handle<Pressable> widget;
  platform::Array<Handle<Node>> nodes;
  platform::Template spawn;
  platform::AssetRef asset;

  void Hit();
  void Count(int value);
  void Flag(bool value);
  void Say(std::string value);
  void Level(float value);
  void Point(platform::Vec2 value);
  void Take(Handle<Pressable> value);
  void Boom();
  // Uses `other` and `nodes[2]` without checking.
  void UseOther();
  void UseThird();
};

// Fails in every per-frame hook.
class Failing : public platform::Behaviour {
 public:
  void on_update() override;
};

// Counts the runs of the app in the preference store key "runs".
class RunCounter : public platform::Behaviour {
 public:
  void on_first_frame() override;
};

// A class-wide counter per App: how many Counted behaviours were created.
class Counted : public platform::Behaviour {
 public:
  struct Shared {
    int created = 0;
  };
  static Shared& shared(platform::App& app);
  void on_created() override;
};

}  // namespace enginetest
