#include <dirent.h>
#include <fcntl.h>
#include <linux/io_uring.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "platform/nand/NANDFileOps.h"

namespace NANDHost
{

namespace
{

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
        return fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 ? KindOfMode(st.st_mode)
                                                                    : EntryKind::Other;
    }
    default:
        return EntryKind::Other;
    }
}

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
        if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
        {
            return Err();
        }
    }
    return 0;
}

// Asks the kernel for a file's first bytes without the asker waiting for the
// page set-up and the disk request: one small submission ring whose own kernel
// thread takes each request as it is posted (no system call while that thread
// is awake) and reads the bytes into a scratch area nothing looks at. The
// pages stay in the page cache for the reads that follow, which find them
// there or wait on them. Each request reads through a copy of the asker's
// descriptor, so the asker may close its own at once; the copy is closed when
// the request's answer is reaped (without waiting, at the next request or
// close). The ring is made at the first request and given back at shutdown;
// where the kernel cannot make one (too old, or forbidden here) Ask answers
// false and the caller asks the old way. A ring never crosses a fork: its
// thread would take a child's requests with the parent's descriptors, so a
// child makes its own.
class AheadRing
{
public:
    ~AheadRing() { Release(); }

    bool Ask(int fd, u64 length)
    {
        if (m_bRefused || length == 0)
            return false;
        if (m_Fd >= 0 && m_Owner != getpid())
            Forget();
        if (m_Fd < 0 && !Make())
            return false;
        Reap();
        const u32 tail = *m_SqTail;
        if (tail - __atomic_load_n(m_SqHead, __ATOMIC_ACQUIRE) >= m_SqEntries || m_Free.empty())
            return false;
        const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (copy < 0)
            return false;
        const u32 request = m_Free.back();
        m_Free.pop_back();
        m_Copies[request] = copy;
        const u32 slot = tail & *m_SqMask;
        io_uring_sqe& e = m_Sqes[slot];
        std::memset(&e, 0, sizeof e);
        e.opcode = IORING_OP_READV;
        e.fd = copy;
        e.off = 0;
        e.addr = reinterpret_cast<u64>(ScratchPieces());
        e.len = static_cast<u32>((length + kScratchBytes - 1) / kScratchBytes);
        e.user_data = request;
        m_SqArray[slot] = slot;
        __atomic_store_n(m_SqTail, tail + 1, __ATOMIC_RELEASE);
        // The thread sleeps once it has had nothing to do for a while; the
        // store above and this look are ordered against its own (a full fence
        // on both sides), so a request is never left to a sleeping thread.
        __atomic_thread_fence(__ATOMIC_SEQ_CST);
        if ((__atomic_load_n(m_SqFlags, __ATOMIC_RELAXED) & IORING_SQ_NEED_WAKEUP) != 0)
            syscall(SYS_io_uring_enter, m_Fd, 0, 0, IORING_ENTER_SQ_WAKEUP, nullptr, 0);
        return true;
    }

    // The answers only say whether the bytes came: each closes its copy of
    // the descriptor and is dropped.
    void Reap()
    {
        if (m_Fd < 0 || m_Owner != getpid())
            return;
        const u32 head = *m_CqHead;
        const u32 tail = __atomic_load_n(m_CqTail, __ATOMIC_ACQUIRE);
        for (u32 at = head; at != tail; ++at)
        {
            const io_uring_cqe& answer = m_Cqes[at & *m_CqMask];
            const u64 request = answer.user_data;
            if (request < kRequests && m_Copies[request] >= 0)
            {
                close(m_Copies[request]);
                m_Copies[request] = -1;
                m_Free.push_back(static_cast<u32>(request));
            }
        }
        if (head != tail)
            __atomic_store_n(m_CqHead, tail, __ATOMIC_RELEASE);
    }

    // Gives the ring back once the reads on their way have ended (they take
    // well under a second; after one the ring goes anyway, its thread ending
    // what it took, and the copies are closed).
    void Release()
    {
        if (m_Fd >= 0 && m_Owner == getpid())
        {
            for (int wait = 0; wait < 10000 && m_Free.size() < kRequests; ++wait)
            {
                usleep(100);
                Reap();
            }
        }
        Forget();
    }

private:
    static constexpr u32 kEntries = 16;
    static constexpr u32 kRequests = 4 * kEntries;
    static constexpr u32 kIdleMilliseconds = 2;
    static constexpr u64 kScratchBytes = 64 * 1024;
    static constexpr std::size_t kPieces = (1 << 20) / kScratchBytes;

