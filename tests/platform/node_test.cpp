// Nodes: lookups by name, path and tag; the tree; transforms; handles.

#include <gtest/gtest.h>

#include <functional>

#include <glm/gtc/epsilon.hpp>

#include "platform/core/array.h"
#include "platform/core/scene.h"
#include "platform/core/behaviour.h"
#include "platform/render/camera.h"
#include "platform/sim/sim.h"

using namespace platform;

namespace {

// Tests the node tree on a simulated phone: lookups, order, poses, handles and the depth limit.
// NodeTest holds the phone and its app, build() loads a small tree with tagged and inactive nodes,
// and the tests change that tree or grow their own, then compare paths, which show identity and
// order at once. Changes of name, tag, parent or activity are checked straight away, while
// destroys need a sim.step() before they show. Positions are compared by near, within 1e-4 on each
// axis, because rotations leave small rounding errors.
bool near(Vec3 a, Vec3 b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

struct NodeTest : ::testing::Test {
  // Has to be declared before phone and app: each of the two references is initialised from the
  // member above it.
  Sim sim;
  Sim::Phone& phone = sim.add_phone();
  App& app = phone.app();

  // Root1 { A(tag t) { A1(tag t) }, B(tag t, inactive) { B1(tag t) } }, Root2 { C(tag t) }
  void build() {
    // Every node but the two roots has the tag "t". B is inactive and hides B1 as well, although
    // B1's own flag is on.
    phone.open_scene_json(R"({"nodes": [
      {"name": "Root1", "children": [
        {"name": "A", "tag": "t", "children": [{"name": "A1", "tag": "t"}]},
        {"name": "B", "tag": "t", "active": false, "children": [{"name": "B1", "tag": "t"}]}
      ]},
      {"name": "Root2", "children": [{"name": "C", "tag": "t"}]}
    ]})");
  }
  // Gives paths rather than pointers, so a failed comparison shows both the order and the nodes in
  // readable form.
  std::vector<std::string> tagged(std::string_view tag) {
    std::vector<std::string> out;
    for (Node* n : app.find_all_with_tag(tag)) out.push_back(n->path());
    return out;
  }
};

}  // namespace

TEST_F(NodeTest, TagLookupSeesActiveNodesInPreOrder) {
  build();
  EXPECT_EQ(tagged("t"), (std::vector<std::string>{"Root1/A", "Root1/A/A1", "Root2/C"}));
  EXPECT_EQ(app.find_with_tag("t")->path(), "Root1/A");
  EXPECT_TRUE(tagged("T").empty()) << "tags compare exactly";
  EXPECT_EQ(app.find_with_tag("missing"), nullptr);

  // B and B1 appear between A1 and C, at their place in the tree and not at the end, although they
  // were activated last.
  phone.node("Root1/B").set_active(true);
  EXPECT_EQ(tagged("t"), (std::vector<std::string>{"Root1/A", "Root1/A/A1", "Root1/B", "Root1/B/B1", "Root2/C"}));
  // Switching off one root hides everything below it, and only C under the other root remains.
  phone.node("Root1").set_active(false);
  EXPECT_EQ(tagged("t"), (std::vector<std::string>{"Root2/C"}));
}

TEST_F(NodeTest, TagOrderFollowsTheTreeAfterMovesAndNewNodes) {
  build();
  // C moves in front of everything under Root1/A; a new tagged node lands last under Root1.
  phone.node("Root2/C").set_parent(&phone.node("Root1/A"));
  // A new child goes behind its siblings, so Late comes after A and B. First has no parent and
  // becomes a root behind Root2, which puts it last of all.
  Node& late = app.create_node("Late", &phone.node("Root1"));
  late.set_tag("t");
  Node& first = app.create_node("First");
  first.set_tag("t");
  EXPECT_EQ(tagged("t"),
            (std::vector<std::string>{"Root1/A", "Root1/A/A1", "Root1/A/C", "Root1/Late", "First"}));
  // A changed tag moves the node from one lookup to the other at once: of the five nodes tagged
  // "t", four are left.
  phone.node("Root1/A/A1").set_tag("u");
  EXPECT_EQ(tagged("u"), (std::vector<std::string>{"Root1/A/A1"}));
  EXPECT_EQ(tagged("t").size(), 4u);
}

