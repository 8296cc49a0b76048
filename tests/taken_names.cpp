// Loaded by LD_PRELOAD into keldor-tbl: every temporary name that it tries
// for a new table is taken, as though other builds held them all.
#include <cerrno>
#include <cstdarg>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>

namespace {

using OpenAt = int (*)(int, const char *, int, ...);

bool takenName(const char *path, int flags)
{
    const char *slash = std::strrchr(path, '/');
    const char *name = slash == nullptr ? path : slash + 1;
    return (flags & O_EXCL) != 0 && std::strncmp(name, ".keldor-tbl.", 12) == 0;
}

int openAt(const char *real, int folder, const char *path, int flags, va_list args)
{
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(args, mode_t) : 0;
    if (takenName(path, flags)) {
        errno = EEXIST;
        return -1;
    }
    const auto next = reinterpret_cast<OpenAt>(dlsym(RTLD_NEXT, real));
    return next(folder, path, flags, mode);
}

} // namespace

extern "C" int openat(int folder, const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const int fd = openAt("openat", folder, path, flags, args);
    va_end(args);
    return fd;
}

extern "C" int openat64(int folder, const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const int fd = openAt("openat64", folder, path, flags, args);
    va_end(args);
    return fd;
}
