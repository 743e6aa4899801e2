#pragma once
// Whether the runner can write where it is told to, asked before the first frame so that a run
// is refused at once rather than after minutes of frames.

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The system's reason why no file can be made in `folder`, or nullopt when one can. A file is
// made and removed again: permissions, a read-only file system and the overrides of root answer
// as they will for the real write, which asking for the permission bits would not tell.
std::optional<std::string> cannot_write_in(const std::filesystem::path& folder);

// What is wrong with `folder` (the working directory when empty) as the folder of an output
// file, naming it: it does not exist, is not a folder, or cannot be written. nullopt when it is
// fine.
std::optional<std::string> output_folder_problem(const std::filesystem::path& folder);

}  // namespace platform
