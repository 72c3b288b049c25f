#include "did_you_mean/command_line_hints.h"

#include <CLI/CLI.hpp>

#include "did_you_mean/nearest_name.h"

namespace did_you_mean {

std::vector<std::string> knownNames(const CLI::App& app) {
    std::vector<std::string> names;
    const auto addOptions = [&names](const CLI::App& command) {
        for (const CLI::Option* option : command.get_options()) {
            for (const std::string& name : option->get_lnames()) {
                names.push_back("--" + name);
            }
        }
    };
    addOptions(app);
    for (const CLI::App* command : app.get_subcommands({})) {
        names.push_back(command->get_name());
        addOptions(*command);
    }
    return names;
}

std::vector<std::string> unplacedArguments(const CLI::App& app) {
    std::vector<std::string> unplaced = app.remaining();
    for (const CLI::App* command : app.get_subcommands({})) {
        const std::vector<std::string> more = command->remaining();
        unplaced.insert(unplaced.end(), more.begin(), more.end());
    }
    return unplaced;
}

void writeHints(std::ostream& out, std::string_view program, const CLI::App& app) {
    const std::vector<std::string> known = knownNames(app);
    for (const std::string& typed : unplacedArguments(app)) {
        const auto nearest = nearestName(typed, known);
        if (nearest && *nearest != typed) {
            out << program << ": '" << typed << "': did you mean '" << *nearest << "'?\n";
        }
    }
}

}  // namespace did_you_mean
