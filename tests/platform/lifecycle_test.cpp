#include <gtest/gtest.h>

#include "engine_test_types.h"
#include "platform/sim/sim.h"

using namespace platform;
using enginetest::Probe;

TEST(Lifecycle, Smoke) {
  Sim sim;
  auto& phone = sim.add_phone();
  Node& a = phone.add_node("A");
  a.add_component<Probe>().label = "a";
  sim.step(2);
  EXPECT_TRUE(phone.logged("a created"));
}
