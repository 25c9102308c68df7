// The driver interface of the file system's devices.
//
// A device is a driver named by a prefix that ends in a colon ("null:", "dvd:",
// "bf:"). The file system calls a driver only from its device workers (and
// Close from the thread that completes a close), never two Open or Close calls
// of one driver at the same time: it holds the driver's open lock around each.
// A driver whose files live inside a file of another device (the archive
// file system) stores the containing file's handle in Open's container
// argument; the file system then runs every operation on that file on the
// container's device and hands Read and Seek the container's driver and driver
// handle.
#pragma once

#include "platform/os/OSThread.h"
#include "platform/os/OSTypes.h"

struct FILESYSHANDLE;

namespace VrelFile
{

class DeviceDriver
{
public:
    // name: the device prefix including its colon; at most 15 characters kept.
    explicit DeviceDriver(const char* name);
    virtual ~DeviceDriver() = default;
    DeviceDriver(const DeviceDriver&) = delete;
    DeviceDriver& operator=(const DeviceDriver&) = delete;

    // Called when the device starts (with the file system's pool lock held: it
    // must not wait for file-system operations); returns 1.
    virtual int Init();
    // Called when a running device is removed.
    virtual void Restore();
    // A driver handle, or -1 when the file is not there. container holds -1 on
    // entry; a driver whose file lives inside another open file writes that
    // file's handle (as FILESYS_open returns it) there.
    virtual long Open(const char* name, int mode, long* container) = 0;
    virtual void Close(long handle) = 0;
    // Bytes read (fewer than size at the end of the file).
    virtual unsigned long Read(long handle, void* buffer, unsigned long size, DeviceDriver* containerDriver,
                               long containerHandle) = 0;
    // Returns 0.
    virtual unsigned long Write(long handle, const void* buffer, unsigned long size,
                                DeviceDriver* containerDriver, long containerHandle);
    // whence 0 from the start, 1 from the current position, 2 back from the end.
    virtual unsigned long long Seek(long handle, unsigned long long offset, int whence,
                                    DeviceDriver* containerDriver, long containerHandle) = 0;
    virtual unsigned long long Getsize(long handle) = 0;
    // The file's physical location on its medium; 0.
    virtual unsigned long long QueryLocation(long handle);
    // Returns 0.
    virtual int Remove(const char* name);
    // Free space; 0.
    virtual unsigned long long Getspace();
    const char* GetName() const { return mDeviceName; }
    // Preferred read size at a position, 0 = no preference (the base answer).
    virtual long GetOptimalReadSize(long position, FILESYSHANDLE* owner);

    // The lock the file system holds around Open and Close. A driver that
    // changes its own file tables from another thread (registering an archive)
    // takes it too, but never while it waits for a file-system operation.
    void LockOpen() { OSLockMutex(&mOpenLock); }
    void UnlockOpen() { OSUnlockMutex(&mOpenLock); }

protected:
    char mDeviceName[16] = {};

private:
    OSMutex mOpenLock;
};

// The device "null:": it never finds a file.
class NullFileDriver final : public DeviceDriver
{
public:
    NullFileDriver() : DeviceDriver("null:") {}
    long Open(const char* name, int mode, long* container) override;
    void Close(long handle) override;
    unsigned long Read(long handle, void* buffer, unsigned long size, DeviceDriver* containerDriver,
                       long containerHandle) override;
    unsigned long long Seek(long handle, unsigned long long offset, int whence, DeviceDriver* containerDriver,
                            long containerHandle) override;
    unsigned long long Getsize(long handle) override;
};

} // namespace VrelFile
