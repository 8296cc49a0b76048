// Replacing the table on POSIX systems. Once the links are followed, every
// step works from one descriptor of the target's folder, so that nothing
// that appears between two steps changes which file is replaced.
#include "replace_file.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "messages.h"

namespace {

const int Signals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr std::size_t SignalCount = sizeof Signals / sizeof Signals[0];

// What the signal handler reads, changed only while the signals are held
// off: the new file while it exists, and what each signal did before.
struct Guard {
    int folder = -1;
    char name[64] = "";
    volatile sig_atomic_t exists = 0;
    struct sigaction earlier[SignalCount] = {};
    bool handled[SignalCount] = {};
};
Guard guard;

// The target once its links are followed: the folder to work in and the
// name there.
struct Target {
    std::string folder;
    std::string name;
};

std::string why(int error)
{
    return std::strerror(error);
}

std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The last part of path; "." for a path that ends in a slash, which then
// names a folder.
std::string nameOf(const std::string &path)
{
    const std::string name = path.substr(path.rfind('/') + 1);
    return name.empty() ? "." : name;
}

} // namespace

extern "C" void removeTempAndEnd(int sig)
{
    if (guard.exists != 0)
        unlinkat(guard.folder, guard.name, 0);
    signal(sig, SIG_DFL);
    raise(sig); // delivered once the handler returns and the signal is let through
}

namespace {

sigset_t signalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int sig : Signals)
        sigaddset(&set, sig);
    return set;
}

// The handler for each signal that the caller does not ignore: under nohup,
// a hangup must not end the build.
void installHandlers()
{
    struct sigaction action = {};
    action.sa_handler = removeTempAndEnd;
    action.sa_mask = signalSet();
    for (std::size_t i = 0; i < SignalCount; ++i) {
        const struct sigaction &before = guard.earlier[i];
        guard.handled[i] = sigaction(Signals[i], nullptr, &guard.earlier[i]) == 0 &&
                           ((before.sa_flags & SA_SIGINFO) != 0 || before.sa_handler != SIG_IGN);
        if (guard.handled[i])
            sigaction(Signals[i], &action, nullptr);
    }
}