// Systems read their components from the scene's index: in tree order whatever the order they
// came in, without the ones destroyed or moved to another scene.
TEST_F(NodeTest, ComponentIndexKeepsTreeOrderThroughAddsMovesAndDestroys) {
  build();
  // The camera's depth serves only as a label here, to tell apart two cameras on the same node.
  auto cameras = [&] {
    std::vector<std::string> out;
    for (Camera* c : app.scenes().current().components<Camera>()) out.push_back(c->node().path() + "#" + std::to_string(c->depth));
    return out;
  };
  // Added against the tree order on purpose: C first, then B1, then A twice. The expected 3, 4, 2,
  // 1 can only come from the tree.
  phone.node("Root2/C").add_component<Camera>().depth = 1;
  phone.node("Root1/B/B1").add_component<Camera>().depth = 2;
  phone.node("Root1/A").add_component<Camera>().depth = 3;
  phone.node("Root1/A").add_component<Camera>().depth = 4;
  EXPECT_EQ(cameras(), (std::vector<std::string>{"Root1/A#3", "Root1/A#4", "Root1/B/B1#2", "Root2/C#1"}))
      << "inactive nodes are listed too; a node's components in their order";

  phone.node("Root2/C").set_parent(&phone.node("Root1"));
  // get_component gives the first camera of A, number 3, so number 4 stays. Destroying B takes B1
  // and its camera 2 along. Camera 1 moved with C and is now listed under Root1.
  app.destroy(*phone.node("Root1/A").get_component<Camera>());
  app.destroy(phone.node("Root1/B"));
  // Destroys take effect at the end of a frame, so without this step the index would still list
  // cameras 3 and 2.
  sim.step();
  EXPECT_EQ(cameras(), (std::vector<std::string>{"Root1/A#4", "Root1/C#1"}));

  Node& kept = phone.node("Root1/C");
  // Moves the node into the persistent scene. Its camera leaves the current scene's index
  // immediately, with no frame in between, and appears in the other one.
  app.keep_across_loads(kept);
  EXPECT_EQ(cameras(), (std::vector<std::string>{"Root1/A#4"}));
  EXPECT_EQ(app.scenes().persistent().components<Camera>().size(), 1u);
  EXPECT_THROW(app.scenes().current().components<Behaviour>(), Failure) << "a kind nobody declared";
}

// A bare name is searched for in the whole tree, while a name with slashes is followed from a
// root. Both pass over inactive nodes, and a renamed node is found under its new name at once.
TEST_F(NodeTest, NameAndPathLookupSeeActiveNodesAndCompareExactly) {
  build();
  EXPECT_EQ(app.find("A1")->path(), "Root1/A/A1");
  EXPECT_EQ(app.find("Root1/A/A1")->path(), "Root1/A/A1");
  EXPECT_EQ(app.find("A/A1"), nullptr) << "a path starts at the root";
  EXPECT_EQ(app.find("a1"), nullptr);
  EXPECT_EQ(app.find("B1"), nullptr) << "B1 sits under an inactive node";
  EXPECT_EQ(app.find("Root1/B"), nullptr);
  EXPECT_NE(phone.try_node("Root1/B/B1"), nullptr) << "the harness reads inactive nodes too";
  phone.node("Root1/B").set_active(true);
  EXPECT_EQ(app.find("B1"), &phone.node("Root1/B/B1"));
  phone.node("Root1/B/B1").set_name("Renamed");
  EXPECT_EQ(app.find("B1"), nullptr);
  EXPECT_EQ(app.find("Renamed"), &phone.node("Root1/B/Renamed"));
}

TEST_F(NodeTest, NodesKeptAcrossLoadsAreFoundAfterTheCurrentScene) {
  build();
  Node& kept = app.create_node("Kept");
  kept.set_tag("t");
  app.keep_across_loads(kept);
  EXPECT_EQ(tagged("t").back(), "Kept");
  // Opens the same scene again, replacing the current one. The kept node is still the same object,
  // so the reference stays valid, and it is still listed after the new nodes.
  build();
  EXPECT_EQ(app.find("Kept"), &kept);
  EXPECT_EQ(tagged("t"), (std::vector<std::string>{"Root1/A", "Root1/A/A1", "Root2/C", "Kept"}));
}

