/*
 * Supplies the non-inline parts of JsonReader: its error place, an object check that tests the
 * type before the keys, and refusals for node and template references, which need a scene loader.
 */
#include "platform/files/json_reader.h"

#include "platform/files/json_file.h"

namespace platform {

std::string JsonReader::place() const { return source_ + ": at " + json_pointer(path_); }

Node& JsonReader::resolve_node(const std::string& path) { fail("'" + path + "': this file cannot name nodes"); }

Template JsonReader::resolve_template(const Json&) { fail("this file cannot name templates"); }

void JsonReader::object(const Json& value, std::initializer_list<std::string_view> allowed) {
  if (!value.is_object()) expected(*this, "an object", value);
  allow_keys(*this, value, allowed);
}

}  // namespace platform
