// A regular-expression matcher that means the same on every platform:
// GoogleTest's own MatchesRegex uses POSIX regular expressions on Linux but a
// small syntax of its own on Windows, without classes or counts.
#pragma once

#include <gmock/gmock.h>

#include <regex>
#include <string>

namespace test_support {

// The whole of the argument matches pattern (ECMAScript syntax).
MATCHER_P(FullyMatches, pattern, "matches the regular expression " + std::string{pattern}) {
    return std::regex_match(std::string{arg}, std::regex{std::string{pattern}});
}

}  // namespace test_support
