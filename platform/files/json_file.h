#pragma once
// Reading the project's JSON files, with errors that name the file and the place in it.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/files/input_file.h"

namespace platform {

using Json = nlohmann::json;

// Arrays and objects nest at most this deep in every file the app reads: deeper documents are
// refused before anything walks them.
inline constexpr std::size_t max_json_depth = 1000;

// Parses a JSON file. FileError when it is missing, unreadable or not JSON, when a number is
// beyond a double's range or when it nests deeper than max_json_depth (each with line and
// column).
Json read_json_file(const std::filesystem::path& file);
// Parses JSON text; `source` names it in errors.
Json parse_json(const std::string& text, const std::string& source);

// A JSON pointer ("/nodes/0/name") from its parts.
std::string json_pointer(const std::vector<std::string>& parts);

}  // namespace platform
