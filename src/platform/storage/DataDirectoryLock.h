#pragma once

#include <memory>
#include <string>

// Keeps one running game per data directory: two games writing one save would each overwrite
// the other's progress. The lock is the kernel's on an open file, so it goes with the process
// however it ends, and a lock file left by a killed process is taken over without a question.
class DataDirectoryLock {
public:
    // Null when another running process holds the directory (or the lock file cannot be made);
    // error then says which.
    static std::unique_ptr<DataDirectoryLock> Acquire(const std::string& directory,
                                                      std::string& error);
    ~DataDirectoryLock();
    DataDirectoryLock(const DataDirectoryLock&) = delete;
    DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

private:
    explicit DataDirectoryLock(int descriptor) : descriptor(descriptor) {}
    int descriptor;
};
