#pragma once

// What wasi-libc leaves out of POSIX and the safe write names. The page
// never writes a file (a download hands the bytes to the browser), so these
// only have to link; each fails with ENOSYS.

#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif
mode_t umask(mode_t mask);
int mkostemp(char* name, int flags);
int fchmod(int fd, mode_t mode);
#ifdef __cplusplus
}
#endif