    // Every piece of a request is the same scratch area: the kernel copies
    // each stretch of the file over the last.
    static const iovec* ScratchPieces()
    {
        alignas(4096) static char s_Scratch[kScratchBytes];
        static const auto s_Pieces = []
        {
            std::array<iovec, kPieces> pieces;
            pieces.fill(iovec{s_Scratch, kScratchBytes});
            return pieces;
        }();
        return s_Pieces.data();
    }

    bool Make()
    {
        io_uring_params p;
        std::memset(&p, 0, sizeof p);
        p.flags = IORING_SETUP_SQPOLL | IORING_SETUP_CQSIZE;
        p.sq_thread_idle = kIdleMilliseconds;
        p.cq_entries = kRequests;
        const long fd = syscall(SYS_io_uring_setup, kEntries, &p);
        if (fd < 0)
        {
            m_bRefused = true;
            return false;
        }
        m_Fd = static_cast<int>(fd);
        m_Owner = getpid();
        m_SqBytes = p.sq_off.array + p.sq_entries * sizeof(u32);
        m_CqBytes = p.cq_off.cqes + p.cq_entries * sizeof(io_uring_cqe);
        const bool single = (p.features & IORING_FEAT_SINGLE_MMAP) != 0;
        if (single)
            m_SqBytes = m_CqBytes = std::max(m_SqBytes, m_CqBytes);
        m_SqesBytes = p.sq_entries * sizeof(io_uring_sqe);
        m_Sq = Map(m_SqBytes, IORING_OFF_SQ_RING);
        m_Cq = single ? m_Sq : Map(m_CqBytes, IORING_OFF_CQ_RING);
        m_Sqes = static_cast<io_uring_sqe*>(Map(m_SqesBytes, IORING_OFF_SQES));
        if (m_Sq == nullptr || m_Cq == nullptr || m_Sqes == nullptr || p.cq_entries < kRequests)
        {
            Forget();
            m_bRefused = true;
            return false;
        }
        char* const sq = static_cast<char*>(m_Sq);
        char* const cq = static_cast<char*>(m_Cq);
        m_SqHead = reinterpret_cast<u32*>(sq + p.sq_off.head);
        m_SqTail = reinterpret_cast<u32*>(sq + p.sq_off.tail);
        m_SqMask = reinterpret_cast<u32*>(sq + p.sq_off.ring_mask);
        m_SqFlags = reinterpret_cast<u32*>(sq + p.sq_off.flags);
        m_SqArray = reinterpret_cast<u32*>(sq + p.sq_off.array);
        m_CqHead = reinterpret_cast<u32*>(cq + p.cq_off.head);
        m_CqTail = reinterpret_cast<u32*>(cq + p.cq_off.tail);
        m_CqMask = reinterpret_cast<u32*>(cq + p.cq_off.ring_mask);
        m_Cqes = reinterpret_cast<io_uring_cqe*>(cq + p.cq_off.cqes);
        m_SqEntries = p.sq_entries;
        m_Copies.fill(-1);
        m_Free.clear();
        for (u32 request = kRequests; request-- > 0;)
            m_Free.push_back(request);
        return true;
    }

