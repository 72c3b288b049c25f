// "Did you mean" for a command line parsed by CLI11: the names it knows,
// taken from the parser itself, and one hint for each argument it could not
// place that is close to one of them.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
}

namespace did_you_mean {

// Every name the command line knows: its options' long names (with "--"),
// its commands, and their options.
std::vector<std::string> knownNames(const CLI::App& app);

// The arguments the parser could not place, those of every command included.
std::vector<std::string> unplacedArguments(const CLI::App& app);

// "PROGRAM: 'typed': did you mean 'name'?" on out for each unplaced argument
// close to a known name.
void writeHints(std::ostream& out, std::string_view program, const CLI::App& app);

}  // namespace did_you_mean
