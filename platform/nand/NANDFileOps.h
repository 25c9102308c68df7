// The file operations the flash stand-in runs over, and their two forms: the
// host's POSIX calls, and a simulated file system in memory with a durability
// model, so that tests can cut the power at any operation and reboot.
//
// Paths are relative to the flash folder: "" is the folder itself, ".staging/x"
// a file in a folder of it. Every call answers 0 (or a count) or a negative host
// error number (-EIO, -ENOSPC, -ENOENT ...). Links are never followed.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/OSTypes.h"

namespace NANDHost
{

enum class EntryKind : u8
{
    Missing,
    Regular,
    Folder,
    Link,
    Other,
};

struct DirEntry
{
    std::string name;
    EntryKind kind;
};

// One caller at a time: an instance keeps state between calls (the host's
// lists its folder through the one descriptor it holds, into one buffer), so
// its callers serialise (the stand-in calls it under its own lock).
class FileOps
{
public:
    virtual ~FileOps() = default;
    // Makes the folder (mode 0700, with its parents) when missing and opens it.
    virtual int Prepare(const char* root) = 0;
    // A folder inside it; one that exists counts as made.
    virtual int MakeFolder(const char* rel) = 0;
    // The exclusive lock on ".lock"; -EWOULDBLOCK while another program holds it.
    virtual int Lock() = 0;
    virtual void Unlock() = 0;
    virtual int Kind(const char* rel, EntryKind* kind, u64* size) = 0;
    // A regular file for reading, and its size; -ELOOP, -EISDIR or -EINVAL for
    // anything else.
    virtual int OpenRead(const char* rel, int* fd, u64* size) = 0;
    // A new empty file for reading and writing, replacing a file of that name.
    virtual int Create(const char* rel, int* fd) = 0;
    virtual int Close(int fd) = 0;
    virtual int Size(int fd, u64* size) = 0;
    // Bytes moved (fewer only at the end of the file), or an error.
    virtual s64 Read(int fd, void* data, u64 length, u64 offset) = 0;
    virtual s64 Write(int fd, const void* data, u64 length, u64 offset) = 0;
    virtual int Sync(int fd) = 0;
    virtual int SyncFolder(const char* rel) = 0;
    virtual int Rename(const char* from, const char* to) = 0;
    virtual int Link(const char* from, const char* to) = 0;
    virtual int Remove(const char* rel) = 0;
    virtual int List(const char* rel, std::vector<DirEntry>& out) = 0;
    // Whether OpenRead asks the storage for the file's first bytes at once
    // (so that opening a file ahead of its use starts its read).
    virtual bool OpenAsksAhead() const { return false; }
};

// The host's calls (one instance).
FileOps& PosixFileOps();

// A file system in memory. A file's data survive a power cut only once the
// file is synced; a new name (create, rename, link) or a removal only once its
// folder is synced. A cut keeps each file's synced content plus a chosen prefix
// of the writes made after the syncs, in the order they were made. Folders are
// made durable at once.
class SimFileOps final : public FileOps
{
public:
    SimFileOps();
    ~SimFileOps() override;

    int Prepare(const char* root) override;
    int MakeFolder(const char* rel) override;
    int Lock() override;
    void Unlock() override;
    int Kind(const char* rel, EntryKind* kind, u64* size) override;
    int OpenRead(const char* rel, int* fd, u64* size) override;
    int Create(const char* rel, int* fd) override;
    int Close(int fd) override;
    int Size(int fd, u64* size) override;
    s64 Read(int fd, void* data, u64 length, u64 offset) override;
    s64 Write(int fd, const void* data, u64 length, u64 offset) override;
    int Sync(int fd) override;
    int SyncFolder(const char* rel) override;
    int Rename(const char* from, const char* to) override;
    int Link(const char* from, const char* to) override;
    int Remove(const char* rel) override;
    int List(const char* rel, std::vector<DirEntry>& out) override;

    // The power goes after this many more operations (every call above counts
    // one); later calls fail with -EIO and change nothing.
    void CutAfterOperations(u64 operations);
    // The power goes once this many more bytes have been written: the write
    // that crosses the mark moves only the bytes before it.
    void CutAtWrittenByte(u64 bytes);
    bool IsPowerCut() const { return m_bPowerCut; }
    u64 Operations() const { return m_Operations; }
    u64 BytesWritten() const { return m_BytesWritten; }
    // What a reboot finds: durable names and synced contents, plus the first
    // keepUnsynced bytes (all of them for ~0) of the later writes. Power comes
    // back, open files are gone and no cut is pending.
    static constexpr u64 kKeepAll = ~u64{0};
    void Reboot(u64 keepUnsynced);

    // Another program holds the lock.
    void SetLockedElsewhere(bool locked) { m_bLockedElsewhere = locked; }
    // Fixtures, durable at once: a file with bytes, or an entry of another kind
    // (a folder, a link, a device ...).
    void PutFile(const std::string& rel, const std::vector<u8>& bytes);
    void PutEntry(const std::string& rel, EntryKind kind);
    // The live content of a file; false when there is no regular file there.
    bool GetFile(const std::string& rel, std::vector<u8>& bytes) const;
    // Every write made (the bytes moved), with the path its file was opened by.
    struct WriteRecord
    {
        std::string path;
        u64 offset;
        u64 length;
    };
    const std::vector<WriteRecord>& Writes() const;
    void ClearWrites();
    // The live names of a folder (every kind), sorted.
    std::vector<std::string> Names(const std::string& folderRel) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
    bool m_bPowerCut = false;
    bool m_bLockedElsewhere = false;
    u64 m_Operations = 0;
    u64 m_BytesWritten = 0;
    u64 m_OperationsLeft = ~u64{0};
    u64 m_BytesLeft = ~u64{0};

    bool Tick();
};

} // namespace NANDHost
