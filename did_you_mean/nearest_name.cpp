#include "did_you_mean/nearest_name.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace did_you_mean {

namespace {

// Edit distance in which swapping two neighbours is one slip, like a
// missing, an extra or a wrong letter (optimal string alignment).
std::size_t editDistance(std::string_view from, std::string_view to) {
    const std::size_t columns = to.size() + 1;
    std::vector<std::size_t> previous(columns), row(columns), current(columns);
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 1; i <= from.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= to.size(); ++j) {
            const std::size_t cost = from[i - 1] == to[j - 1] ? 0 : 1;
            current[j] = std::min({row[j] + 1, current[j - 1] + 1, row[j - 1] + cost});
            if (i > 1 && j > 1 && from[i - 1] == to[j - 2] && from[i - 2] == to[j - 1]) {
                current[j] = std::min(current[j], previous[j - 2] + 1);
            }
        }
        previous.swap(row);
        row.swap(current);
    }
    return row[to.size()];
}

}  // namespace

std::optional<std::string> nearestName(std::string_view typed, std::span<const std::string> known) {
    std::optional<std::string> best;
    std::size_t bestDistance = std::max<std::size_t>(1, typed.size() / 3) + 1;
    for (const std::string& name : known) {
        const std::size_t distance = editDistance(typed, name);
        if (distance < bestDistance) {
            best = name;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace did_you_mean
