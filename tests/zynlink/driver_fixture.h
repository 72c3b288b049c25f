// Every driver test starts from a freshly loaded library: no link, no
// status, and one device attached to the recording D2XX double.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/d2xx/d2xx_double.h"
#include "zynlink/link_state.h"
#include "zynlink/wire_codec.h"
#include "zynlink/zynlink.h"

namespace zynlink_test {

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        d2xx_double::reset();
        zynlink::linkState = zynlink::LinkState{};
        zynlink::codecState = zynlink::CodecState{};
    }

    // An open link, with the calls that opened it forgotten.
    void connect() {
        ASSERT_EQ(zynConnect(), ZYN_OK);
        d2xx_double::clearCalls();
    }
};

}  // namespace zynlink_test