// A new file of a name of our own in folder, or -1 with errno set.
int createTemp(int folder)
{
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        timespec now = {};
        clock_gettime(CLOCK_REALTIME, &now);
        std::snprintf(guard.name, sizeof guard.name, ".keldor-tbl.%ld.%lx", static_cast<long>(getpid()),
                      static_cast<unsigned long>(now.tv_nsec) ^ attempt);
        const int fd = openat(folder, guard.name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Creates the temporary file with the signals held off, so that none can
// come between its creation and the handler that knows of it.
int createGuardedTemp(int folder)
{
    const sigset_t set = signalSet();
    sigset_t old;
    sigprocmask(SIG_BLOCK, &set, &old);
    const int fd = createTemp(folder);
    const int error = errno;
    if (fd >= 0) {
        guard.folder = folder;
        guard.exists = 1;
        installHandlers();
    }
    sigprocmask(SIG_SETMASK, &old, nullptr);
    errno = error;
    return fd;
}

// Each signal gets back what it did before, on every way out.
void endGuard()
{
    const sigset_t set = signalSet();
    sigset_t old;
    sigprocmask(SIG_BLOCK, &set, &old);
    guard.exists = 0;
    for (std::size_t i = 0; i < SignalCount; ++i)
        if (guard.handled[i])
            sigaction(Signals[i], &guard.earlier[i], nullptr);
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

// The target of the link at path, read whatever size lstat gave it (0 for
// the links of /proc).
bool readLink(const std::string &path, off_t size, std::string &to)
{
    to.assign(static_cast<std::size_t>(size > 4096 ? size : 4096) + 1, '\0');
    const ssize_t n = readlink(path.c_str(), to.data(), to.size());
    if (n < 0)
        return false;
    if (n == 0 || static_cast<std::size_t>(n) == to.size()) {
        errno = n == 0 ? ENOENT : ENAMETOOLONG;
        return false;
    }
    to.resize(static_cast<std::size_t>(n));
    return true;
}

// Follows the symlinks of path to the file they end at, which may not exist
// yet. A link in a sticky, world-writable folder is followed only where it
// is the caller's or the folder owner's, as fs.protected_symlinks has it:
// otherwise another user could point the caller's write at any file.
bool resolveTarget(const std::string &path, Target &target, std::string &message)
{
    std::string at = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat link;
        const bool seen = lstat(at.c_str(), &link) == 0;
        // A name that cannot be looked at for a reason of its own, as f/
        // where f is a file, gets the system's reason; a name not there yet
        // is a new table, and a folder that cannot be searched is named
        // where the new table cannot be made.
        if (!seen && ((errno != ENOENT && errno != EACCES) || at.back() == '/')) {
            message = path + ": " + why(errno);
            return false;
        }
        if (!seen || !S_ISLNK(link.st_mode)) {
            target = {folderOf(at), nameOf(at)};
            return true;
        }
        struct stat folder;
        const std::string in = folderOf(at);
        if (stat(in.c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) != 0 &&
            (folder.st_mode & S_IWOTH) != 0 && link.st_uid != geteuid() && link.st_uid != folder.st_uid) {
            message = path + ": symlink not followed: it belongs to another user in a shared folder";
            return false;
        }
        std::string to;
        if (!readLink(at, link.st_size, to)) {
            message = path + ": " + why(errno);
            return false;
        }
        if (to[0] == '/')
            at = to;
        else
            at.assign(in).append("/").append(to);
    }
    message = path + ": " + why(ELOOP);
    return false;
}

// The folder, readable where it may be, so that it can be synced. On Linux a
// folder that its user may write but not read is opened by path: the *at
// calls take that, and only the sync is left out.
int openFolder(const std::string &folder, bool &canSync)
{
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    canSync = fd >= 0;
#ifdef O_PATH
    if (fd < 0 && errno == EACCES)
        fd = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
#endif
    return fd;
}

bool writeAll(int fd, const void *data, std::size_t size)
{
    const auto *p = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The old file's mode, and its owner and group as far as the process may set
// them; a new file gets what any new file would. The group's permissions go
// only to the old group: another may hold people whom the old one did not.
bool keepAttributes(int fd, const struct stat *old, const std::string &path)
{
    if (old == nullptr) {
        const mode_t mask = umask(0);
        umask(mask);
        return fchmod(fd, 0666 & ~mask) == 0;
    }
    mode_t mode = old->st_mode & 0777;
    if (fchown(fd, old->st_uid, old->st_gid) != 0 && fchown(fd, static_cast<uid_t>(-1), old->st_gid) != 0) {
        mode &= static_cast<mode_t>(~S_IRWXG);
        fileWarning(path, "its group " + std::to_string(old->st_gid) +
                              " could not be kept: the group permissions are cleared");
    }
    return fchmod(fd, mode) == 0;
}

// The table written to a new file in folder and renamed over target.name.
bool replaceIn(int folder, bool canSync, const Target &target, const std::string &path, const void *data,
               std::size_t size, std::string &message, const std::string &what)
{
    struct stat old;
    const bool exists = fstatat(folder, target.name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    // EACCES: the folder, opened by path, cannot be searched, nor a table made in it.
    if (!exists && errno != ENOENT) {
        message = errno == EACCES ? cannotMakeIn(target.folder, target.name, why(errno), what)
                                  : path + ": " + why(errno);
        return false;
    }
    if (exists && !S_ISREG(old.st_mode)) {
        message = path + ": not a regular file";
        return false;
    }
    if (exists && faccessat(folder, target.name.c_str(), W_OK, AT_EACCESS) != 0) {
        message = errno == EACCES ? readOnly(path) : path + ": " + why(errno);
        return false;
    }
    const int fd = createGuardedTemp(folder);
    if (fd < 0) {
        message = cannotMakeIn(target.folder, target.name, why(errno), what);
        return false;
    }
    bool ok = keepAttributes(fd, exists ? &old : nullptr, path) && writeAll(fd, data, size) && fsync(fd) == 0;
    int failure = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    if (ok && renameat(folder, guard.name, folder, target.name.c_str()) != 0) {
        ok = false;
        failure = errno;
    }
    if (!ok)
        unlinkat(folder, guard.name, 0);
    endGuard();
    if (!ok) {
        message = path + ": " + why(failure);
        return false;
    }
    // The rename is in the folder's own data: synced too, so that it lasts.
    // A file system that cannot sync a folder says EINVAL.
    if (canSync && fsync(folder) != 0 && errno != EINVAL) {
        message = path + ": written, but its folder could not be synced: " + why(errno);
        return false;
    }
    return true;
}

} // namespace

bool replaceFile(const std::string &path, const void *data, std::size_t size, std::string &message,
                 const std::string &what)
{
    Target target;
    if (!resolveTarget(path, target, message))
        return false;
    bool canSync = false;
    const int folder = openFolder(target.folder, canSync);
    if (folder < 0) {
        message = cannotMakeIn(target.folder, target.name, why(errno), what);
        return false;
    }
    const bool ok = replaceIn(folder, canSync, target, path, data, size, message, what);
    close(folder);
    return ok;
}

bool sameFile(const std::string &text, const std::string &table)
{
    struct stat st;
    struct stat tt;
    const bool got = text == "-" ? fstat(STDIN_FILENO, &st) == 0 : stat(text.c_str(), &st) == 0;
    return got && stat(table.c_str(), &tt) == 0 && st.st_dev == tt.st_dev && st.st_ino == tt.st_ino;
}

bool isStandardOutput(const std::string &path)
{
    struct stat out;
    struct stat st;
    return fstat(STDOUT_FILENO, &out) == 0 && S_ISREG(out.st_mode) && stat(path.c_str(), &st) == 0 &&
           out.st_dev == st.st_dev && out.st_ino == st.st_ino;
}

void binaryMode(std::FILE *) {}

bool isTerminal(std::FILE *stream)
{
    return isatty(fileno(stream)) != 0;
}
