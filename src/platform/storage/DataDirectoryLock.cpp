/*
 * Takes a non-blocking flock on a file in the directory and keeps its descriptor open for as long
 * as the returned object lives.
 */
#include "platform/storage/DataDirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::unique_ptr<DataDirectoryLock> DataDirectoryLock::Acquire(const std::string& directory,
                                                              std::string& error) {
    const std::string path = directory + "/stagestrike.lock";
    // Opened without truncating, so a process that then fails to get the lock leaves the holder's
    // id in place.
    const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        error = "cannot create the lock file " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close may change errno.
        const int reason = errno;
        close(descriptor);
        error = reason == EWOULDBLOCK
                    ? "the data directory " + directory + " is in use by another running game"
                    : "cannot lock " + path + ": " + std::strerror(reason);
        return nullptr;
    }
    // The holder's process id, for a person wondering which game holds the directory.
    const std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(descriptor, 0) == 0) {
        [[maybe_unused]] const ssize_t written = write(descriptor, pid.data(), pid.size());
    }
    return std::unique_ptr<DataDirectoryLock>(new DataDirectoryLock(descriptor));
}

DataDirectoryLock::~DataDirectoryLock() {
    // Closing releases the lock; the file itself stays.
    close(descriptor);
}
