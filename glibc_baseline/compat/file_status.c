/* stat, fstat, lstat and fstatat (and their 64 forms, the same functions
 * on x86_64) became functions of the C library in 2.33; before, the
 * headers turned them into calls of __xstat and its siblings, which every
 * C library since 2.2.5 still offers. */
#include <sys/stat.h>

#include "compat.h"

/* The layout of struct stat that the headers describe on x86_64. */
#define STAT_VERSION 1

extern int __xstat(int version, const char* path, struct stat* status);
extern int __lxstat(int version, const char* path, struct stat* status);
extern int __fxstat(int version, int fd, struct stat* status);
extern int __fxstatat(int version, int directory, const char* path, struct stat* status, int flags);

ZYN_COMPAT int stat(const char* path, struct stat* status) {
    return __xstat(STAT_VERSION, path, status);
}

ZYN_COMPAT int lstat(const char* path, struct stat* status) {
    return __lxstat(STAT_VERSION, path, status);
}

ZYN_COMPAT int fstat(int fd, struct stat* status) {
    return __fxstat(STAT_VERSION, fd, status);
}

ZYN_COMPAT int fstatat(int directory, const char* path, struct stat* status, int flags) {
    return __fxstatat(STAT_VERSION, directory, path, status, flags);
}

/* The 64 forms, which the C++ runtime calls; on x86_64 they take the same
 * struct stat. */
ZYN_COMPAT int stat64(const char* path, struct stat* status) {
    return __xstat(STAT_VERSION, path, status);
}

ZYN_COMPAT int lstat64(const char* path, struct stat* status) {
    return __lxstat(STAT_VERSION, path, status);
}

ZYN_COMPAT int fstat64(int fd, struct stat* status) {
    return __fxstat(STAT_VERSION, fd, status);
}

ZYN_COMPAT int fstatat64(int directory, const char* path, struct stat* status, int flags) {
    return __fxstatat(STAT_VERSION, directory, path, status, flags);
}
