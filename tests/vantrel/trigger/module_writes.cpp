#include "tests/vantrel/trigger/module_writes.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

#include "module_map/instances.h"
#include "tests/support/d2xx/d2xx_double.h"
#include "tests/support/module/wire_bytes.h"
#include "vantrel/registers/register_map.h"

namespace trigger_test {
namespace {

constexpr std::uint32_t kWriteCommand = 1;
constexpr std::uint32_t kOneWordFieldBits = 16;

const vantrel::RegisterMap& registerMap() {
    static const vantrel::RegisterMap map;
    return map;
}

std::uint32_t travelling(std::uint32_t value, std::uint32_t bitCount) {
    if (bitCount == 0) {
        return 0;
    }
    return bitCount <= kOneWordFieldBits ? (value & 0xFFFFu) : value;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const FieldWrite& write) {
    return out << "{0x" << std::hex << write.address << std::dec << ", " << write.bitCount << " bits, " << write.value
               << "}";
}

std::vector<FieldWrite> recordedFieldWrites() {
    std::vector<FieldWrite> writes;
    for (const d2xx_double::Call& call : d2xx_double::callsOf(d2xx_double::Function::write)) {
        const std::optional<wire_test::Request> request = wire_test::decodeRequest(call.bytes);
        if (request && request->command == kWriteCommand) {
            writes.push_back({request->address, request->count, request->value()});
        }
    }
    return writes;
}

FieldWrite expectedWrite(std::string_view name, std::int32_t instance, std::int32_t value) {
    std::int32_t width = 0;
    const std::int32_t address = registerMap().lookup(name, instance, width);
    if (address < 0) {
        throw std::invalid_argument("no register " + std::string(name));
    }
    const auto bits = static_cast<std::uint32_t>(width);
    return {static_cast<std::uint32_t>(address), bits, travelling(static_cast<std::uint32_t>(value), bits)};
}

std::vector<FieldWrite> one(std::string_view name, std::int32_t instance, std::int32_t value) {
    return {expectedWrite(name, instance, value)};
}

std::vector<FieldWrite> expectedWideWrite(std::string_view name, std::int32_t instance, std::int32_t high,
                                          std::int32_t low) {
    FieldWrite lower = expectedWrite(name, instance, low);
    lower.bitCount /= 2;
    lower.value = static_cast<std::uint32_t>(low);
    FieldWrite upper{lower.address + 32, lower.bitCount, static_cast<std::uint32_t>(high)};
    return {lower, upper};
}

std::vector<FieldWrite> writesTo(const std::vector<FieldWrite>& list, std::string_view name) {
    std::vector<FieldWrite> selected;
    std::ranges::copy_if(list, std::back_inserter(selected),
                         [name](const FieldWrite& write) { return instanceOf(write.address, name) >= 0; });
    return selected;
}

std::vector<FieldWrite> writesAfter(const std::vector<FieldWrite>& list, const std::vector<FieldWrite>& block) {
    const auto found = std::search(list.begin(), list.end(), block.begin(), block.end());
    if (found == list.end()) {
        return {};
    }
    return {found + static_cast<std::ptrdiff_t>(block.size()), list.end()};
}

std::vector<FieldWrite> concat(std::initializer_list<std::vector<FieldWrite>> parts) {
    std::vector<FieldWrite> all;
    for (const std::vector<FieldWrite>& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

std::int32_t instanceOf(std::uint32_t address, std::string_view name) {
    std::int32_t width = 0;
    const auto base = static_cast<std::uint32_t>(registerMap().lookup(name, 0, width));
    if (module_map::baseOf(address) != base) {
        return -1;
    }
    return static_cast<std::int32_t>(module_map::instanceOf(address));
}

}  // namespace trigger_test
