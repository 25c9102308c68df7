// The driver of the device "dvd:", the game disc.
//
// Opens files by path through the disc library and performs each read as a
// chain of asynchronous disc reads that it waits for on the calling thread (the
// "dvd:" worker). The drive transfers only to 32-byte aligned memory in
// multiples of 32 bytes from 32-byte aligned positions, so unaligned pieces go
// through a 16 KiB bounce buffer and the rest straight into the caller's
// buffer. Every read ends by waiting until the drive reports a healthy state,
// so a disc error is resolved while the read is held. One read at a time: the
// read state and the bounce buffer exist once.
#pragma once

#include "filesys/DeviceDriver.h"
#include "platform/dvd/DVD.h"

struct DvdFileHandle
{
    DvdFileHandle* m_pNext = nullptr;
    DVDFileInfo m_FileInfo;
    u32 m_Position = 0;
    u32 m_Size = 0;
    bool m_bInUse = false;
};

class RevDvdFileDeviceDriver final : public VrelFile::DeviceDriver
{
public:
    RevDvdFileDeviceDriver() : DeviceDriver("dvd:") {}

    // Allocates MaxOpenFiles handles ("DVD File Handles") from the file
    // system's allocator; 0 when it cannot.
    int Init() override;
    void Restore() override;
    long Open(const char* name, int mode, long* container) override;
    void Close(long handle) override;
    unsigned long Read(long handle, void* buffer, unsigned long size, VrelFile::DeviceDriver* containerDriver,
                       long containerHandle) override;
    unsigned long long Seek(long handle, unsigned long long offset, int whence,
                            VrelFile::DeviceDriver* containerDriver, long containerHandle) override;
    unsigned long long Getsize(long handle) override;
    unsigned long long QueryLocation(long handle) override;

    // Handles on the free list (all MaxOpenFiles when no file is open).
    int FreeHandleCount() const;

    // Longest path Open accepts (the console's name buffer less its NUL).
    static constexpr int kMaxPathLength = 267;
    static constexpr u32 kBounceSize = 16384;
    static constexpr s32 kDiscPriority = 2;

private:
    DvdFileHandle* HandleOf(long handle) const;

    DvdFileHandle* m_pHandles = nullptr;
    int m_HandleCount = 0;
    DvdFileHandle* m_pFreeHead = nullptr;
    DvdFileHandle* m_pFreeTail = nullptr;
    int m_FreeCount = 0;
};

// The one instance, device slot 1.
extern RevDvdFileDeviceDriver gRevDvdFileDevice;
