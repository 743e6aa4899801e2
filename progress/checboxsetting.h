#pragma once
// The effects setting (stored under "Checkbox": 1 on, 0 off), one toggle in each layout copy:
// restored on the first frame, mirrored and stored by the toggles' handlers, and applied every
// frame while a scenario root is active: the particle nodes ("particle1" to "particle5", looked
// up by tag each such frame) at the effects scale when on, at zero when off. A particle node
// that is not there that frame is left out; the others still get the setting.

#include "platform/core/array.h"
#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/node.h"
#include "platform/ui/selectable.h"

class PlayerPrefsManager;

class checboxsetting : public platform::Behaviour {
 public:
  using NodeRef = platform::Handle<platform::Node>;

  // The effects scale: 0.024225 on every axis, except 0.02422 for particle5's y and z.
  static constexpr float kScale = 0.024225f;
  static constexpr float kParticle5YZ = 0.02422f;

  platform::Handle<platform::Toggle> landscapechecbox, potraitcheckbox;
  NodeRef particle1, particle2, particle3, particle4, particle5;
  // The scene's six scenario roots.
  platform::Array<NodeRef> next;
  // Not used: the setting goes through the shared manager.
  platform::Handle<::PlayerPrefsManager> playerPrefsManager;

  // The landscape toggle's handler: the portrait one follows it, and the setting is stored.
  void click_checkbox1();
  // The portrait toggle's handler.
  void click_checkbox2();

  void on_first_frame() override;
  void on_update() override;
};
