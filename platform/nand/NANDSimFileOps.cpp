/*
 * Simulates a NAND folder tree in memory, with power loss and reboot. File contents live in
 * numbered inodes, and two trees of folder listings map names to them: the live tree, which calls
 * read and change, and the durable tree, which a reboot returns to. Sync saves one file's bytes
 * and SyncFolder one folder's names, so a newly created file needs both to survive with its
 * contents. File operations first pass through Tick, which fails them once the power is cut, until
 * Reboot. The Put, Get and Names helpers bypass Tick to set up or inspect the state directly.
 */
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

#include "platform/nand/NANDFileOps.h"

namespace NANDHost
{

namespace
{

struct Inode
{
    EntryKind kind = EntryKind::Regular;
    // Reads and writes use this copy; a reboot discards it and starts again from synced.
    std::vector<u8> live;
    std::vector<u8> synced;
};

// A write made after its file's last sync.
struct UnsyncedWrite
{
    u32 inode;
    u64 offset;
    std::vector<u8> bytes;
};

using Folder = std::map<std::string, u32>;

// Splits at the last slash: "a/b/c" gives folder "a/b" and name "c", while "c" gives the empty
// folder, which is the root's key in both trees.
void SplitPath(const std::string& rel, std::string& folder, std::string& name)
{
    const std::size_t slash = rel.rfind('/');
    if (slash == std::string::npos)
    {
        folder.clear();
        name = rel;
    }
    else
    {
        folder = rel.substr(0, slash);
        name = rel.substr(slash + 1);
    }
}

void WriteInto(std::vector<u8>& data, u64 offset, const u8* bytes, u64 length)
{
    if (data.size() < offset + length)
    {
        // Only ever grows the file, filling a gap with zeros: 2 bytes at offset 6 of a 4-byte file
        // make it 8 long, with bytes 4 and 5 zero.
        data.resize(offset + length, 0);
    }
    std::memcpy(data.data() + offset, bytes, length);
}

} // namespace

struct SimFileOps::Impl
{
    std::map<u32, Inode> inodes;
    // Ids start at 1, so 0 can mean "no entry", and they are not reused, so a leftover unsynced
    // write cannot land in a newer file.
    u32 nextInode = 1;
    // Keyed by the folder's full path, not nested: each folder has its own listing here, besides
    // its entry in the parent's listing.
    std::map<std::string, Folder> live;
    std::map<std::string, Folder> durable;
    std::vector<UnsyncedWrite> unsynced;
    std::map<int, u32> fds;
    // The path given at open; a later rename does not change what the write log reports for that
    // descriptor.
    std::map<int, std::string> fdPaths;
    std::vector<SimFileOps::WriteRecord> writes;
    int nextFd = 3;
    bool locked = false;

