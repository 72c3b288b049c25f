// The demo's three programs, explained from a fresh simulated module and from
// their log, against the text and DOT kept in golden/, and the shape of the
// JSON that scripts read. When an output changes on purpose,
// ZYNCTL_UPDATE_GOLDEN=1 writes the new one for review.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "tests/support/files/file_contents.h"
#include "tests/tools/zynctl/module_stack.h"

namespace zynctl_test {
namespace {

constexpr jint kIdentifier = 0x123;

std::string golden(const std::string& name) {
    return test_support::fileContents(std::filesystem::path(ZYNCTL_GOLDEN_DIR) / name);
}

void expectGolden(const std::string& name, const std::string& output) {
    const char* update = std::getenv("ZYNCTL_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        std::ofstream(std::string(ZYNCTL_GOLDEN_DIR) + "/" + name, std::ios::binary) << output;
    }
    EXPECT_EQ(output, golden(name)) << name;
}

// Every member of a JSON value, one a line: its path and its type, the
// elements of an array under []. Wording and numbers may change; the
// members and their types are what a script of --format json relies on.
void addShape(const nlohmann::json& value, const std::string& path, std::set<std::string>& lines) {
    if (value.is_object()) {
        lines.insert((path.empty() ? "." : path) + " object");
        for (const auto& member : value.items()) {
            addShape(member.value(), path + "." + member.key(), lines);
        }
    } else if (value.is_array()) {
        lines.insert(path + " array");
        for (const nlohmann::json& element : value) {
            addShape(element, path + "[]", lines);
        }
    } else {
        lines.insert(path + " " + value.type_name());
    }
}

std::string shapeOf(const std::string& document) {
    std::set<std::string> lines;
    addShape(nlohmann::json::parse(document), "", lines);
    std::string shape;
    for (const std::string& line : lines) {
        shape += line + "\n";
    }
    return shape;
}

// The log's own path varies per run: the golden text names it LOG.
std::string withLogNamed(std::string text, const std::string& path) {
    for (std::size_t at = text.find(path); at != std::string::npos; at = text.find(path, at)) {
        text.replace(at, path.size(), "Vantrel.log");
    }
    return text;
}

class Golden : public testing::Test {
protected:
    Golden() { stack.reset(); }

    // The demo's Normal trigger: standard identifier 0x123, operator 1.
    bool programNormal() {
        CanCondition condition;
        condition.kind = 2;
        condition.idEnabled = true;
        condition.idValue1 = kIdentifier;
        return stack.normal(condition, bus);
    }

    void expectExplanations(const std::string& name) {
        const ProgramRun text = stack.zynctl({"explain"});
        ASSERT_EQ(text.exitCode, 0) << text.err;
        expectGolden(name + ".txt", text.out);
        const ProgramRun dot = stack.zynctl({"explain", "--format", "dot"});
        ASSERT_EQ(dot.exitCode, 0) << dot.err;
        expectGolden(name + ".dot", dot.out);
        const ProgramRun log = stack.zynctl({"explain", "--log", stack.logPath()});
        ASSERT_EQ(log.exitCode, 0) << log.err;
        expectGolden(name + "-log.txt", withLogNamed(log.out, stack.logPath()));
        const ProgramRun json = stack.zynctl({"explain", "--format", "json"});
        ASSERT_EQ(json.exitCode, 0) << json.err;
        const ProgramRun logJson = stack.zynctl({"explain", "--log", stack.logPath(), "--format", "json"});
        ASSERT_EQ(logJson.exitCode, 0) << logJson.err;
        expectGolden(name + "-json-shape.txt",
                     "from the module:\n" + shapeOf(json.out) + "from its log:\n" + shapeOf(logJson.out));
    }

    ModuleStack& stack = ModuleStack::instance();
    BusSettings bus;
};

TEST_F(Golden, NormalStandardIdentifier) {
    ASSERT_TRUE(programNormal());
    expectExplanations("normal");
}

TEST_F(Golden, AdvancedTwoStates) {
    std::array<AdvancedPhrase, 6> phrases;
    // State 0: identifier 0x123 goes to state 1 and starts timer 0.
    phrases[0].condition.kind = 2;
    phrases[0].condition.idEnabled = true;
    phrases[0].condition.idValue1 = kIdentifier;
    phrases[0].actions = {12, 1, 14};
    // State 1: timer 0 at its limit fires the trigger output and stops.
    phrases[2].condition.kind = 14;
    phrases[2].timer0 = 1000000;
    phrases[2].actions = {0, 14, 14};
    ASSERT_TRUE(stack.advanced(phrases, bus));
    expectExplanations("advanced");
}

TEST_F(Golden, LinIdentifierRange) {
    LinProgram program;
    program.type = 1;
    program.checksumControl = 1;
    program.idValue1 = 0x10;
    program.idValue2 = 0x20;
    program.idOperator = 7;
    program.timing = {1000, 19200, 13, 2, 40, 100};
    ASSERT_TRUE(stack.lin(program));
    expectExplanations("lin");
}

// What no program writes is named with register, instance and value.
TEST_F(Golden, ValuesNoProgramWrites) {
    ASSERT_TRUE(programNormal());
    stack.poke(0x800BB0, 5, 5);                   // TPCanOperator[0]
    stack.poke(0x800B88, 3, 7);                   // TPCanActionTimer0[0]: no action code gives 7
    stack.poke(0x800C64, 5, 9);                   // TPEvalCanFrameDataMR[0]: operand code 8, comparator 1
    stack.poke(0x800C39 | (3u << 17), 2, 1);      // TPEvalCanFramePassiveErrorStateMR[3], not watched
    stack.poke(0x8009A8 | (1u << 17), 32, 0xFF);  // TRMaskCanFrameDataMR[1] low half
    const ProgramRun text = stack.zynctl({"explain"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    expectGolden("unmapped.txt", text.out);
}

}  // namespace
}  // namespace zynctl_test
