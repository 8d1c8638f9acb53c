#include "fileio/error.h"

#include <cerrno>

namespace fileio {

Cause CauseOf(int code) {
  switch (code) {
    case EACCES:
    case EPERM:
    case EROFS:
      return Cause::NoPermission;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return Cause::DiskFull;
    case ENOENT:
    case ENOTDIR:
      return Cause::Missing;
    case EFBIG:
      return Cause::FileTooLarge;
    case ENAMETOOLONG:
      return Cause::NameTooLong;
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
      return Cause::Busy;
    default:
      return Cause::Other;
  }
}

}  // namespace fileio
