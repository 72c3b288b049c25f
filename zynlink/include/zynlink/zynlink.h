/*
 * Zynlink: the driver of the ZYN trigger module.
 *
 * Every function returns ZYN_OK (0) on success or ZYN_FAILED (2) on failure,
 * never anything else. The transfer functions add a detail code, one of the
 * ZYN_DETAIL_ values below, meaningful only when the result is ZYN_FAILED.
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

/* Why a transfer failed: the detail code it reports with ZYN_FAILED. */
enum {
    ZYN_DETAIL_ADDRESS_WINDOW = 0,  /* the address window refuses the field */
    ZYN_DETAIL_FIELD_TOO_LARGE = 1, /* over 8192 bits (Alt: over 32); nothing sent */
    ZYN_DETAIL_WRITE_FAILED = 2,    /* the USB write of the request failed, or no link is open */
    ZYN_DETAIL_WRITE_SHORT = 3,     /* the USB write took only part of the request */
    ZYN_DETAIL_READ_FAILED = 4,     /* the USB read of the reply failed */
    ZYN_DETAIL_REPLY_SHORT = 5,     /* fewer reply bytes arrived than expected (or none in 300 ms) */
    ZYN_DETAIL_TAG_MISMATCH = 6,    /* a reply byte carried the wrong sequence tag */
    ZYN_DETAIL_ECHO_MISMATCH = 7    /* an echo field of the reply differs from the request */
};

/* The detail code in words, for messages: a static string, never null, also
 * for a code that is none of the above. Defined here rather than exported, so
 * that the library's interface stays the twelve functions. */
static inline const char* zynDetailText(uint32_t detail) {
    /* In the order of the codes: entry n is the text of code n. */
    static const char* const texts[] = {
        "address window refused",
        "field too large, nothing sent",
        "write of the request failed, or no link is open",
        "request written only in part",
        "read of the reply failed",
        "reply shorter than expected",
        "reply byte with a wrong sequence tag",
        "echo of the request did not match",
    };
    return detail < sizeof texts / sizeof texts[0] ? texts[detail] : "unknown detail code";
}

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
ZYNLINK_API int32_t zynWriteModeDataAlt(uint32_t address, uint32_t bitCount, uint32_t value, uint32_t* detail);

/* Reads a field: request = address, bit count, snapshot flag (two words each);
 * reply = echo (words 0-5) and realigned data words from word 6. On failure
 * reply[0] holds the detail code. */
ZYNLINK_API int32_t zynReadModeData(const uint16_t* request, uint16_t* reply);

/* Reads bitCount (0..32) bits at a module bit address, snapshot flag 1.
 * *detail is written in any case, *value on success. */
ZYNLINK_API int32_t zynReadModeDataAlt(uint32_t address, uint32_t bitCount, uint32_t* detail, uint32_t* value);

/* As zynReadModeDataAlt, with snapshot flag 0. */
ZYNLINK_API int32_t zynReadModeDataAltNoSnapshot(uint32_t address, uint32_t bitCount, uint32_t* detail,
                                                 uint32_t* value);

/* Sets up the CAN bit clocking for a requested bit rate; the outputs receive
 * the rate set up and the time quanta per bit, on success only. A nonzero
 * bypass returns ZYN_OK at once and touches nothing. */
ZYNLINK_API int32_t zynConfigureBusClocking(int32_t bypass, uint32_t requestedBitRate, uint32_t* actualBitRate,
                                            uint32_t* quantaPerBit);

/* Not supported by this module generation: always ZYN_FAILED. */
ZYNLINK_API int32_t zynCalibrateDacs(void);
ZYNLINK_API int32_t zynUpdateFpgaFirmware(void);

#ifdef __cplusplus
}
#endif

#endif
