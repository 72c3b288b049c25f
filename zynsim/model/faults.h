// Faults the module can be told to make in its next read reply. Each armed
// fault is used up by the next reply, whether or not that reply is long
// enough for it to show.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace zynsim {

// The four echo fields of a read reply, numbered as the driver numbers them.
enum class EchoField : std::uint8_t { commandCode = 1, address = 2, countField = 3, snapshotFlag = 4 };

class Faults {
public:
    // Throws std::invalid_argument outside 1 to 4.
    static EchoField echoFieldFromNumber(std::int64_t number);

    void withholdNextReply() { withhold_ = true; }
    // Throws std::invalid_argument for 0 bytes.
    void shortenNextReply(std::uint32_t bytes);
    void corruptTagOfNextReply(std::uint32_t byteIndex) { wrongTagAt_ = byteIndex; }
    void corruptEchoOfNextReply(EchoField field) { wrongEcho_ = field; }

    bool armed() const;
    void clear() { *this = Faults{}; }

    // Applies the armed faults to a reply just built and disarms them.
    // Returns false when the reply is to be withheld altogether.
    bool applyTo(std::vector<std::uint8_t>& reply);

private:
    bool withhold_ = false;
    std::uint32_t shortenBy_ = 0;
    std::optional<std::uint32_t> wrongTagAt_;
    std::optional<EchoField> wrongEcho_;
};

}  // namespace zynsim
