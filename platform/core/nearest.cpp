/*
 * Picks the known name that takes the fewest letter edits to reach from the wanted one. Both are
 * lower-cased first, and a name too many edits away stays in the running only if one string
 * contains the other. The winner is returned in its listed spelling.
 */
#include "platform/core/nearest.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace platform {

namespace {

std::string folded(std::string_view s) {
  std::string out(s);
  // tolower is undefined for a negative char, hence the unsigned cast.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::size_t edit_distance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  // One row of the table is enough: until it is overwritten, row[j] holds the value for one letter
  // less of a, and diagonal keeps its left neighbour from that same earlier row.
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::optional<std::string> nearest_name(std::string_view wanted, const std::vector<std::string>& known) {
  const std::string w = folded(wanted);
  if (w.empty()) return std::nullopt;
  std::optional<std::string> best;
  std::size_t best_cost = std::numeric_limits<std::size_t>::max();
  for (const auto& name : known) {
    const std::string n = folded(name);
    const std::size_t distance = edit_distance(w, n);
    const std::size_t shorter = std::min(w.size(), n.size());
    const bool contains = shorter >= 3 && (n.find(w) != std::string::npos || w.find(n) != std::string::npos);
    // A change of every letter of the shorter name is no spelling of it.
    const std::size_t allowed = std::min(std::max<std::size_t>(1, std::max(w.size(), n.size()) / 3), shorter - 1);
    // For carcrash and carcrash_single the distance is 7 where 5 is allowed, so containment alone
    // keeps the name, at cost 12.
    if (distance > allowed && !contains) continue;
    // A name that holds the other comes after every close spelling, nearest first among them.
    const std::size_t cost = distance <= allowed ? distance : allowed + distance;
    if (cost < best_cost) {
      best_cost = cost;
      best = name;
    }
  }
  return best;
}

}  // namespace platform