    void* Map(std::size_t bytes, off_t what) const
    {
        void* at = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, m_Fd, what);
        return at == MAP_FAILED ? nullptr : at;
    }

    // Drops this process's view of the ring: its mappings, its descriptor and
    // the descriptors' copies (a child's copies of its parent's go without
    // touching the parent's).
    void Forget()
    {
        if (m_Sqes != nullptr)
            munmap(m_Sqes, m_SqesBytes);
        if (m_Cq != nullptr && m_Cq != m_Sq)
            munmap(m_Cq, m_CqBytes);
        if (m_Sq != nullptr)
            munmap(m_Sq, m_SqBytes);
        if (m_Fd >= 0)
            close(m_Fd);
        for (int& copy : m_Copies)
        {
            if (copy >= 0)
                close(copy);
            copy = -1;
        }
        m_Free.clear();
        m_Fd = -1;
        m_Sq = m_Cq = nullptr;
        m_Sqes = nullptr;
    }

    int m_Fd = -1;
    pid_t m_Owner = 0;
    bool m_bRefused = false;
    void* m_Sq = nullptr;
    void* m_Cq = nullptr;
    std::size_t m_SqBytes = 0;
    std::size_t m_CqBytes = 0;
    std::size_t m_SqesBytes = 0;
    u32* m_SqHead = nullptr;
    u32* m_SqTail = nullptr;
    u32* m_SqMask = nullptr;
    u32* m_SqFlags = nullptr;
    u32* m_SqArray = nullptr;
    u32* m_CqHead = nullptr;
    u32* m_CqTail = nullptr;
    u32* m_CqMask = nullptr;
    io_uring_sqe* m_Sqes = nullptr;
    io_uring_cqe* m_Cqes = nullptr;
    u32 m_SqEntries = 0;
    // Each request's copy of its descriptor (-1: the request is free).
    std::array<int, kRequests> m_Copies{};
    std::vector<u32> m_Free;
};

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
        Unlock();
        if (m_Root >= 0)
        {
            close(m_Root);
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
        return S_ISDIR(st.st_mode) ? 0 : -EEXIST;
    }

    int Lock() override
    {
        if (m_Lock < 0)
        {
            m_Lock = openat(m_Root, ".lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (m_Lock < 0)
                return Err();
        }
        if (flock(m_Lock, LOCK_EX | LOCK_NB) != 0)
        {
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
            close(m_Lock);
            m_Lock = -1;
        }
    }

    int Kind(const char* rel, EntryKind* kind, u64* size) override
    {
        struct stat st;
        *kind = EntryKind::Missing;
        *size = 0;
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
        // read or on its way. The ring's kernel thread makes the request
        // where it can; else the opener makes it, paying for the page set-up
        // and the submission itself. An open that only looks at the length
        // costs a little more.
        const off_t ahead = std::min<off_t>(st.st_size, kReadAheadBytes);
        if (!m_Ahead.Ask(f, static_cast<u64>(ahead)))
            posix_fadvise(f, 0, ahead, POSIX_FADV_WILLNEED);
        *fd = f;
        *size = static_cast<u64>(st.st_size);
        return 0;
    }

    int Create(const char* rel, int* fd) override
    {
        const int f = openat(m_Root, rel, O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (f < 0)
            return Err();
        *fd = f;
        return 0;
    }

    int Close(int fd) override
    {
        m_Ahead.Reap();
        return close(fd) == 0 ? 0 : Err();
    }

    int Size(int fd, u64* size) override
    {
        struct stat st;
        if (fstat(fd, &st) != 0)
            return Err();
        *size = static_cast<u64>(st.st_size);
        return 0;
    }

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
        const int result = fsync(f) == 0 ? 0 : Err();
        close(f);
        return result;
    }

    int Rename(const char* from, const char* to) override
    {
        return renameat(m_Root, from, m_Root, to) == 0 ? 0 : Err();
    }

    int Link(const char* from, const char* to) override
    {
        return linkat(m_Root, from, m_Root, to, 0) == 0 ? 0 : Err();
    }

    int Remove(const char* rel) override { return unlinkat(m_Root, rel, 0) == 0 ? 0 : Err(); }

    bool OpenAsksAhead() const override { return true; }

    void Release() override { m_Ahead.Release(); }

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
        auto finish = [&](int result)
        {
            if (!own)
                close(f);
            return result;
        };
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
                if (length <= kNameAt || length > end - at)
                    break;
                const unsigned char type = static_cast<unsigned char>(buffer[at + 18]);
                const char* name = buffer + at + kNameAt;
                const std::string entry(name, strnlen(name, length - kNameAt));
                at += length;
                if (entry == "." || entry == "..")
                    continue;
                out.push_back({entry, KindOf(f, type, entry.c_str())});
            }
        }
        return finish(0);
    }

private:
    static constexpr std::size_t kListingBytes = 32768;
    static constexpr off_t kReadAheadBytes = 1 << 20;
    int m_Root = -1;
    int m_Lock = -1;
    std::unique_ptr<char[]> m_Listing;
    AheadRing m_Ahead;
};

} // namespace

FileOps& PosixFileOps()
{
    static PosixOps s_Ops;
    return s_Ops;
}

} // namespace NANDHost
