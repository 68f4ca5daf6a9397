/*
 * Makes a scratch folder per object, its path kept apart by process id and counter, and removes it
 * again.
 */
#include "support/WorldFixture.h"

#include <unistd.h>

#include <atomic>

TemporaryDirectory::TemporaryDirectory() {
    static std::atomic<int> counter{0};
    path = (std::filesystem::temp_directory_path() /
            ("stagestrike-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++)))
               .string();
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code ignored;
    // With the error_code overload a failed removal is reported there instead of thrown from a
    // destructor.
    std::filesystem::remove_all(path, ignored);
}
