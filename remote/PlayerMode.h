#pragma once
// The role of a join: the broadcaster shares its AR view, the audience watches it and draws.

#include <cstdint>
#include <string_view>

enum class PlayerMode : std::int32_t { BroadCaster = 0, Audience = 1 };

// "BroadCaster", "Audience".
std::string_view player_mode_name(PlayerMode mode);
