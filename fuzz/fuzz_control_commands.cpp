// Feeds lines of arbitrary bytes to zynsim's control commands, as a control
// client may send them. Every line, whatever its bytes, must get exactly one
// answer line that is a JSON object with a boolean "ok".
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "zynsim/control/control_commands.h"
#include "zynsim/control/link_controls.h"
#include "zynsim/model/module_model.h"

namespace {

std::uint64_t frozenClock() {
    return 0;
}

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// The link faults as plain state: no server behind them.
class DetachedLink final : public zynsim::LinkControls {
public:
    void refuseConnections(bool on) override { refusing_ = on; }
    bool refusingConnections() const override { return refusing_; }
    bool dropConnection() override { return false; }
    void dropAfterRequests(std::uint64_t) override {}
    bool clientConnected() const override { return false; }
    void clearLinkFaults() override { refusing_ = false; }

private:
    bool refusing_ = false;
};

void checkAnswer(const std::string& answer) {
    require(!answer.empty() && answer.back() == '\n');
    require(answer.find('\n') == answer.size() - 1);
    const nlohmann::json parsed = nlohmann::json::parse(answer, nullptr, false);
    require(parsed.is_object());
    require(parsed.contains("ok") && parsed["ok"].is_boolean());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zynsim::ModuleModel model(frozenClock);
    DetachedLink link;
    zynsim::ControlCommands commands(model, link);
    // The server splits its input at line ends, so no line holds one.
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start <= input.size()) {
        const std::size_t end = std::min(input.find('\n', start), input.size());
        checkAnswer(commands.answer(input.substr(start, end - start)));
        start = end + 1;
    }
    return 0;
}
