#pragma once
// The user's folders, as the XDG base-directory rules name them. A variable that is empty or
// not an absolute path counts as not set, as the rules say; HOME too.

#include <filesystem>
#include <optional>

namespace platform {

// $HOME; none when it is not set.
std::optional<std::filesystem::path> user_home();
// $XDG_DATA_HOME/rescue-ar, else $HOME/.local/share/rescue-ar; none when neither is set.
std::optional<std::filesystem::path> user_data_dir();
// The user's data folder; Failure saying how to name one when neither variable is set (a folder
// under wherever the app was started would scatter the progress over the disk).
std::filesystem::path required_user_data_dir();
// $XDG_CONFIG_HOME/rescue-ar, else $HOME/.config/rescue-ar; none when neither is set.
std::optional<std::filesystem::path> user_config_dir();

}  // namespace platform
