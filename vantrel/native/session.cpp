// The link operations every session is made of (module_session.h holds the
// session itself), and the connect of nConnectToHW. The link lines show the
// driver status as "%u" does.
#include <cstdint>
#include <string_view>

#include "vantrel/log/log_text.h"
#include "vantrel/log/log_texts.h"
#include "vantrel/log/log_writer.h"
#include "vantrel/native/module_controller.h"
#include "zynlink/zynlink.h"

namespace vantrel {

namespace {

constexpr std::string_view kLinkLogOrigin = "zynWrite";

void logLinkStatus(std::string_view text, std::int32_t status) {
    const LogText line = LogText() << text << static_cast<std::uint32_t>(status);
    logMessage(kLinkLogOrigin, line.view(), LogKind::plain);
}

}  // namespace

std::int32_t ModuleController::initializeInterface() {
    // int16_t and uint16_t may alias each other; the driver only zeroes the words.
    return zynInitializeInterface(reinterpret_cast<std::uint16_t*>(interfaceWords.data()));
}

std::int32_t ModuleController::openLink() {
    const std::int32_t status = zynConnect();
    logLinkStatus(kConnectText, status);
    return status;
}

std::int32_t ModuleController::closeLink() {
    const std::int32_t status = zynDisconnect();
    logLinkStatus(kDisconnectText, status);
    return status;
}

// Leaves the link open on success: the Java side connects once and the next
// command's session opens it again.
bool ModuleController::connectToHardware() {
    if (initializeInterface() != ZYN_OK) {
        return false;
    }
    return openLink() == ZYN_OK;
}

}  // namespace vantrel
