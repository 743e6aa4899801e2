#pragma once
// Stands for a scenario screen's instruction animator in the cast scenes of the tests: it counts
// the replays that agoraclickevent asks for through the handler "againanim".

#include "platform/core/behaviour.h"

class InstructionProbe : public platform::Behaviour {
 public:
  int replays = 0;
  void againanim() { ++replays; }
};
