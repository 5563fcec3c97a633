#pragma once
// Writing a file so that its path always holds either the old content or the whole new one: the
// writer fills a temporary file beside the target, which replaces the target only when complete.

#include <span>
#include <string>

namespace codeclib {

enum class StartWith { Nothing, OldContent };

class ReplacingFile {
public:
    // Creates the temporary file (throws Failure{ErrCreate}); with StartWith::OldContent it holds
    // a copy of the target when the target exists (for writers that append).
    ReplacingFile(const char* path, StartWith start);
    ~ReplacingFile();  // removes the temporary file unless committed
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    int descriptor() const { return fd_; }
    bool startedFromOld() const { return startedFromOld_; }
    void write(std::span<const unsigned char> bytes);  // throws Failure{ErrWrite}
    // Flushes to disk and renames over the target. Throws Failure{ErrWrite}.
    void commit();

private:
    std::string path_;
    std::string temp_;
    int fd_ = -1;
    bool startedFromOld_ = false;
};

}  // namespace codeclib
