/*
 * Zynlink: the driver of the ZYN trigger module.
 *
 * Every function returns ZYN_OK (0) on success or ZYN_FAILED (2) on failure,
 * never anything else. The transfer functions add a detail code, meaningful
 * only when the result is ZYN_FAILED:
 *   0 address window refused        4 read of the reply failed
 *   1 field too large, nothing sent 5 reply shorter than expected
 *   2 write of the request failed   6 reply byte with a wrong sequence tag
 *   3 request written only in part 7 echo of the request did not match
 * Pointers point to caller-owned memory; none is kept after a call returns.
 * A null pointer where memory is expected gives ZYN_FAILED and writes nothing.
 * The link and its buffer are process-wide: calls from several threads are
 * serialised, each waiting until the one before has returned.
 */
#ifndef ZYNLINK_ZYNLINK_H
#define ZYNLINK_ZYNLINK_H

#include <stdint.h>

/* Plain C names with the C calling convention on every platform, also on
 * 32-bit Windows, so that the exports carry no decoration. */
#if defined(ZYNLINK_BUILDING_LIBRARY) && defined(_WIN32)
#define ZYNLINK_API __declspec(dllexport)
#elif defined(ZYNLINK_BUILDING_LIBRARY)
#define ZYNLINK_API __attribute__((visibility("default")))
#else
#define ZYNLINK_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum { ZYN_OK = 0, ZYN_FAILED = 2 };

/* Sets words[0..7] to 0. ZYN_OK; ZYN_FAILED only for a null pointer. */
ZYNLINK_API int32_t zynInitializeInterface(uint16_t* words);

/* version[0] = major (1), version[1] = minor (0). ZYN_OK; ZYN_FAILED only
 * for a null pointer. */
ZYNLINK_API int32_t zynGetDllVersion(uint16_t* version);

/* Opens the USB link to the module: list, open, timeouts 300/300 ms, purge.
 * A link that is still open is closed first. A failure after the open leaves
 * the device open; zynDisconnect closes it. */
ZYNLINK_API int32_t zynConnect(void);

/* Closes the USB link; ZYN_FAILED without any USB call when none is open. */
ZYNLINK_API int32_t zynDisconnect(void);

/* Writes a field from a mode-data block: address (words 0-1), bit count
 * (words 2-3), data words from word 4. *detail on failure. */
ZYNLINK_API int32_t zynWriteModeData(const uint16_t* block, uint16_t* detail);

/* Writes the low bitCount (0..32) bits of value at a module bit address. */
ZYNLINK_API int32_t zynWriteModeDataAlt(uint32_t address, uint32_t bitCount, uint32_t value,
                                        uint32_t* detail);

/* Reads a field: request = address, bit count, snapshot flag (two words each);
 * reply = echo (words 0-5) and realigned data words from word 6. On failure
 * reply[0] holds the detail code. */
ZYNLINK_API int32_t zynReadModeData(const uint16_t* request, uint16_t* reply);

/* Reads bitCount (0..32) bits at a module bit address, snapshot flag 1.
 * *detail is written in any case, *value on success. */
ZYNLINK_API int32_t zynReadModeDataAlt(uint32_t address, uint32_t bitCount, uint32_t* detail,
                                       uint32_t* value);

/* As zynReadModeDataAlt, with snapshot flag 0. */
ZYNLINK_API int32_t zynReadModeDataAltNoSnapshot(uint32_t address, uint32_t bitCount,
                                                 uint32_t* detail, uint32_t* value);

/* Sets up the CAN bit clocking for a requested bit rate; the outputs receive
 * the rate set up and the time quanta per bit, on success only. A nonzero
 * bypass returns ZYN_OK at once and touches nothing. */
ZYNLINK_API int32_t zynConfigureBusClocking(int32_t bypass, uint32_t requestedBitRate,
                                            uint32_t* actualBitRate, uint32_t* quantaPerBit);

/* Not supported by this module generation: always ZYN_FAILED. */
ZYNLINK_API int32_t zynCalibrateDacs(void);
ZYNLINK_API int32_t zynUpdateFpgaFirmware(void);

#ifdef __cplusplus
}
#endif

#endif
