#pragma once
// Text in the scene rather than on a canvas: a label floating over a model. It lies in its node's
// local x-y plane, centred on the node's origin (the middle of its lines), and reads upright to a
// viewer looking along the node's forward (-z), as a camera with the node's rotation does; from
// behind it shows mirrored. Turning the node turns the label. Drawn with the UI font, depth-tested
// against the scene's meshes, over them where it is in front.

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

template <class T>
class TypeBuilder;

class WorldText : public Component {
 public:
  // World units (at the node's scale 1) of one line's height.
  float font_size = 0.1f;
  Color color{1.0f, 1.0f, 1.0f, 1.0f};

  const std::string& text() const { return text_; }
  // Lines are separated by '\n'.
  void set_text(std::string text) { text_ = std::move(text); }

  static void describe(TypeBuilder<WorldText>& type);

 private:
  std::string text_;
};

}  // namespace platform
