/*
 * Compares the layout copy shown after each update with the one recorded before and, on a change
 * outside a cast, copies the cast screens' state twin by twin into the copy now shown.
 */
#include "remote/CastMenuFollow.h"

#include <string>

#include "platform/core/app.h"
#include "platform/core/failure.h"
#include "platform/files/registration.h"
#include "platform/ui/input_field.h"
#include "platform/ui/graphic.h"
#include "remote/GameController.h"

using platform::InputField;
using platform::Node;

void CastMenuFollow::on_first_frame() {
  if (landscape_nodes.size() != potrait_nodes.size())
    throw platform::Failure("CastMenuFollow on '" + node().path() + "': " + std::to_string(landscape_nodes.size()) +
                            " landscape nodes and " + std::to_string(potrait_nodes.size()) +
                            " portrait nodes; each node has one twin");
  // Reached only with lists of equal length, which carry relies on: it indexes both by the length
  // of the first.
  paired_ = true;
  seen_ = shown();
}

// Landscape is tested first, so it wins when both roots are active.
std::optional<bool> CastMenuFollow::shown() const {
  if (landscape->active_self()) return true;
  if (potrait->active_self()) return false;
  return std::nullopt;
}

void CastMenuFollow::on_after_update() {
  if (!paired_) return;
  const std::optional<bool> now = shown(), before = seen_;
  // The record moves on before the early returns, so a change during a cast is used up and not
  // carried once the cast ends. Landscape, then neither, then portrait carries nothing either:
  // each step has nullopt on one side.
  seen_ = now;
  if (!now || !before || *now == *before) return;
  if (GameController::shared(app()).app) return;
  if (*now)
    carry(potrait_nodes, landscape_nodes);
  else
    carry(landscape_nodes, potrait_nodes);
}

void CastMenuFollow::carry(const Nodes& from, const Nodes& to) {
  for (int i = 0; i < from.size(); ++i) {
    Node& was = from[i].get();
    Node& is = to[i].get();
    is.set_active(was.active_self());
    if (auto* said = was.get_component<platform::Text>())
      if (auto* text = is.get_component<platform::Text>()) text->set_text(said->text());
    auto* typed = was.get_component<InputField>();
    auto* field = is.get_component<InputField>();
    if (!typed || !field) continue;
    field->set_text_without_notify(typed->text());
    if (typed->focused()) field->focus();
  }
}

namespace {
const platform::Registration<CastMenuFollow> registration("CastMenuFollow", [](auto& t) {
  t.field("landscape", &CastMenuFollow::landscape);
  t.field("potrait", &CastMenuFollow::potrait);
  t.field("landscape_nodes", &CastMenuFollow::landscape_nodes);
  t.field("potrait_nodes", &CastMenuFollow::potrait_nodes);
});
}  // namespace
