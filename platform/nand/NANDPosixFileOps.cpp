/*
 * Runs the flash folder's file operations as Linux system calls, relative to one descriptor held
 * for the folder. Prepare opens that descriptor, so it has to succeed before the calls that take a
 * path. Those calls then resolve their paths against it, while reads, writes and syncs work on the
 * descriptors that OpenRead and Create hand out. Failures come back as negative errno values. The
 * folder descriptor, the lock descriptor and the listing buffer last from call to call in one
 * shared instance.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "platform/nand/NANDFileOps.h"

namespace NANDHost
{

namespace
{

// Must run before any other call that can change errno, which is why callers that still have to
// close something save its answer first. An errno of 0 becomes -EIO, so a failure never reads as
// the success value 0.
int Err()
{
    return errno != 0 ? -errno : -EIO;
}

EntryKind KindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return EntryKind::Regular;
    if (S_ISDIR(mode))
        return EntryKind::Folder;
    if (S_ISLNK(mode))
        return EntryKind::Link;
    return EntryKind::Other;
}

// An entry's kind from its listed type; looked up without following a link
// when the file system does not say.
EntryKind KindOf(int folder, unsigned char type, const char* name)
{
    switch (type)
    {
    case DT_REG:
        return EntryKind::Regular;
    case DT_DIR:
        return EntryKind::Folder;
    case DT_LNK:
        return EntryKind::Link;
    case DT_UNKNOWN:
    {
        struct stat st;
        // An entry that cannot be looked up, such as one removed since it was listed, counts as
        // Other, so it never passes for a regular file.
        return fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 ? KindOfMode(st.st_mode)
                                                                    : EntryKind::Other;
    }
    default:
        return EntryKind::Other;
    }
}

// Makes each prefix of the path in turn. "/a/b" gives "" (skipped), "/a", then "/a/b"; start is
// then 5, past the size of 4, and the loop ends. An empty path makes nothing and answers 0,
// leaving the open in Prepare to fail.
int MakeFolders(const std::string& path)
{
    std::string partial;
    std::size_t start = 0;
    while (start <= path.size())
    {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos)
        {
            slash = path.size();
        }
        partial = path.substr(0, slash);
        start = slash + 1;
        if (partial.empty() || partial == "." || partial == "..")
        {
            continue;
        }
        // EEXIST also covers a plain file of that name; the O_DIRECTORY open in Prepare refuses
        // one at the end of the path.
        if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
        {
            return Err();
        }
    }
    return 0;
}

class PosixOps final : public FileOps
{
public:
    ~PosixOps() override
    {
        if (m_Root >= 0)
            close(m_Root);
    }

    int Prepare(const char* root) override
    {
        // The lock belongs to the previous folder. Kept open, it would make Lock take the old
        // folder's file again instead of the new one's.
        Unlock();
        if (m_Root >= 0)
        {
            close(m_Root);
            // If making or opening the new folder fails, no stale number is left that a later open
            // could reuse.
            m_Root = -1;
        }
        const int made = MakeFolders(root);
        if (made != 0)
        {
            return made;
        }
        m_Root = open(root, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        return m_Root >= 0 ? 0 : Err();
    }

    int MakeFolder(const char* rel) override
    {
        if (mkdirat(m_Root, rel, 0700) == 0)
            return 0;
        if (errno != EEXIST)
            return Err();
        struct stat st;
        if (fstatat(m_Root, rel, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return Err();
        // The name exists, but only a real folder counts as made: a file, or a link even to a
        // folder, answers -EEXIST.
        return S_ISDIR(st.st_mode) ? 0 : -EEXIST;
    }

    int Lock() override
    {
        // A lock already held keeps its descriptor, and flock on it simply succeeds again.
        if (m_Lock < 0)
        {
            m_Lock = openat(m_Root, ".lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (m_Lock < 0)
                return Err();
        }
        if (flock(m_Lock, LOCK_EX | LOCK_NB) != 0)
        {
            // Read before close, which may change errno.
            const int error = errno == EWOULDBLOCK ? -EWOULDBLOCK : Err();
            close(m_Lock);
            m_Lock = -1;
            return error;
        }
        return 0;
    }

    void Unlock() override
    {
        if (m_Lock >= 0)
        {
            // Closing the descriptor releases the flock; the ".lock" file itself stays.
            close(m_Lock);
            m_Lock = -1;
        }
    }

    int Kind(const char* rel, EntryKind* kind, u64* size) override
    {
        struct stat st;
        *kind = EntryKind::Missing;
        *size = 0;
        // An empty path would fail with ENOENT, so the folder itself is asked for as ".". Any
        // failure leaves Missing and 0 in the outputs; only the result tells an absent entry
        // (-ENOENT) from another error.
        if (fstatat(m_Root, *rel == 0 ? "." : rel, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return Err();
        *kind = KindOfMode(st.st_mode);
        *size = static_cast<u64>(st.st_size);
        return 0;
    }

    int OpenRead(const char* rel, int* fd, u64* size) override
    {
        // Non-blocking, so that a pipe or device under a good name cannot hold
        // the open, and never a controlling terminal; anything but a regular
        // file is refused after it.
        const int f = openat(m_Root, rel, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (f < 0)
            return Err();
        struct stat st;
        if (fstat(f, &st) != 0)
        {
            const int error = Err();
            close(f);
            return error;
        }
        if (!S_ISREG(st.st_mode))
        {
            close(f);
            return S_ISDIR(st.st_mode) ? -EISDIR : -EINVAL;
        }
        // The disk is asked for the file (its first MiB) at once, in one
        // request, while the opener goes on: the reads that follow find it
        // read or on its way. An open that only looks at the length costs a
        // little more.
        posix_fadvise(f, 0, std::min<off_t>(st.st_size, kReadAheadBytes), POSIX_FADV_WILLNEED);
        *fd = f;
        *size = static_cast<u64>(st.st_size);
        return 0;
    }

    int Create(const char* rel, int* fd) override
    {
        // A file already there is emptied in place and keeps its mode; 0600 applies only to a new
        // one. A link under that name fails with -ELOOP.
        const int f = openat(m_Root, rel, O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (f < 0)
            return Err();
        *fd = f;
        return 0;
    }

    int Close(int fd) override { return close(fd) == 0 ? 0 : Err(); }

    int Size(int fd, u64* size) override
    {
        struct stat st;
        if (fstat(fd, &st) != 0)
            return Err();
        *size = static_cast<u64>(st.st_size);
        return 0;
    }

    // Uses pread, so the descriptor's own position plays no part. For 100 bytes at offset 50 of a
    // 120-byte file, the first pass moves 70, the next finds the end at 120, and the answer is 70.
    // An error after some bytes answers the error, not the count.
    s64 Read(int fd, void* data, u64 length, u64 offset) override
    {
        u64 done = 0;
        while (done < length)
        {
            const ssize_t n =
                pread(fd, static_cast<char*>(data) + done, length - done, static_cast<off_t>(offset + done));
            if (n < 0)
            {
                if (errno == EINTR)
                    continue;
                return Err();
            }
            if (n == 0)
                break;
            done += static_cast<u64>(n);
        }
        return static_cast<s64>(done);
    }

    s64 Write(int fd, const void* data, u64 length, u64 offset) override
    {
        u64 done = 0;
        while (done < length)
        {
            const ssize_t n = pwrite(fd, static_cast<const char*>(data) + done, length - done,
                                     static_cast<off_t>(offset + done));
            if (n < 0)
            {
                if (errno == EINTR)
                    continue;
                return Err();
            }
            // No progress without an error would loop forever, so it ends as a full disk. As with
            // any error here, earlier passes may already have changed the file.
            if (n == 0)
                return -ENOSPC;
            done += static_cast<u64>(n);
        }
        return static_cast<s64>(done);
    }

    int Sync(int fd) override { return fsync(fd) == 0 ? 0 : Err(); }

    int SyncFolder(const char* rel) override
    {
        const int f = openat(m_Root, *rel == 0 ? "." : rel, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (f < 0)
            return Err();
        // Taken before the close, so that errno is still the one from fsync.
        const int result = fsync(f) == 0 ? 0 : Err();
        close(f);
        return result;
    }

    int Rename(const char* from, const char* to) override
    {
        // An existing target is replaced in one step: its name leads to the old file or the new
        // one throughout.
        return renameat(m_Root, from, m_Root, to) == 0 ? 0 : Err();
    }

    int Link(const char* from, const char* to) override
    {
        // Unlike Rename, this fails with -EEXIST when the target name is taken.
        return linkat(m_Root, from, m_Root, to, 0) == 0 ? 0 : Err();
    }

    int Remove(const char* rel) override { return unlinkat(m_Root, rel, 0) == 0 ? 0 : Err(); }

    bool OpenAsksAhead() const override { return true; }

    // Listings are made under the stand-in's lock (they share one buffer):
    // the folder's own listing reads the descriptor held for the folder from
    // its start, without opening it again.
    int List(const char* rel, std::vector<DirEntry>& out) override
    {
        out.clear();
        const bool own = *rel == 0;
        const int f = own ? m_Root : openat(m_Root, rel, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (f < 0)
            return Err();
        // Closes only a folder opened for this listing; the held one must stay open for later
        // calls. Its argument, Err() included, is worked out before the close.
        auto finish = [&](int result)
        {
            if (!own)
                close(f);
            return result;
        };
        // The previous listing left the shared descriptor at its end; without the rewind this one
        // would find nothing.
        if (own && lseek(f, 0, SEEK_SET) != 0)
            return finish(Err());
        // The entries straight from the kernel: a directory stream would look
        // the folder up and set its flags first, three more calls a listing.
        if (m_Listing == nullptr)
            m_Listing.reset(new char[kListingBytes]); // left unfilled: the kernel writes it
        char* const buffer = m_Listing.get();
        for (;;)
        {
            const long got = syscall(SYS_getdents64, f, buffer, kListingBytes);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return finish(Err());
            if (got == 0)
                break;
            const std::size_t end = static_cast<std::size_t>(got);
            // Each record: inode (8 bytes), offset (8), length (2), type (1),
            // the name ending in a zero within the record.
            constexpr std::size_t kNameAt = 19;
            for (std::size_t at = 0; at + kNameAt < end;)
            {
                unsigned short length = 0;
                std::memcpy(&length, buffer + at + 16, sizeof length);
                // A length too short for a name, or running past the bytes received, ends this
                // batch; a length of 0 would otherwise never advance.
                if (length <= kNameAt || length > end - at)
                    break;
                const unsigned char type = static_cast<unsigned char>(buffer[at + 18]);
                const char* name = buffer + at + kNameAt;
                // The record's length includes padding, so the name stops at its zero.
                // "banner.bin" takes 19 + 10 + 1 = 30 bytes, padded to 32; at most 13 are searched
                // and 10 kept.
                const std::string entry(name, strnlen(name, length - kNameAt));
                at += length;
                if (entry == "." || entry == "..")
                    continue;
                // Every kind is passed on, in the order the kernel gives; choosing and sorting are
                // left to the caller.
                out.push_back({entry, KindOf(f, type, entry.c_str())});
            }
        }
        return finish(0);
    }

private:
    static constexpr std::size_t kListingBytes = 32768;
    // An upper limit: a 61600-byte file is asked for whole, a 3 MiB one only for its first 1048576
    // bytes.
    static constexpr off_t kReadAheadBytes = 1 << 20;
    int m_Root = -1;
    int m_Lock = -1;
    std::unique_ptr<char[]> m_Listing;
};

} // namespace

FileOps& PosixFileOps()
{
    // Made on the first call and shared by all callers, so they also share its folder and lock.
    static PosixOps s_Ops;
    return s_Ops;
}

} // namespace NANDHost
