#pragma once
// The cast menu follows the layout copy shown. The cast screens exist once in each copy and their
// switch (agoraclickevent) acts on the copy shown only, so a phone turned while the cast menu is
// up (no layout stored: the copy follows the screen) would show the other copy's scenario screen,
// and the channel name typed would stay behind in the copy hidden, where the join never reads it.
//
// When the copy shown changes and no cast runs, each node of its list takes over the state of its
// twin (the same place in the other list) in the copy now hidden: its active flag, on a text widget
// its text (the engine's version, written into the copy shown at the start), and on an input
// field the text typed and the focus, so that typing goes on in the field shown. While a cast runs
// nothing is carried: the broadcast's and the audience's screens hold buttons and video surfaces
// that the controller set up in the copy of the join.

#include <optional>

#include "platform/core/array.h"
#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/node.h"

class CastMenuFollow : public platform::Behaviour {
 public:
  using Nodes = platform::Array<platform::Handle<platform::Node>>;

  // The roots of the two layout copies.
  platform::Handle<platform::Node> landscape, potrait;
  // Twins by index: the cast screens' nodes in each copy.
  Nodes landscape_nodes, potrait_nodes;

  // Checks the lists and sees the copy shown.
  void on_first_frame() override;
  // After every behaviour's update, so that a copy swapped this frame is followed this frame.
  void on_after_update() override;

 private:
  // Whether the landscape copy is shown; nullopt when neither is.
  std::optional<bool> shown() const;
  void carry(const Nodes& from, const Nodes& to);

  // The lists were found to pair: until then nothing is carried.
  bool paired_ = false;
  std::optional<bool> seen_;
};
