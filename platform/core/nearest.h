#pragma once
// The known name nearest to a mistyped one, for messages that say "did you mean ...".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The name of `known` closest to `wanted` by edit distance, letters compared without case, or
// nothing when none is close: a name is close when at most a third of the longer one's letters
// (at least one, and fewer than the shorter one has) must change, or when one of the two, of three
// letters or more, holds the other ("carcrash" for "carcrash_single"). A tie goes to the name
// listed first.
std::optional<std::string> nearest_name(std::string_view wanted, const std::vector<std::string>& known);

}  // namespace platform
