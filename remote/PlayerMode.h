#pragma once
// The role of a join: the broadcaster shares its AR view, the audience watches it and draws.
//
// Each client says its role at its join, in the join's info ("role=broadcaster",
// "role=audience"), which the RTC service carries to the others with its arrival: an audience
// phone shows the broadcaster's picture only, never another audience's camera.

#include <cstdint>
#include <optional>
#include <string_view>

enum class PlayerMode : std::int32_t { BroadCaster = 0, Audience = 1 };

// "BroadCaster", "Audience".
std::string_view player_mode_name(PlayerMode mode);

// The join's info of a client of `mode`.
std::string_view cast_join_info(PlayerMode mode);
// The role a member's join info names; nullopt for any other info (a member that said nothing).
std::optional<PlayerMode> cast_role_of(std::string_view info);