// The child's offset (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 0, -2) and added to (1, 2,
// 3), which gives (1, 2, 1).
TEST_F(NodeTest, WorldPoseFollowsParents) {
  Node& parent = app.create_node("P");
  Node& child = app.create_node("C", &parent);
  parent.transform().set_local_position({1, 2, 3});
  parent.transform().set_local_euler({0, 90, 0});
  parent.transform().set_local_scale({2, 2, 2});
  child.transform().set_local_position({1, 0, 0});
  // 90 degrees about y turns +x into -z; the parent's scale doubles the offset.
  EXPECT_TRUE(near(child.transform().position(), {1, 2, 1}));
  EXPECT_TRUE(near(child.transform().lossy_scale(), {2, 2, 2}));

  // Setting a world position stores a local one that fits the parent's present pose. When the
  // parent then moves from (1, 2, 3) to the origin, the child goes along to about (-1, -2, -3).
  child.transform().set_position({0, 0, 0});
  EXPECT_TRUE(near(child.transform().position(), {0, 0, 0}));
  parent.transform().set_local_position({0, 0, 0});
  EXPECT_FALSE(near(child.transform().position(), {0, 0, 0})) << "a child moves with its parent";

  const Vec3 before = child.transform().position();
  child.set_parent(nullptr);
  EXPECT_TRUE(near(child.transform().position(), before)) << "reparenting keeps the world pose";
  // With no parent left to double it, the child takes over the scale of 2 as its own, so its size
  // in the world stays the same.
  EXPECT_TRUE(near(child.transform().local_scale(), {2, 2, 2}));
  EXPECT_THROW(parent.set_parent(&parent), Failure);
}

// A reader keeps the version it saw with the pose it read; any later change shows as a new one,
// even when parts of the tree were left dirty in between.
TEST_F(NodeTest, TheTransformsVersionChangesWithEveryChangeSinceItWasRead) {
  Node& parent = app.create_node("P");
  Node& child = app.create_node("C", &parent);
  Node& other = app.create_node("O");
  // The position is read first so that the pose is up to date when its version is taken, as a real
  // reader would do it.
  auto seen = [](const Node& n) {
    n.transform().position();
    return n.transform().version();
  };
  // Tells whether the child's version differs after the change. The version is read without
  // reading the position again, so a change has to show even while the new pose is not yet
  // computed.
  auto steps = [&](const std::function<void()>& change) {
    const auto v = seen(child);
    change();
    return child.transform().version() != v;
  };
  EXPECT_TRUE(steps([&] { child.transform().set_local_position({1, 0, 0}); }));
  EXPECT_TRUE(steps([&] { parent.transform().set_local_scale({2, 2, 2}); }));
  // The hard case: the child is already out of date when the parent changes for the second time,
  // and the parent was brought up to date in between.
  EXPECT_TRUE(steps([&] {
    parent.transform().set_local_position({0, 1, 0});
    parent.transform().position();  // the parent is read, the child stays dirty
    parent.transform().set_local_euler({0, 30, 0});
  }));
  EXPECT_TRUE(steps([&] { child.set_parent(&other); }));
  EXPECT_TRUE(steps([&] { other.transform().set_rotation(rotation_from_euler({10, 0, 0})); }));
  EXPECT_FALSE(steps([&] { parent.transform().set_local_position({5, 5, 5}); })) << "no longer its parent";
  EXPECT_FALSE(steps([&] { child.transform().position(); })) << "reading changes nothing";
}

TEST_F(NodeTest, EulerAnglesRoundTripAndForwardIsMinusZ) {
  Node& n = app.create_node("N");
  EXPECT_TRUE(near(n.transform().forward(), {0, 0, -1}));
  n.transform().set_local_euler({30, 45, 10});
  EXPECT_TRUE(near(n.transform().local_euler(), {30, 45, 10}));
  // From the origin, (5, 0, 0) lies along +x, so the forward axis, which starts at -z, becomes the
  // unit vector (1, 0, 0).
  n.transform().look_at({5, 0, 0});
  EXPECT_TRUE(near(n.transform().forward(), {1, 0, 0}));
}

