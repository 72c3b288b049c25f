/*
 * The part of FTDI's D2XX interface that the ZYN module driver calls, written
 * from the calling convention alone: every status, count, timeout, mask and
 * flag is a 32-bit unsigned value, a handle is pointer-sized.
 *
 * FT_ListDevices(count, unused, FT_LIST_NUMBER_ONLY) writes the number of
 * attached devices into *count.
 * FT_Open(index, &handle) opens the device with that index.
 * FT_SetTimeouts(handle, readMs, writeMs) bounds every later read and write.
 * FT_Purge(handle, FT_PURGE_RX) discards what has been received and not read.
 * FT_Write(handle, buffer, count, &written) sends count bytes.
 * FT_Read(handle, buffer, count, &received) returns once count bytes have
 *   arrived or the read timeout has run out, with what arrived.
 * FT_Close(handle) closes the device.
 * FT_SetLatencyTimer(handle, ms) sets how long the chip holds a short reply
 *   before it sends what it has (a chip starts at 16 ms). Not every D2XX
 *   library offers it: the driver never binds it, it looks the function up
 *   by name once the library is loaded.
 * Each returns FT_OK (0) on success and a nonzero status otherwise.
 */
#ifndef D2XX_D2XX_H
#define D2XX_D2XX_H

#include <stdint.h>

/* FTDI's Windows DLL uses the standard Windows calling convention; on x86
 * that is __stdcall (x64 has only one convention and ignores it). */
#if defined(_WIN32)
#define D2XX_CALL __stdcall
#else
#define D2XX_CALL
#endif

#if defined(D2XX_BUILDING_LIBRARY) && !defined(_WIN32)
#define D2XX_API __attribute__((visibility("default")))
#else
/* A Windows D2XX DLL exports these through its module-definition file, at
 * FTDI's ordinals. */
#define D2XX_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* NOLINTBEGIN(modernize-use-using): C includes this header too */
typedef uint32_t FT_STATUS;
typedef void* FT_HANDLE;
typedef unsigned char UCHAR;
/* NOLINTEND(modernize-use-using) */

enum {
    FT_OK = 0,
    FT_INVALID_HANDLE = 1,
    FT_DEVICE_NOT_FOUND = 2,
    FT_DEVICE_NOT_OPENED = 3,
    FT_IO_ERROR = 4,
    FT_INVALID_PARAMETER = 6,
    FT_OTHER_ERROR = 18
};

#define FT_LIST_NUMBER_ONLY 0x80000000u
#define FT_LIST_BY_INDEX 0x40000000u
#define FT_LIST_ALL 0x20000000u

#define FT_PURGE_RX 1u
#define FT_PURGE_TX 2u

D2XX_API FT_STATUS D2XX_CALL FT_ListDevices(void* arg1, void* arg2, uint32_t flags);
D2XX_API FT_STATUS D2XX_CALL FT_Open(int deviceIndex, FT_HANDLE* handle);
D2XX_API FT_STATUS D2XX_CALL FT_SetTimeouts(FT_HANDLE handle, uint32_t readTimeoutMs, uint32_t writeTimeoutMs);
D2XX_API FT_STATUS D2XX_CALL FT_Purge(FT_HANDLE handle, uint32_t mask);
D2XX_API FT_STATUS D2XX_CALL FT_Write(FT_HANDLE handle, void* buffer, uint32_t bytesToWrite, uint32_t* bytesWritten);
D2XX_API FT_STATUS D2XX_CALL FT_Read(FT_HANDLE handle, void* buffer, uint32_t bytesToRead, uint32_t* bytesReturned);
D2XX_API FT_STATUS D2XX_CALL FT_Close(FT_HANDLE handle);

/* Defined by the libraries that offer it; callers find it by name. */
/* NOLINTNEXTLINE(modernize-use-using): C includes this header too */
typedef FT_STATUS(D2XX_CALL* FT_SetLatencyTimerFunction)(FT_HANDLE handle, UCHAR milliseconds);
D2XX_API FT_STATUS D2XX_CALL FT_SetLatencyTimer(FT_HANDLE handle, UCHAR milliseconds);

#ifdef __cplusplus
}
static_assert(sizeof(FT_STATUS) == 4, "D2XX statuses are 32 bits wide");
static_assert(sizeof(FT_HANDLE) == sizeof(void*), "D2XX handles are pointer-sized");
#endif

#endif
