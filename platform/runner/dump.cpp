/*
 * Renders the running app's state as one JSON document and writes it, or a picture of the screen,
 * to a file. state_json gathers the document from small builders, one for each part (nodes,
 * preferences, AR, log and so on), that read the app and return a Doc. write_state passes that Doc
 * through print, which lays it out and replaces bytes that are not UTF-8, so strings may stay raw
 * until then. The log lines come from the caller; RecentLog keeps a bounded run of the latest
 * ones.
 */
#include "platform/runner/dump.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/app.h"
#include "platform/ar/ar_session.h"
#include "platform/ar/device.h"
#include "platform/core/failure.h"
#include "platform/core/behaviour.h"
#include "platform/files/field_writer.h"
#include "platform/files/image_file.h"
#include "platform/files/registry.h"
#include "platform/render/render_backend.h"
#include "platform/runner/script.h"
#include "platform/services/url_opener.h"
#include "platform/core/scene.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/selectable.h"

namespace platform {

// Appends first and then drops from the front, so the oldest lines go: with keep_ at 2, a third
// line pushes out the first. With keep_ at 0 even the new line is dropped.
void RecentLog::write(const LogLine& line) {
  lines_.push_back(line);
  while (lines_.size() > keep_) lines_.pop_front();
}

namespace {

// A Doc holds floating-point values as doubles, so a float stored directly would show its widened
// digits: 0.1f would print as 0.10000000149011612.
Doc number(float v) { return shortest_decimal(v); }

Doc numbers(Vec3 v) { return Doc::array({number(v.x), number(v.y), number(v.z)}); }
Doc numbers(Rect r) { return Doc::array({number(r.x), number(r.y), number(r.width), number(r.height)}); }

// Serialising is the test itself: dump() in its default strict mode throws type_error on a string
// that is not UTF-8. The text it produces is thrown away.
bool valid_utf8(const std::string& bytes) {
  try {
    (void)Doc(bytes).dump();
    return true;
  } catch (const Doc::type_error&) {
    return false;
  }
}

// Pretty-printed, but with arrays of plain values (vectors, rectangles, option lists) on one
// line, so that a dump of a few hundred nodes stays readable.
void print(std::string& out, const Doc& j, int depth) {
  // Compact output on one line. The replace handler matters because the strict default would throw
  // on a bad byte and lose the whole dump.
  const auto flat = [](const Doc& v) { return v.dump(-1, ' ', false, Doc::error_handler_t::replace); };
  // This indent is for the children, one level deeper than the closing bracket: at depth 0
  // children get two spaces and the bracket none. An empty object skips the branch below and is
  // printed flat as {}.
  const std::string indent(static_cast<std::size_t>(depth + 1) * 2, ' ');
  if (j.is_object() && !j.empty()) {
    out += "{\n";
    for (auto it = j.begin(); it != j.end(); ++it) {
      // Wrapping the key in a Doc gets it quoted and escaped like any other string.
      out += indent + flat(Doc(it.key())) + ": ";
      print(out, it.value(), depth + 1);
      out += std::next(it) == j.end() ? "\n" : ",\n";
    }
    out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + "}";
    return;
  }
  // One object or array among the elements is enough to put each element on its own line. An empty
  // array has none, so it comes out as [].
  const bool nested = j.is_array() && std::any_of(j.begin(), j.end(), [](const Doc& v) { return v.is_structured(); });
  if (!j.is_array()) {
    out += flat(j);
    return;
  }
  if (!nested) {
    out += "[";
    for (std::size_t i = 0; i < j.size(); ++i) out += (i ? ", " : "") + flat(j[i]);
    out += "]";
    return;
  }
  out += "[\n";
  for (std::size_t i = 0; i < j.size(); ++i) {
    out += indent;
    print(out, j[i], depth + 1);
    out += i + 1 == j.size() ? "\n" : ",\n";
  }
  out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + "]";
}

std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  // The bytes must be unsigned: where char is signed, a byte such as 0xC3 would be negative and
  // index outside digits. Here it gives "c3".
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Keys and values of the store are arbitrary bytes. The file replaces bytes that are not UTF-8
// (U+FFFD), which loses them, so such a string comes with its bytes in hex as well.
void put_bytes(Doc& out, const char* key, const std::string& bytes) {
  // The raw bytes stay in the Doc, so calling plain dump() on the result can throw; print does the
  // replacing.
  out[key] = bytes;
  if (!valid_utf8(bytes)) out[std::string(key) + "_hex"] = hex(bytes);
}

// Describes a component as a widget, or returns null if it is none, which node_json uses to leave
// it out.
Doc widget(const Component& c) {
  Doc w = {{"type", c.type_name()}};
  // Kept apart from the chain below, so that a Selectable of a listed kind gets both this flag and
  // its own values. One of no listed kind still yields its type and this flag.
  if (const auto* s = dynamic_cast<const Selectable*>(&c)) w["interactable"] = s->interactable();
  if (const auto* t = dynamic_cast<const Text*>(&c)) {
    w["text"] = t->text();
  } else if (const auto* f = dynamic_cast<const InputField*>(&c)) {
    w["text"] = f->text();
    w["focused"] = f->focused();
  } else if (const auto* t = dynamic_cast<const Toggle*>(&c)) {
    w["is_on"] = t->is_on();
  } else if (const auto* d = dynamic_cast<const Dropdown*>(&c)) {
    w["value"] = d->value();
    w["options"] = d->options();
    w["expanded"] = d->expanded();
  } else if (const auto* s = dynamic_cast<const Slider*>(&c)) {
    w["value"] = number(s->value());
    w["min"] = number(s->min_value());
    w["max"] = number(s->max_value());
  } else if (!dynamic_cast<const Selectable*>(&c)) {
    return nullptr;
  }
  return w;
}

// Base types' fields first, as a scene file would list them from the general to the particular.
void add_fields(const TypeInfo& type, const Component& c, Doc& out) {
  // Since the base is written first, a derived field of the same name replaces the base's value.
  if (const TypeInfo* base = type.base_info()) add_fields(*base, c, out);
  for (const auto& field : type.fields) {
    if (!field.write) continue;
    Json value;
    field.write(c, value);
    out[field.name] = Doc(value);
  }
}

Doc behaviour_json(const Behaviour& b) {
  Doc fields = Doc::object();
  // Without type info the fields stay an empty object rather than null.
  if (const TypeInfo* type = b.type_info()) add_fields(*type, b, fields);
  return {{"type", b.type_name()}, {"enabled", b.enabled()}, {"fields", std::move(fields)}};
}

Doc node_json(const Node& n, bool kept) {
  Doc components = Doc::array(), widgets = Doc::array(), behaviours = Doc::array();
  // One pass fills three lists, and a component can appear in more than one: its type name always
  // goes into components, its details into widgets or behaviours only if it qualifies.
  for (const auto& c : n.components()) {
    components.push_back(c->type_name());
    if (Doc w = widget(*c); !w.is_null()) widgets.push_back(std::move(w));
    if (const auto* b = dynamic_cast<const Behaviour*>(c.get())) behaviours.push_back(behaviour_json(*b));
  }
  return {{"path", n.path()},
          {"name", n.name()},
          {"kept", kept},
          {"tag", n.tag()},
          {"layer", n.layer()},
          {"active_self", n.active_self()},
          {"active_in_hierarchy", n.active_in_hierarchy()},
          {"position", numbers(n.transform().position())},
          {"rotation", numbers(euler_from_rotation(n.transform().rotation()))},
          {"scale", numbers(n.transform().local_scale())},
          {"components", std::move(components)},
          {"widgets", std::move(widgets)},
          {"behaviours", std::move(behaviours)}};
}

// Parents come before their children in one flat list, so the tree shows only through each node's
// path.
void add_nodes(const Node& n, bool kept, Doc& out) {
  out.push_back(node_json(n, kept));
  for (const auto& child : n.children()) add_nodes(*child, kept, out);
}

Doc nodes_json(App& app) {
  Doc out = Doc::array();
  for (const auto& root : app.scenes().current().roots()) add_nodes(*root, false, out);
  for (const auto& root : app.scenes().persistent().roots()) add_nodes(*root, true, out);
  return out;
}

Doc screen_json(const Screen& s) {
  const Insets i = s.safe_area_insets();
  return {{"width", s.width()},
          {"height", s.height()},
          {"orientation", static_cast<int>(s.orientation())},
          {"orientation_name", orientation_name(s.orientation())},
          {"held", orientation_name(s.held())},
          {"orientation_locked", s.orientation_locked()},
          {"orientation_held", s.orientation_held()},
          {"safe_area", numbers(s.safe_area())},
          {"safe_area_insets",
           {{"top", number(i.top)}, {"bottom", number(i.bottom)}, {"left", number(i.left)}, {"right", number(i.right)}}}};
}

Doc device_json(const DevicePose& pose) {
  return {{"position", numbers(pose.position)}, {"yaw", number(pose.yaw)}, {"pitch", number(pose.pitch)}};
}

Doc ar_json(const ArSession& ar) {
  Doc planes = Doc::array(), anchors = Doc::array();
  for (const ArPlane& p : ar.planes())
    planes.push_back({{"id", p.id},
                      {"kind", plane_kind_name(p.kind)},
                      {"surface", p.surface},
                      {"centre", numbers(p.pose.position)},
                      {"extent", Doc::array({number(p.extent.x), number(p.extent.y)})}});
  for (const ArAnchorData& a : ar.anchors())
    anchors.push_back(
        {{"id", a.id}, {"position", numbers(a.pose.position)}, {"rotation", numbers(euler_from_rotation(a.pose.rotation))}});
  return {{"tracking", tracking_state_name(ar.tracking())}, {"planes", std::move(planes)}, {"anchors", std::move(anchors)}};
}

Doc prefs_json(const PreferenceStore& prefs) {
  Doc out = Doc::array();
  for (const auto& [key, v] : prefs.values()) {
    Doc entry;
    put_bytes(entry, "key", key);
    // The string branch below takes whatever is neither int nor float; std::get would throw if the
    // variant held something else.
    if (const int* i = std::get_if<int>(&v)) {
      entry["type"] = "int";
      entry["value"] = *i;
    } else if (const float* f = std::get_if<float>(&v)) {
      entry["type"] = "float";
      entry["value"] = number(*f);
    } else {
      entry["type"] = "string";
      put_bytes(entry, "value", std::get<std::string>(v));
    }
    out.push_back(std::move(entry));
  }
  return out;
}

Doc requests_json(const FrameRequests& r) {
  // Both start as null, so the keys are present even in a frame that requested nothing.
  Doc scene = nullptr, orientation = nullptr;
  if (r.scene)
    scene = {{"kind", r.scene->kind == SceneRequest::Kind::load ? "load" : "open"},
             {"name", r.scene->scene},
             {"build_index", r.scene->build_index}};
  if (r.orientation)
    orientation = {{"orientation", static_cast<int>(*r.orientation)}, {"orientation_name", orientation_name(*r.orientation)}};
  return {{"frame", r.frame}, {"scene", std::move(scene)}, {"orientation", std::move(orientation)}};
}

Doc log_json(const std::vector<LogLine>& lines) {
  Doc out = Doc::array();
  for (const auto& l : lines)
    out.push_back({{"frame", l.frame}, {"time", l.time}, {"level", level_name(l.level)}, {"text", l.text}});
  return out;
}

}  // namespace

// Reads the app afresh on each call. Strings may still hold bytes that are not UTF-8, so print the
// result with a replacing handler.
Doc state_json(App& app, const std::vector<LogLine>& log) {
  const Scene& scene = app.scenes().current();
  return {{"scene", {{"name", scene.name()}, {"build_index", scene.build_index()}}},
          {"frame", app.clock().frame()},
          {"time", app.clock().time()},
          {"screen", screen_json(app.screen())},
          {"device", device_json(app.device().pose())},
          {"requests", requests_json(app.last_frame_requests())},
          {"ar", ar_json(app.ar())},
          {"nodes", nodes_json(app)},
          {"prefs", prefs_json(app.prefs())},
          {"opened_urls", UrlOpener::of(app).opened()},
          {"log", log_json(log)}};
}

void write_state(App& app, const std::vector<LogLine>& log, const std::filesystem::path& file) {
  std::string text;
  // The whole text is built before the file is opened, because opening truncates it: an exception
  // while gathering state leaves an earlier dump intact.
  print(text, state_json(app, log), 0);
  text += "\n";
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) throw FileError(file.string() + ": cannot write the state dump: " + std::strerror(errno));
  out << text;
  // Pushes buffered text out now, so that a failure such as a full disk shows in the check below;
  // the destructor would swallow it.
  out.flush();
  if (!out) throw FileError(file.string() + ": cannot write the state dump");
}

void write_screenshot(App& app, const std::filesystem::path& file) {
  Texture picture;
  // The picture is read before the file is written, so an exception here leaves the file
  // untouched.
  app.renderer().read_screen(app, picture);
  write_png(file, picture);
}

}  // namespace platform
