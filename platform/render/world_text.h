#pragma once
// A text in the 3D world, on its node's plane (a label over a placed model).

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

template <class T>
class TypeBuilder;

class WorldText : public Component {
 public:
  // World units high.
  float font_size = 0.1f;
  Color color{1.0f, 1.0f, 1.0f, 1.0f};

  const std::string& text() const { return text_; }
  void set_text(std::string text) { text_ = std::move(text); }

  static void describe(TypeBuilder<WorldText>& type);

 private:
  std::string text_;
};

}  // namespace platform
