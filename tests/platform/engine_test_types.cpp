/*
 * Components that let tests follow the engine through its log: Probe, Target and RunCounter write
 * what happened to them, Failing and Boom throw instead, and Counted keeps a tally in state held
 * by the App. The registrations at the end tie each type to the name that scene files use for it,
 * and where needed its fields, events and handlers too.
 */
#include "engine_test_types.h"

#include "platform/core/app.h"
#include "platform/files/registration.h"

namespace enginetest {

// Reads the label at the moment of the call, so a label set by a scene's fields shows in the line:
// "witness" and "after update" give "witness after update".
void Probe::note(const std::string& hook) { app().log().info(label + " " + hook); }

void Target::Hit() { app().log().info("Hit"); }
void Target::Count(int value) { app().log().info("Count " + std::to_string(value)); }
void Target::Flag(bool value) { app().log().info(std::string("Flag ") + (value ? "true" : "false")); }
void Target::Say(std::string value) { app().log().info("Say " + value); }
// std::to_string prints a float with six decimals, so 0.5 is logged as "Level 0.500000".
void Target::Level(float value) { app().log().info("Level " + std::to_string(value)); }
void Target::Point(platform::Vec2 value) { app().log().info("Point " + platform::to_string(value)); }
void Target::Take(Handle<Pressable> value) { app().log().info("Take " + value->node().path()); }
void Target::Boom() { throw platform::Failure("boom"); }
void Target::UseOther() { app().log().info("other is " + other->name()); }
void Target::UseThird() { app().log().info("third is " + nodes[2]->name()); }

void Failing::on_update() { throw platform::Failure("always fails"); }

void RunCounter::on_first_frame() {
  // The new count is both stored and logged: a stored 2 becomes 3 and the line reads "run 3".
  const int runs = app().prefs().get_int("runs") + 1;
  app().prefs().set_int("runs", runs);
  app().log().info("run " + std::to_string(runs));
}

Counted::Shared& Counted::shared(platform::App& app) { return app.state<Shared>(); }
// shared() returns a reference, so this changes the App's own state and not a copy.
void Counted::on_created() { ++shared(app()).created; }

namespace {

const platform::Registration<Probe> probe("Probe", [](auto& t) { t.field("label", &Probe::label); });

const platform::Registration<Pressable> pressable("Pressable", [](auto& t) {
  t.event("pressed", &Pressable::pressed);
  t.event("changed", &Pressable::changed);
  t.event("toggled", &Pressable::toggled);
  t.event("typed", &Pressable::typed);
});

// Scene files refer to the quoted names, not to the C++ members, so changing a string here breaks
// the scenes that use it.
const platform::Registration<Target> target("Target", [](auto& t) {
  t.field("number", &Target::number);
  t.field("count", &Target::count);
  t.field("flag", &Target::flag);
  t.field("text", &Target::text);
  t.field("color", &Target::color);
  t.field("offset", &Target::offset);
  t.field("other", &Target::other);
  t.field("widget", &Target::widget);
  t.field("nodes", &Target::nodes);
  t.field("spawn", &Target::spawn);
  t.field("asset", &Target::asset);
  t.handler("Hit", &Target::Hit);
  t.handler("Count", &Target::Count);
  t.handler("Flag", &Target::Flag);
  t.handler("Say", &Target::Say);
  t.handler("Level", &Target::Level);
  t.handler("Point", &Target::Point);
  t.handler("Take", &Target::Take);
  t.handler("Boom", &Target::Boom);
  t.handler("UseOther", &Target::UseOther);
  t.handler("UseThird", &Target::UseThird);
});

const platform::Registration<Counted> counted("Counted");
const platform::Registration<Failing> failing("Failing");
const platform::Registration<RunCounter> run_counter("RunCounter");

}  // namespace

}  // namespace enginetest
