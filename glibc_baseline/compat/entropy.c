/* The random-number functions that the C++ runtime and our programs call
 * and that the C library offers only from 2.25 (getrandom, getentropy) and
 * 2.36 (arc4random) on: here over the kernel's getrandom system call, and
 * over /dev/urandom on kernels older than 3.17, which lack it. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include "compat.h"

#define GETENTROPY_MAX 256

/* What /dev/urandom gives, for as much as was asked or until it fails. */
static ssize_t readUrandom(void* buffer, size_t length) {
    int fd;
    do {
        fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return -1;
    }
    size_t got = 0;
    while (got < length) {
        const ssize_t n = read(fd, (char*)buffer + got, length - got);
        if (n > 0) {
            got += (size_t)n;
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    const int readError = errno;
    close(fd);
    if (got == 0 && length > 0) {
        errno = readError;
        return -1;
    }
    return (ssize_t)got;
}

ZYN_COMPAT ssize_t getrandom(void* buffer, size_t length, unsigned int flags) {
    const long got = syscall(SYS_getrandom, buffer, length, flags);
    if (got < 0 && errno == ENOSYS) {
        return readUrandom(buffer, length);
    }
    return (ssize_t)got;
}

ZYN_COMPAT int getentropy(void* buffer, size_t length) {
    if (length > GETENTROPY_MAX) {
        errno = EIO;
        return -1;
    }
    size_t got = 0;
    while (got < length) {
        const ssize_t n = getrandom((char*)buffer + got, length - got, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return -1;
        }
        got += (size_t)n;
    }
    return 0;
}

/* arc4random cannot report a failure: like the C library's, it ends the
 * process when the system has no randomness to give. */
ZYN_COMPAT uint32_t arc4random(void) {
    uint32_t value;
    if (getentropy(&value, sizeof value) != 0) {
        abort();
    }
    return value;
}
