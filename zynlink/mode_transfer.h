// Moving one bit field to or from the module: the request built in
// transferBuffer, one D2XX write, and for a read one D2XX read of the reply.
#pragma once

#include <cstdint>

#include "zynlink/transfer_detail.h"
#include "zynlink/wire_codec.h"

namespace zynlink {

// Data words a field of bitCount bits fills, the last one partly.
constexpr std::uint32_t fieldWords(std::uint32_t bitCount) noexcept {
    return bitCount / wire::kBitsPerWord + (bitCount % wire::kBitsPerWord != 0 ? 1 : 0);
}

// Sends the write command. dataWords holds fieldWords(bitCount) words, bit 0
// of the first being the bit at address; it is read only once bitCount and
// the address window have been accepted.
TransferFailure writeField(std::uint32_t address, std::uint32_t bitCount, const std::uint16_t* dataWords);

// Sends the read command and decodes the reply into reply, which has room
// for 6 + fieldWords(bitCount) words (a bitCount of 0 reads 1 bit). On
// failure the caller stores the detail code in reply word 0.
TransferFailure readField(std::uint32_t address, std::uint32_t bitCount, std::uint32_t snapshotFlag,
                          std::uint16_t* reply);

}  // namespace zynlink
