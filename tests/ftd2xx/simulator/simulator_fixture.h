// Points the D2XX calls at a test socket server through ZYN_SIMULATOR and
// opens the one simulated device.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "d2xx/d2xx.h"
#include "ftd2xx/transport_selection.h"
#include "tests/ftd2xx/simulator/test_socket_server.h"

namespace ftd2xx_test {

class Ftd2xxSimulator : public ::testing::Test {
protected:
    void SetUp() override { ::setenv(ftd2xx::kSimulatorVariable, server.socketPath().c_str(), 1); }
    void TearDown() override {
        if (handle != nullptr) {
            FT_Close(handle);
        }
        ::unsetenv(ftd2xx::kSimulatorVariable);
    }

    // Opens device 0 and takes the module's end of the connection.
    void openDevice() {
        ASSERT_EQ(FT_Open(0, &handle), FT_OK);
        module = server.acceptClient();
        ASSERT_TRUE(module.valid());
    }

    TestSocketServer server;
    FT_HANDLE handle{nullptr};
    ftd2xx::FileDescriptor module;
};

}  // namespace ftd2xx_test
