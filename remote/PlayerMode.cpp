/*
 * Turns a role into its name or its join info and reads the role back by comparing the whole text,
 * so another case or an extra character gives no role.
 */
#include "remote/PlayerMode.h"

std::string_view player_mode_name(PlayerMode mode) {
  return mode == PlayerMode::BroadCaster ? "BroadCaster" : "Audience";
}

std::string_view cast_join_info(PlayerMode mode) {
  return mode == PlayerMode::BroadCaster ? "role=broadcaster" : "role=audience";
}

std::optional<PlayerMode> cast_role_of(std::string_view info) {
  if (info == cast_join_info(PlayerMode::BroadCaster)) return PlayerMode::BroadCaster;
  if (info == cast_join_info(PlayerMode::Audience)) return PlayerMode::Audience;
  return std::nullopt;
}
