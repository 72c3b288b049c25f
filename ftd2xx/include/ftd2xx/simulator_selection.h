/*
 * Our D2XX stand-in's own call beside FTDI's: names the simulated module
 * that every later FT_ListDevices and FT_Open of this process reaches, in
 * place of whatever the environment variable ZYN_SIMULATOR says or the
 * USB devices. A program that never calls it behaves as before.
 *
 * ZYN_SelectSimulator(value) takes a value of the form ZYN_SIMULATOR takes
 * (a socket path, not on Windows, or tcp:127.0.0.1:PORT:SECRET) and returns
 * FT_OK, or FT_INVALID_PARAMETER for a value that names no simulated module
 * (nothing changes then). A null or empty value ends the selection.
 *
 * FTDI's libraries have no such call: finding it by name tells the stand-in
 * from them. The test kit does so, from the library the driver is bound to.
 */
#ifndef FTD2XX_SIMULATOR_SELECTION_H
#define FTD2XX_SIMULATOR_SELECTION_H

#include "d2xx/d2xx.h"

#ifdef __cplusplus
extern "C" {
#endif

#define ZYN_SELECT_SIMULATOR_NAME "ZYN_SelectSimulator"

/* NOLINTNEXTLINE(modernize-use-using): C includes this header too */
typedef FT_STATUS(D2XX_CALL* ZYN_SelectSimulatorFunction)(const char* value);
D2XX_API FT_STATUS D2XX_CALL ZYN_SelectSimulator(const char* value);

#ifdef __cplusplus
}
#endif

#endif
