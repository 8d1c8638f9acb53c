#include "wasi_posix.h"

#include <cerrno>

extern "C" {

mode_t umask(mode_t mask) {
  return mask;
}

int mkostemp(char*, int) {
  errno = ENOSYS;
  return -1;
}

int fchmod(int, mode_t) {
  errno = ENOSYS;
  return -1;
}

}  // extern "C"
