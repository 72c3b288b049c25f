// How often a piece of markup or words occurs in a page or in what a
// program printed, counted without overlaps.
#pragma once

#include <cstddef>
#include <string>

namespace zynctl_test {

inline std::size_t count(const std::string& text, const std::string& part) {
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++found;
    }
    return found;
}

}  // namespace zynctl_test
