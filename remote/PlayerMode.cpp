/*
 * Maps a role to its name; any value but BroadCaster gives "Audience".
 */
#include "remote/PlayerMode.h"

std::string_view player_mode_name(PlayerMode mode) {
  return mode == PlayerMode::BroadCaster ? "BroadCaster" : "Audience";
}