    // The inode a path names in the live tree, or 0.
    u32 Find(const std::string& rel, const std::map<std::string, Folder>& tree) const
    {
        if (rel.empty())
        {
            return 0;
        }
        std::string folder, name;
        SplitPath(rel, folder, name);
        const auto f = tree.find(folder);
        if (f == tree.end())
        {
            return 0;
        }
        const auto e = f->second.find(name);
        return e == f->second.end() ? 0 : e->second;
    }
    Folder* FolderOf(const std::string& rel, std::string& name)
    {
        std::string folder;
        SplitPath(rel, folder, name);
        const auto f = live.find(folder);
        return f == live.end() ? nullptr : &f->second;
    }
    u32 NewInode(EntryKind kind)
    {
        const u32 id = nextInode++;
        inodes[id].kind = kind;
        return id;
    }
    // Drops the inodes no name (live or durable) and no open file holds.
    void Sweep()
    {
        std::set<u32> held;
        for (const auto* tree : {&live, &durable})
        {
            for (const auto& [folder, entries] : *tree)
            {
                for (const auto& [name, id] : entries)
                {
                    held.insert(id);
                }
            }
        }
        for (const auto& [fd, id] : fds)
        {
            held.insert(id);
        }
        std::erase_if(inodes, [&held](const auto& entry) { return held.count(entry.first) == 0; });
        // Reboot indexes inodes by these ids, so a write to a dropped inode would bring it back as
        // an empty entry if it stayed queued.
        std::erase_if(unsynced, [&held](const UnsyncedWrite& w) { return held.count(w.inode) == 0; });
    }
    EntryKind KindOf(u32 inode) const
    {
        const auto i = inodes.find(inode);
        return i == inodes.end() ? EntryKind::Missing : i->second.kind;
    }
    // Enters the folder in both trees at once, so it needs no SyncFolder. Existing listings and an
    // existing live id are kept; the root gets a listing but no inode, having no parent to be
    // named in.
    void MakeFolderDurable(const std::string& rel)
    {
        if (live.count(rel) == 0)
        {
            live[rel];
        }
        durable[rel];
        if (!rel.empty())
        {
            std::string parent, name;
            SplitPath(rel, parent, name);
            u32 id = Find(rel, live);
            if (id == 0)
            {
                id = NewInode(EntryKind::Folder);
            }
            live[parent][name] = id;
            durable[parent][name] = id;
        }
    }
};

SimFileOps::SimFileOps() : m_pImpl(std::make_unique<Impl>())
{
    m_pImpl->MakeFolderDurable("");
}

SimFileOps::~SimFileOps() = default;

// Charges one operation to the budget. With 2 left, two calls succeed and the third cuts the
// power; from then on each call fails until Reboot. All bits set means no limit and is not counted
// down. m_Operations counts only the calls let through.
bool SimFileOps::Tick()
{
    if (m_bPowerCut)
    {
        return false;
    }
    if (m_OperationsLeft == 0)
    {
        m_bPowerCut = true;
        return false;
    }
    if (m_OperationsLeft != ~u64{0})
    {
        --m_OperationsLeft;
    }
    ++m_Operations;
    return true;
}

int SimFileOps::Prepare(const char*)
{
    return Tick() ? 0 : -EIO;
}

int SimFileOps::MakeFolder(const char* rel)
{
    if (!Tick())
    {
        return -EIO;
    }
    const u32 id = m_pImpl->Find(rel, m_pImpl->live);
    if (id != 0)
    {
        return m_pImpl->KindOf(id) == EntryKind::Folder ? 0 : -EEXIST;
    }
    m_pImpl->MakeFolderDurable(rel);
    return 0;
}

int SimFileOps::Lock()
{
    if (!Tick())
    {
        return -EIO;
    }
    if (m_bLockedElsewhere)
    {
        return -EWOULDBLOCK;
    }
    // The lock file is entered in both trees, so it outlives a reboot without any sync.
    if (m_pImpl->Find(".lock", m_pImpl->live) == 0)
    {
        const u32 id = m_pImpl->NewInode(EntryKind::Regular);
        m_pImpl->live[""][".lock"] = id;
        m_pImpl->durable[""][".lock"] = id;
    }
    m_pImpl->locked = true;
    return 0;
}

void SimFileOps::Unlock()
{
    m_pImpl->locked = false;
}

int SimFileOps::Kind(const char* rel, EntryKind* kind, u64* size)
{
    if (!Tick())
    {
        return -EIO;
    }
    *kind = EntryKind::Missing;
    *size = 0;
    // The root has no inode, so Find would report it as missing.
    if (*rel == 0)
    {
        *kind = EntryKind::Folder;
        return 0;
    }
    const u32 id = m_pImpl->Find(rel, m_pImpl->live);
    if (id == 0)
    {
        return -ENOENT;
    }
    *kind = m_pImpl->KindOf(id);
    *size = m_pImpl->inodes[id].live.size();
    return 0;
}

int SimFileOps::OpenRead(const char* rel, int* fd, u64* size)
{
    if (!Tick())
    {
        return -EIO;
    }
    const u32 id = m_pImpl->Find(rel, m_pImpl->live);
    if (id == 0)
    {
        return -ENOENT;
    }
    switch (m_pImpl->KindOf(id))
    {
    case EntryKind::Regular:
        break;
    case EntryKind::Link:
        return -ELOOP;
    case EntryKind::Folder:
        return -EISDIR;
    default:
        return -EINVAL;
    }
    *fd = m_pImpl->nextFd++;
    m_pImpl->fds[*fd] = id;
    m_pImpl->fdPaths[*fd] = rel;
    *size = m_pImpl->inodes[id].live.size();
    return 0;
}

// An existing file is not truncated: the name moves to a fresh, empty inode. The old contents stay
// reachable through descriptors already open and through the durable name, so a reboot before
// SyncFolder brings the old file back.
int SimFileOps::Create(const char* rel, int* fd)
{
    if (!Tick())
    {
        return -EIO;
    }
    std::string name;
    Folder* folder = m_pImpl->FolderOf(rel, name);
    if (folder == nullptr)
    {
        return -ENOENT;
    }
    const auto existing = folder->find(name);
    if (existing != folder->end() && m_pImpl->KindOf(existing->second) == EntryKind::Folder)
    {
        return -EISDIR;
    }
    const u32 id = m_pImpl->NewInode(EntryKind::Regular);
    (*folder)[name] = id;
    *fd = m_pImpl->nextFd++;
    m_pImpl->fds[*fd] = id;
    m_pImpl->fdPaths[*fd] = rel;
    return 0;
}

int SimFileOps::Close(int fd)
{
    if (!Tick())
    {
        return -EIO;
    }
    if (m_pImpl->fds.erase(fd) != 1)
    {
        return -EBADF;
    }
    m_pImpl->fdPaths.erase(fd);
    m_pImpl->Sweep();
    return 0;
}

int SimFileOps::Size(int fd, u64* size)
{
    if (!Tick())
    {
        return -EIO;
    }
    const auto f = m_pImpl->fds.find(fd);
    if (f == m_pImpl->fds.end())
    {
        return -EBADF;
    }
    *size = m_pImpl->inodes[f->second].live.size();
    return 0;
}

s64 SimFileOps::Read(int fd, void* data, u64 length, u64 offset)
{
    if (!Tick())
    {
        return -EIO;
    }
    const auto f = m_pImpl->fds.find(fd);
    if (f == m_pImpl->fds.end())
    {
        return -EBADF;
    }
    const std::vector<u8>& bytes = m_pImpl->inodes[f->second].live;
    // Also keeps the subtraction below from wrapping. Reading 4 bytes at offset 8 of a 10-byte
    // file returns 2.
    if (offset >= bytes.size())
    {
        return 0;
    }
    const u64 n = std::min<u64>(length, bytes.size() - offset);
    std::memcpy(data, bytes.data() + offset, n);
    return static_cast<s64>(n);
}

// Stores as much as the byte budget allows. With 10 bytes left, a 16-byte write leaves its first
// 10 in the file, cuts the power and returns -EIO; a write of exactly 10 succeeds, and the next
// non-empty one stores nothing and cuts.
s64 SimFileOps::Write(int fd, const void* data, u64 length, u64 offset)
{
    if (!Tick())
    {
        return -EIO;
    }
    const auto f = m_pImpl->fds.find(fd);
    if (f == m_pImpl->fds.end())
    {
        return -EBADF;
    }
    u64 n = length;
    const bool cut = n > m_BytesLeft;
    if (cut)
    {
        n = m_BytesLeft;
    }
    const u8* bytes = static_cast<const u8*>(data);
    if (n > 0)
    {
        WriteInto(m_pImpl->inodes[f->second].live, offset, bytes, n);
        // Queued as its own copy, since the caller's buffer may change before Reboot replays it.
        m_pImpl->unsynced.push_back({f->second, offset, std::vector<u8>(bytes, bytes + n)});
        m_pImpl->writes.push_back({m_pImpl->fdPaths[fd], offset, n});
    }
    m_BytesWritten += n;
    if (m_BytesLeft != ~u64{0})
    {
        m_BytesLeft -= n;
    }
    if (cut)
    {
        m_bPowerCut = true;
        return -EIO;
    }
    return static_cast<s64>(n);
}

int SimFileOps::Sync(int fd)
{
    if (!Tick())
    {
        return -EIO;
    }
    const auto f = m_pImpl->fds.find(fd);
    if (f == m_pImpl->fds.end())
    {
        return -EBADF;
    }
    const u32 id = f->second;
    Inode& inode = m_pImpl->inodes[id];
    inode.synced = inode.live;
    // The synced copy now holds these bytes; replaying them would also use up Reboot's budget for
    // writes that are really unsynced.
    std::erase_if(m_pImpl->unsynced, [id](const UnsyncedWrite& w) { return w.inode == id; });
    return 0;
}

// Saves which names the folder holds, not the files' bytes: a file whose folder was synced but
// which never was itself comes back empty, unless Reboot keeps its writes.
int SimFileOps::SyncFolder(const char* rel)
{
    if (!Tick())
    {
        return -EIO;
    }
    const auto f = m_pImpl->live.find(rel);
    if (f == m_pImpl->live.end())
    {
        return -ENOENT;
    }
    m_pImpl->durable[rel] = f->second;
    // The replaced durable listing may have held the last name of a removed or overwritten file.
    m_pImpl->Sweep();
    return 0;
}

// Changes the live tree only, replacing a file already at the target. Until the folders are synced
// a reboot undoes it; a move between two folders needs both synced, as each listing is saved
// separately.
int SimFileOps::Rename(const char* from, const char* to)
{
    if (!Tick())
    {
        return -EIO;
    }
    std::string fromName, toName;
    Folder* fromFolder = m_pImpl->FolderOf(from, fromName);
    Folder* toFolder = m_pImpl->FolderOf(to, toName);
    if (fromFolder == nullptr || toFolder == nullptr || fromFolder->count(fromName) == 0)
    {
        return -ENOENT;
    }
    const u32 id = (*fromFolder)[fromName];
    const auto target = toFolder->find(toName);
    if (target != toFolder->end() && m_pImpl->KindOf(target->second) == EntryKind::Folder &&
        m_pImpl->KindOf(id) != EntryKind::Folder)
    {
        return -EISDIR;
    }
    fromFolder->erase(fromName);
    (*toFolder)[toName] = id;
    m_pImpl->Sweep();
    return 0;
}

// Both names share one inode, so a write through either shows in both, and the contents last until
// neither name nor any descriptor holds them.
int SimFileOps::Link(const char* from, const char* to)
{
    if (!Tick())
    {
        return -EIO;
    }
    std::string toName;
    const u32 id = m_pImpl->Find(from, m_pImpl->live);
    Folder* toFolder = m_pImpl->FolderOf(to, toName);
    if (id == 0 || toFolder == nullptr)
    {
        return -ENOENT;
    }
    if (m_pImpl->KindOf(id) == EntryKind::Folder)
    {
        return -EPERM;
    }
    if (toFolder->count(toName) != 0)
    {
        return -EEXIST;
    }
    (*toFolder)[toName] = id;
    return 0;
}

int SimFileOps::Remove(const char* rel)
{
    if (!Tick())
    {
        return -EIO;
    }
    std::string name;
    Folder* folder = m_pImpl->FolderOf(rel, name);
    if (folder == nullptr || folder->count(name) == 0)
    {
        return -ENOENT;
    }
    if (m_pImpl->KindOf((*folder)[name]) == EntryKind::Folder)
    {
        return -EISDIR;
    }
    folder->erase(name);
    m_pImpl->Sweep();
    return 0;
}

int SimFileOps::List(const char* rel, std::vector<DirEntry>& out)
{
    // Cleared before Tick, so a failed call leaves an empty list and not stale entries.
    out.clear();
    if (!Tick())
    {
        return -EIO;
    }
    const auto f = m_pImpl->live.find(rel);
    if (f == m_pImpl->live.end())
    {
        return -ENOENT;
    }
    for (const auto& [name, id] : f->second)
    {
        out.push_back({name, m_pImpl->KindOf(id)});
    }
    return 0;
}

void SimFileOps::CutAfterOperations(u64 operations)
{
    m_OperationsLeft = operations;
}

void SimFileOps::CutAtWrittenByte(u64 bytes)
{
    m_BytesLeft = bytes;
}

// Rebuilds the state after a power loss: synced contents, then up to keepUnsynced bytes of
// unsynced writes, oldest first. With 6 and two queued 4-byte writes, the first lands whole and
// the second loses its last 2 bytes. The write log and the operation and byte counts carry on.
void SimFileOps::Reboot(u64 keepUnsynced)
{
    Impl& s = *m_pImpl;
    for (auto& [id, inode] : s.inodes)
    {
        inode.live = inode.synced;
    }
    u64 budget = keepUnsynced;
    for (const UnsyncedWrite& w : s.unsynced)
    {
        if (budget == 0)
        {
            break;
        }
        const u64 n = std::min<u64>(budget, w.bytes.size());
        WriteInto(s.inodes[w.inode].live, w.offset, w.bytes.data(), n);
        // kKeepAll is no byte count, so it is left whole and every queued write is replayed.
        if (budget != kKeepAll)
        {
            budget -= n;
        }
    }
    for (auto& [id, inode] : s.inodes)
    {
        // What survived is now on storage, so a second reboot must not lose it.
        inode.synced = inode.live;
    }
    s.unsynced.clear();
    s.live = s.durable;
    s.fds.clear();
    s.fdPaths.clear();
    // Runs after the descriptors are cleared and live matches durable, so files held only by those
    // are dropped here.
    s.Sweep();
    s.locked = false;
    m_bPowerCut = false;
    m_OperationsLeft = ~u64{0};
    m_BytesLeft = ~u64{0};
}

// Fills both contents and both trees, so the file survives a reboot with no sync, and neither
// budget nor the write log is touched.
void SimFileOps::PutFile(const std::string& rel, const std::vector<u8>& bytes)
{
    std::string folder, name;
    SplitPath(rel, folder, name);
    if (m_pImpl->live.count(folder) == 0)
    {
        m_pImpl->MakeFolderDurable(folder);
    }
    const u32 id = m_pImpl->NewInode(EntryKind::Regular);
    m_pImpl->inodes[id].live = bytes;
    m_pImpl->inodes[id].synced = bytes;
    m_pImpl->live[folder][name] = id;
    m_pImpl->durable[folder][name] = id;
}

void SimFileOps::PutEntry(const std::string& rel, EntryKind kind)
{
    if (kind == EntryKind::Folder)
    {
        m_pImpl->MakeFolderDurable(rel);
        return;
    }
    std::string folder, name;
    SplitPath(rel, folder, name);
    if (m_pImpl->live.count(folder) == 0)
    {
        m_pImpl->MakeFolderDurable(folder);
    }
    const u32 id = m_pImpl->NewInode(kind);
    m_pImpl->live[folder][name] = id;
    m_pImpl->durable[folder][name] = id;
}

// Refers to the log itself, so later writes and ClearWrites change what the caller sees.
const std::vector<SimFileOps::WriteRecord>& SimFileOps::Writes() const
{
    return m_pImpl->writes;
}

void SimFileOps::ClearWrites()
{
    m_pImpl->writes.clear();
}

bool SimFileOps::GetFile(const std::string& rel, std::vector<u8>& bytes) const
{
    const u32 id = m_pImpl->Find(rel, m_pImpl->live);
    if (id == 0 || m_pImpl->KindOf(id) != EntryKind::Regular)
    {
        return false;
    }
    bytes = m_pImpl->inodes.at(id).live;
    return true;
}

std::vector<std::string> SimFileOps::Names(const std::string& folderRel) const
{
    std::vector<std::string> names;
    const auto f = m_pImpl->live.find(folderRel);
    if (f != m_pImpl->live.end())
    {
        for (const auto& entry : f->second)
        {
            names.push_back(entry.first);
        }
    }
    return names;
}

} // namespace NANDHost
