// Feeds arbitrary bytes to the simulated module's request decoder. Beyond
// not crashing, the module must answer the same whether the stream arrives
// in one piece or in small pieces, and every reply it sends must be well
// formed: 32 + 4 × span bytes with every sequence tag right.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "zynsim/model/module_model.h"
#include "zynsim/model/wire_format.h"

namespace {

std::uint64_t frozenClock() {
    return 0;
}

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void checkReplies(const std::vector<std::uint8_t>& replies, const zynsim::ModuleModel& model) {
    std::size_t at = 0;
    for (const zynsim::Request& request : model.requests()) {
        if (request.command != zynsim::wire::Command::read) {
            continue;
        }
        const std::size_t length = zynsim::wire::kReplyHeaderLength +
                                   zynsim::wire::kBytesPerWord * (request.bitCount / zynsim::wire::kWordBits);
        require(at + length <= replies.size());
        for (std::size_t k = 0; k < length; ++k) {
            require((replies[at + k] & zynsim::wire::kTagMask) == zynsim::wire::tagForByte(k));
        }
        at += length;
    }
    require(at == replies.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t piece = data[0] % 16 + 1;
    const std::span<const std::uint8_t> stream(data + 1, size - 1);

    zynsim::ModuleModel whole(frozenClock);
    std::vector<std::uint8_t> wholeReplies;
    whole.receive(stream, wholeReplies);
    checkReplies(wholeReplies, whole);

    zynsim::ModuleModel pieces(frozenClock);
    std::vector<std::uint8_t> pieceReplies;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
        pieces.receive(stream.subspan(at, std::min(piece, stream.size() - at)), pieceReplies);
    }
    require(pieceReplies == wholeReplies);
    require(pieces.requests() == whole.requests());
    require(pieces.bytesSkipped() == whole.bytesSkipped());
    return 0;
}
