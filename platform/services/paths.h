#pragma once
// The user's folders, as the XDG base-directory rules name them.

#include <filesystem>

namespace platform {

// $XDG_DATA_HOME/rescue-ar, else ~/.local/share/rescue-ar.
std::filesystem::path user_data_dir();
// $XDG_CONFIG_HOME/rescue-ar, else ~/.config/rescue-ar.
std::filesystem::path user_config_dir();

}  // namespace platform