TEST_F(NodeTest, HandlesReadEmptyOnceTheTargetIsGone) {
  Handle<Node> empty;
  EXPECT_FALSE(empty);
  EXPECT_THROW(empty.get(), EmptyReference);
  Node& n = app.create_node("N");
  Handle<Node> h(n);
  // Handles compare by their target, so two made separately for one node are equal.
  EXPECT_TRUE(h == Handle<Node>(n));
  app.destroy(n);
  sim.step();
  EXPECT_TRUE(h == empty) << "a destroyed target equals none";
  try {
    h->name();
    FAIL();
  } catch (const EmptyReference& e) {
    // The wording keeps two cases apart: a handle whose target was destroyed, and one that never
    // had a target.
    EXPECT_STREQ(e.what(), "reference to a Node that was destroyed");
  }
}

// The index is signed, so -1 is refused as itself and needs no special care from the caller.
// checked_at gives a plain vector the same check.
TEST_F(NodeTest, CheckedArrays) {
  Array<int> a{1, 2, 3};
  EXPECT_EQ(a[2], 3);
  EXPECT_THROW(a[3], IndexOutOfRange);
  EXPECT_THROW(a[-1], IndexOutOfRange);
  std::vector<int> v{1};
  EXPECT_THROW(checked_at(v, 1), IndexOutOfRange);
}

namespace {
// A chain of `levels` nodes named n0, n1, ... from a root; the last.
Node& chain(App& app, int levels) {
  // The null parent makes n0 a root. `levels` must be at least 1, because the last node is
  // returned by reference and with 0 there would be none.
  Node* at = nullptr;
  for (int i = 0; i < levels; ++i) at = &app.create_node("n" + std::to_string(i), at);
  return *at;
}
}  // namespace

TEST_F(NodeTest, NoTreeGrowsDeeperThanTheLimitByAddingMovingOrCopying) {
  // Depth counts from 0, so with a limit of 256 levels the last node has depth 255 and can take no
  // child.
  Node& deepest = chain(app, Node::max_depth);
  EXPECT_EQ(deepest.depth(), Node::max_depth - 1);
  EXPECT_THROW(app.create_node("x", &deepest), Failure);
  EXPECT_EQ(deepest.child_count(), 0);

  // A two-level tree cannot go under the last-but-one node; it can under the one above.
  Node& pair = app.create_node("Pair");
  app.create_node("Below", &pair);
  // This node is on level 255. Pair would come on level 256 and Below on 257, so the whole moved
  // tree has to be measured, not just its top node.
  Node& last_but_one = *deepest.parent();
  try {
    pair.set_parent(&last_but_one);
    FAIL() << "moved";
  } catch (const Failure& e) {
    EXPECT_NE(std::string(e.what()).find("its tree would be 257 levels deep, and a tree has at most 256"),
              std::string::npos)
        << e.what();
  }
  EXPECT_EQ(pair.parent(), nullptr) << "the refused move leaves the node where it was";
  EXPECT_EQ(pair.depth(), 0);
  // A copy is measured in the same way before any of it is added; a copy made node by node would
  // leave Pair behind without Below.
  EXPECT_THROW(app.instantiate(pair, {}, identity_rotation(), &last_but_one), Failure);
  EXPECT_EQ(last_but_one.child_count(), 1) << "nothing of the refused copy is added";

  // One level higher the same tree fits exactly: Pair lands on level 255 and Below on 256, which
  // is depth 255. The copy fits beside it, since the limit concerns depth and not the number of
  // children.
  Node& room_for_two = *last_but_one.parent();
  pair.set_parent(&room_for_two);
  EXPECT_EQ(pair.find_child("Below")->depth(), Node::max_depth - 1) << "depths follow a move";
  Node& copy = app.instantiate(pair, {}, identity_rotation(), &room_for_two);
  EXPECT_EQ(copy.find_child("Below")->depth(), Node::max_depth - 1);
}
