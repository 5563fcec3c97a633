#pragma once
// The bytes of a regular file, mapped read-only, or read once when it cannot be mapped: what a
// load hands to the picture readers, so that a file is opened and read once per load.
//
// Another program may shrink the file while it is mapped (`cp` over a file truncates it in
// place); touching a page past the new end would then raise SIGBUS and end the program. A
// process-wide SIGBUS handler, installed with the first mapping, puts zero pages over the rest of
// such a mapping and marks it changed, so the reader sees zeros (and fails, or decodes nonsense)
// and the caller learns from changed() that the bytes are not the file. A SIGBUS at any other
// address keeps its previous handling. When more files are mapped at once than the handler keeps
// track of, the next one is read instead.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <sys/types.h>

namespace platform {

class MappedFile {
public:
    // No file bigger than this holds a picture worth reading; a larger one is refused unread.
    static constexpr qint64 MaxSize = qint64(1) << 30;

    // Opens and maps (or reads) path. Refuses, without opening it, anything but a regular file
    // (a FIFO or a device would block or have side effects) and files above MaxSize. On failure
    // isOpen() is false and errorString() says why.
    explicit MappedFile(const QString& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool isOpen() const { return open_; }
    QString errorString() const { return error_; }
    // Empty when the file is empty or could not be opened. Valid while this object lives.
    std::span<const std::uint8_t> bytes() const { return {data_, size_}; }
    // The file was shrunk or rewritten in place since it was opened (checked now): what was
    // made from the bytes may not be the file.
    bool changed() const;

    // The text a reader reports for a load whose file changed under it.
    static QString changedText();

private:
    bool openFile(const QString& path);
    bool fail(const QString& reason);
    bool map();
    bool readWhole();

    QString error_;
    int fd_ = -1;
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    void* mapping_ = nullptr;
    std::size_t mappingSize_ = 0;
    int slot_ = -1;                   // in the registry of live mappings the SIGBUS handler reads
    std::vector<std::uint8_t> copy_;  // the bytes when the file was read, not mapped
    // What the file was when opened: another size or modification time means it was rewritten.
    off_t openedSize_ = 0;
    std::int64_t modifiedNs_ = 0;
    bool open_;  // last: its initialiser opens the file and fills the members above
};

}  // namespace platform
