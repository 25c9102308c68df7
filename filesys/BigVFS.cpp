/*
 * Finds named members inside registered BIG archives and serves them as seekable files read
 * through the archive's own file handle. Registration reads and checks a header, keeps a copy of
 * it in memory with an optional hash index of the names, and links the archive into a list
 * searched in registration order. Opening a name walks that list and takes a member record whose
 * index becomes the handle. Reading and seeking turn member offsets into archive offsets and pass
 * them to the container driver. Members of one archive share a single file position, so a caller
 * seeks before it reads whenever the position may lie elsewhere.
 */
#include "filesys/BigVFS.h"

#include <cstring>
#include <new>

#include "filesys/FileSys.h"
#include "foundation/memory/GlobalAllocator.h"
#include "platform/os/OSMemory.h"

namespace VrelFile
{
namespace
{

// Record indices and list counts are stored as s16, with -1 meaning none, so 32767 is the largest
// count that fits.
constexpr int kMaxRecords = 32767;
constexpr u32 kRecordsOffset = 84; // from the block start, rounded up to 8
constexpr u32 kFirstRead = 2048;
constexpr int kOpenPrio = 100;
constexpr int kFlagHighHeap = 0x100;
constexpr u32 kHeaderAllocFlags = 4;
constexpr int kMaxArchiveNameLength = 259; // before '|'

// A list of records linked by index.
struct IndexList
{
    s16 mHead = -1;
    s16 mTail = -1;
    s16 mCount = 0;
};

// The record must not be on another list, because its links are overwritten. On an empty list
// mTail is -1, so the record becomes both head and tail.
template <class Record> void Append(IndexList& list, Record* records, int index)
{
    Record& r = records[index];
    r.mPrev = list.mTail;
    r.mNext = -1;
    if (list.mTail >= 0)
        records[list.mTail].mNext = index;
    else
        list.mHead = static_cast<s16>(index);
    list.mTail = static_cast<s16>(index);
    ++list.mCount;
}

template <class Record> void Prepend(IndexList& list, Record* records, int index)
{
    Record& r = records[index];
    r.mPrev = -1;
    r.mNext = list.mHead;
    if (list.mHead >= 0)
        records[list.mHead].mPrev = index;
    else
        list.mTail = static_cast<s16>(index);
    list.mHead = static_cast<s16>(index);
    ++list.mCount;
}

// The record must be on this very list: at either end of the chain the list's own head or tail is
// rewritten. Removing the sole record writes -1 to both, which leaves a valid empty list.
template <class Record> void Unlink(IndexList& list, Record* records, int index)
{
    Record& r = records[index];
    if (r.mPrev >= 0)
        records[r.mPrev].mNext = r.mNext;
    else
        list.mHead = static_cast<s16>(r.mNext);
    if (r.mNext >= 0)
        records[r.mNext].mPrev = r.mPrev;
    else
        list.mTail = static_cast<s16>(r.mPrev);
    r.mPrev = r.mNext = -1;
    --list.mCount;
}

// Returns -1 and changes nothing when the list is empty; callers take that as having run out of
// records.
template <class Record> int PopHead(IndexList& list, Record* records)
{
    const int index = list.mHead;
    if (index >= 0)
        Unlink(list, records, index);
    return index;
}

Jx::Allocator::IAllocator* FileAllocator()
{
    return gFileSysOpts.allocator != nullptr ? gFileSysOpts.allocator
                                             : &KESTRA::GlobalAllocator::GetSingleton();
}

// True when the file allocator can give a block of size bytes. The global heap
// stops the program on a request it cannot meet, so a size taken from an
// archive is held against its largest free block first (with room for the
// block's own bookkeeping); another allocator answers null itself.
bool FileAllocatorCanGive(u32 size)
{
    KESTRA::GlobalAllocator& global = KESTRA::GlobalAllocator::GetSingleton();
    if (FileAllocator() != global.GetIAllocator())
        return true;
    constexpr u32 kBookkeeping = 256;
    u32 heapSize = 0;
    u32 largestFree = 0;
    global.GrabMemInfo(heapSize, largestFree);
    // The first test keeps the unsigned subtraction from wrapping: with 100 bytes free, 100 - 256
    // would become a huge number and every size would pass. With 1000 bytes free, sizes up to 744
    // pass.
    return largestFree > kBookkeeping && size <= largestFree - kBookkeeping;
}

// Holds the driver's open lock for a scope.
class OpenLock
{
public:
    explicit OpenLock(DeviceDriver& driver) : mDriver(driver) { mDriver.LockOpen(); }
    ~OpenLock() { mDriver.UnlockOpen(); }
    OpenLock(const OpenLock&) = delete;
    OpenLock& operator=(const OpenLock&) = delete;

private:
    DeviceDriver& mDriver;
};

} // namespace

// The object sits at the start of a block supplied by the caller, with the archive records and
// then the member records behind it in the same block. The arrays are found by address arithmetic
// from this, so the object cannot be moved or created outside such a block.
class BigVfsImpl final : public BigVFS
{
public:
    // Narrowing to s16 loses nothing because Create refuses counts above kMaxRecords. The counts
    // must be set before the loops, since Members() uses mMaxArchives to find its array. Records
    // are appended in ascending order, so record 0 is handed out first.
    BigVfsImpl(int maxArchives, int maxMembers)
        : mMaxArchives(static_cast<s16>(maxArchives)), mMaxMembers(static_cast<s16>(maxMembers))
    {
        for (int i = 0; i < mMaxArchives; ++i)
        {
            new (&Archives()[i]) BigFileStruct{};
            Append(mFreeArchives, Archives(), i);
        }
        for (int i = 0; i < mMaxMembers; ++i)
        {
            new (&Members()[i]) MemberFileStruct{};
            Append(mFreeMembers, Members(), i);
        }
    }

    int AddArchiveFromFile(const char* path, int flags) override;
    eBigStatus GetLastStatus() const override { return mLastStatus; }
    const char* GetArchivePath(int id) const override;

    long Open(const char* name, int mode, long* container) override;
    void Close(long handle) override;
    unsigned long Read(long handle, void* buffer, unsigned long size, DeviceDriver* containerDriver,
                       long containerHandle) override;
    unsigned long long Seek(long handle, unsigned long long offset, int whence, DeviceDriver* containerDriver,
                            long containerHandle) override;
    unsigned long long Getsize(long handle) override;
    unsigned long long QueryLocation(long handle) override;

private:
    u8* Block() const { return reinterpret_cast<u8*>(const_cast<BigVfsImpl*>(this)); }
    BigFileStruct* Archives() const
    {
        // For a block at 0x1000 the sum is 0x1054, and rounding up to a multiple of 8 gives
        // 0x1058, so the records start 88 bytes in.
        const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(Block()) + kRecordsOffset;
        return reinterpret_cast<BigFileStruct*>((at + 7) & ~std::uintptr_t{7});
    }
    MemberFileStruct* Members() const
    {
        return reinterpret_cast<MemberFileStruct*>(Archives() + mMaxArchives);
    }

    // The open member of a driver handle, or null.
    MemberFileStruct* MemberOf(long handle) const
    {
        // A handle is simply an index into the member records, so the range is checked before the
        // record is touched.
        if (handle < 0 || handle >= mMaxMembers)
            return nullptr;
        MemberFileStruct* m = &Members()[handle];
        return m->mArchive >= 0 ? m : nullptr;
    }
    static const u8* HeaderOf(const BigFileStruct& a)
    {
        return static_cast<const u8*>(OSConsoleToHost(a.mHeader));
    }
    static u32 HeaderSizeOf(const BigFileStruct& a)
    {
        // A kept header passed the check, so it holds its size field (in the
        // first 4 or 16 bytes) and at least 16 bytes when it needs them.
        return BIG_sizeofheader(HeaderOf(a), BIG_typeofheader(HeaderOf(a), 4) == kBigCompact ? 4 : 16);
    }
    // hash: BIG_namehash(member), the same for every archive searched.
    bool Find(const BigFileStruct& a, const char* member, u32 hash, BigEntry& out) const;
    // Common exit for a failed registration; the result is -1 in every case, so callers can return
    // it directly. An index of -1 means no record had been taken. Only the record is given back
    // here: the caller closes the file and frees the header first.
    int Refuse(int index, eBigStatus status)
    {
        OpenLock lock(*this);
        if (index >= 0)
        {
            // The reset comes before Prepend, since it would otherwise wipe the links that Prepend
            // writes.
            Archives()[index] = BigFileStruct{};
            // Back at the head: the next registration takes the same record.
            Prepend(mFreeArchives, Archives(), index);
        }
        mLastStatus = status;
        return -1;
    }

    s16 mMaxArchives;
    s16 mMaxMembers;
    // An archive record is on the free or the used list, except during its registration, when it
    // is on neither and belongs to the registering call alone.
    IndexList mFreeArchives;
    IndexList mUsedArchives;
    IndexList mFreeMembers;
    IndexList mUsedMembers;
    eBigStatus mLastStatus = eBigStatus::kOk;
};

static_assert(sizeof(BigVfsImpl) <= kRecordsOffset, "the driver must fit before the archive records");

namespace
{

// The name index of an archive: a header {u32 slot count (a power of two),
// u32 unused} and then that many slots {u32 folded-name hash, u32 header offset
// of the directory entry} (offset 0: empty; no entry starts at 0). Linear
// probing from the hash; only the first entry of each name goes in, so a hit is
// the first match of the directory search. The hash spares probes of other
// names a look at the header.
struct IndexSlot
{
    // In the leading header slot this field holds the slot count instead of a hash.
    u32 mHash;
    u32 mAt;
};

// The extra slot is the index header: 8 slots take 9 * 8 = 72 bytes.
u32 IndexBytes(u32 slots)
{
    return (slots + 1) * static_cast<u32>(sizeof(IndexSlot));
}

// The result is a power of two, so that a mask can replace a modulo, and it exceeds the entry
// count, so that an empty slot always remains to end a probe. For 10 entries the bound is 10 + 5 +
// 1 = 16, giving 16 slots; for 11 it is 17, giving 32.
u32 SlotsFor(u32 entries)
{
    u32 slots = 8;
    while (slots < entries + entries / 2 + 1)
        slots *= 2;
    return slots;
}

// Walks the directory twice, first to size the table and then to fill it. A null result is not an
// error for the archive, because Find then falls back to the ordered search.
IndexSlot* BuildIndex(const u8* header, u32 headerSize, u32 flags)
{
    u32 count = 0;
    BigEntry entry;
    for (u32 cursor = 0; BIG_nextentry(header, headerSize, cursor, entry);)
        ++count;
    // Bounds the arithmetic that follows: at this limit the table has 2^26 slots and takes about
    // 512 MB, which still fits in a u32. Far larger counts would overflow the byte size or the
    // doubling in SlotsFor.
    if (count > (1u << 25))
        return nullptr;
    const u32 slots = SlotsFor(count);
    if (!FileAllocatorCanGive(IndexBytes(slots)))
        return nullptr;
    Jx::Allocator::IAllocator* allocator = FileAllocator();
    const Jx::TagValuePair allocFlags(Jx::kTagFlags, flags);
    const Jx::TagValuePair alignment(Jx::kTagAlignment, 16u, &allocFlags);
    // The three tags form a chain through their last argument, so passing the name tag passes the
    // alignment and flags too.
    const Jx::TagValuePair name(Jx::kTagName, static_cast<const void*>("BF Index"), &alignment);
    IndexSlot* index = static_cast<IndexSlot*>(allocator->Alloc(IndexBytes(slots), name));
    if (index == nullptr)
        return nullptr;
    // The record keeps the index as a console address, so a block outside console memory cannot be
    // used and is given back.
    if (!OSIsHostInConsoleMemory(index, IndexBytes(slots)))
    {
        allocator->Free(index, IndexBytes(slots));
        return nullptr;
    }
    // Zeroing marks every slot empty, which the probe loops depend on.
    std::memset(index, 0, IndexBytes(slots));
    index[0].mHash = slots;
    IndexSlot* table = index + 1;
    for (u32 cursor = 0; BIG_nextentry(header, headerSize, cursor, entry);)
    {
        const u32 hash = BIG_namehash(entry.mpName);
        u32 i = hash & (slots - 1);
        // Probing wraps at the end of the table: with 8 slots, hash 15 starts at slot 7 and goes
        // on to slot 0. It stops at an empty slot or at an equal name, and in the second case the
        // later duplicate is left out.
        for (; table[i].mAt != 0; i = (i + 1) & (slots - 1))
        {
            // BIG_nextentry advances the cursor it is given, so it gets a copy and the stored
            // offset stays intact.
            u32 other = table[i].mAt;
            BigEntry seen;
            if (table[i].mHash == hash && BIG_nextentry(header, headerSize, other, seen) &&
                BIG_namesmatch(seen.mpName, entry.mpName))
                break;
        }
        // The slot stores entry.mAt, the start of the entry, because cursor has already moved past
        // it.
        if (table[i].mAt == 0)
            table[i] = IndexSlot{hash, entry.mAt};
    }
    return index;
}

} // namespace

bool BigVfsImpl::Find(const BigFileStruct& a, const char* member, u32 hash, BigEntry& out) const
{
    const u8* header = HeaderOf(a);
    const u32 headerSize = HeaderSizeOf(a);
    if (a.mIndex == 0)
        return BIG_findentry(header, headerSize, member, out);
    const IndexSlot* index = static_cast<const IndexSlot*>(OSConsoleToHost(a.mIndex));
    const u32 mask = index[0].mHash - 1;
    const IndexSlot* table = index + 1;
    // Ends at the first empty slot, which SlotsFor guarantees. An equal hash is not proof of an
    // equal name, so the entry is decoded and its name compared before it counts as a hit.
    for (u32 i = hash & mask; table[i].mAt != 0; i = (i + 1) & mask)
    {
        u32 cursor = table[i].mAt;
        if (table[i].mHash == hash && BIG_nextentry(header, headerSize, cursor, out) &&
            BIG_namesmatch(out.mpName, member))
            return true;
    }
    // A candidate that failed the name comparison may have filled out, so it is cleared to keep a
    // miss from carrying another member's data.
    out = BigEntry{};
    return false;
}

// The 88 is kRecordsOffset rounded up to 8. Zero signals counts out of range, while zero archives
// and zero members is a valid request for 88 bytes.
int BigVFS::GetInstanceSize(int maxArchives, int maxMembers)
{
    if (maxArchives < 0 || maxMembers < 0 || maxArchives > kMaxRecords || maxMembers > kMaxRecords)
        return 0;
    return maxArchives * static_cast<int>(sizeof(BigFileStruct)) +
           maxMembers * static_cast<int>(sizeof(MemberFileStruct)) + 88;
}

BigVFS* BigVFS::Create(int maxArchives, int maxMembers, void* memory)
{
    // The 8-byte alignment makes the records begin exactly 88 bytes in, as GetInstanceSize
    // assumes.
    if (memory == nullptr || (reinterpret_cast<std::uintptr_t>(memory) & 7) != 0 ||
        GetInstanceSize(maxArchives, maxMembers) == 0)
        return nullptr;
    std::memset(memory, 0, static_cast<std::size_t>(GetInstanceSize(maxArchives, maxMembers)));
    return new (memory) BigVfsImpl(maxArchives, maxMembers);
}

// Takes a free record, reads and checks the header, and publishes the archive as the last step. On
// success the file stays open, because its handle is what Open gives out for reading members.
// Every failure after the open closes the file before the record goes back.
int BigVfsImpl::AddArchiveFromFile(const char* path, int flags)
{
    int index;
    {
        // The scope ends before any call to Refuse, which takes the lock itself, and before the
        // file reads, which run without it.
        OpenLock lock(*this);
        index = PopHead(mFreeArchives, Archives());
    }
    if (index < 0)
        return Refuse(-1, eBigStatus::kNoFreeRecord);
    if (path == nullptr || std::strlen(path) >= sizeof(BigFileStruct::mPath))
        return Refuse(index, eBigStatus::kPathTooLong);

    const int file = FILESYS_opensync(path, 1, kOpenPrio);
    unsigned long long location = 0, fileSize = 0;
    if (file == 0)
        return Refuse(index, eBigStatus::kOpenFailed);
    if (!GetInfoFastByHandle(file, location, fileSize))
    {
        (void)FILESYS_closesync(file, kOpenPrio);
        return Refuse(index, eBigStatus::kOpenFailed);
    }

    alignas(128) u8 first[kFirstRead];
    const int got = FILESYS_readsync(file, 0, first, static_cast<int>(kFirstRead), kOpenPrio);
    // A failed read counts as zero bytes, which the header check then refuses as too short.
    const u32 have = got > 0 ? static_cast<u32>(got) : 0;
    // Tracks where the file handle stands, so that later reads and seeks know the position without
    // asking the file.
    u64 position = have;
    // Everything the first block can tell is checked before any allocation: a
    // header larger than the file is refused here.
    eBigStatus status = BIG_checkheader(first, have, fileSize);
    const u32 headerSize = BIG_sizeofheader(first, have);
    // An incomplete header is no refusal at this point; it only means that the header is longer
    // than the first block.
    if (status != eBigStatus::kOk && status != eBigStatus::kHeaderIncomplete)
    {
        (void)FILESYS_closesync(file, kOpenPrio);
        return Refuse(index, status);
    }

    if (!FileAllocatorCanGive(headerSize))
    {
        (void)FILESYS_closesync(file, kOpenPrio);
        return Refuse(index, eBigStatus::kNoMemory);
    }
    Jx::Allocator::IAllocator* allocator = FileAllocator();
    const Jx::TagValuePair allocFlags(Jx::kTagFlags, (flags & kFlagHighHeap) != 0 ? kHeaderAllocFlags : 0u);
    const Jx::TagValuePair alignment(Jx::kTagAlignment, 16u, &allocFlags);
    const Jx::TagValuePair name(Jx::kTagName, static_cast<const void*>("BF Header"), &alignment);
    u8* header = static_cast<u8*>(allocator->Alloc(headerSize, name));
    if (header == nullptr || !OSIsHostInConsoleMemory(header, headerSize))
    {
        if (header != nullptr)
            allocator->Free(header, headerSize);
        (void)FILESYS_closesync(file, kOpenPrio);
        return Refuse(index, eBigStatus::kNoMemory);
    }
    // A 5000-byte header takes 2048 bytes from the first block and 2952 from a second read,
    // leaving the position at 5000. A 600-byte header needs no second read, and the position stays
    // at the end of the first block.
    const u32 firstPart = headerSize < have ? headerSize : have;
    std::memcpy(header, first, firstPart);
    if (headerSize > firstPart)
    {
        const int rest = static_cast<int>(headerSize - firstPart);
        const int more =
            FILESYS_readsync(file, static_cast<int>(firstPart), header + firstPart, rest, kOpenPrio);
        position = u64{firstPart} + (more > 0 ? static_cast<u32>(more) : 0);
        // A header the file does not deliver whole is not parsed.
        status = more == rest ? BIG_checkheader(header, headerSize, fileSize) : eBigStatus::kShortRead;
    }
    if (status != eBigStatus::kOk)
    {
        allocator->Free(header, headerSize);
        (void)FILESYS_closesync(file, kOpenPrio);
        return Refuse(index, status);
    }

    // Without memory for the index the directory is searched in order.
    const IndexSlot* names = BuildIndex(header, headerSize, static_cast<u32>(allocFlags.mValue.mInt));

    // Held until the function returns, so the record is filled and linked under one lock. Linking
    // comes after the fields are set, so a search cannot meet an archive without its header.
    OpenLock lock(*this);
    BigFileStruct& a = Archives()[index];
    a.mFileHandle = file;
    a.mHeader = OSHostToConsole(header);
    a.mIndex = names != nullptr ? OSHostToConsole(names) : 0;
    std::strncpy(a.mPath, path, sizeof(a.mPath) - 1);
    a.mLocation = location;
    a.mPosition = position;
    // Archives are searched in the order they were registered.
    Append(mUsedArchives, Archives(), index);
    mLastStatus = eBigStatus::kOk;
    return index;
}

// A header address of 0 marks a record with no registered archive. The returned pointer leads into
// the record itself and is not a copy.
const char* BigVfsImpl::GetArchivePath(int id) const
{
    if (id < 0 || id >= mMaxArchives)
        return nullptr;
    const BigFileStruct& a = Archives()[id];
    return a.mHeader != 0 ? a.mPath : nullptr;
}

// Accepts "bf:member", which searches every archive, and "bf:archive|member", which searches just
// the one named. The prefix and one leading slash are optional. Returns -1 when nothing matches or
// no member record is free.
long BigVfsImpl::Open(const char* name, int /*mode*/, long* container)
{
    if (name == nullptr)
        return -1;
    // The file system matches device prefixes without regard to case, so the
    // prefix is skipped in any case.
    if ((name[0] == 'b' || name[0] == 'B') && (name[1] == 'f' || name[1] == 'F') && name[2] == ':')
        name += 3;
    if (*name == '/' || *name == '\\')
        ++name;

    const BigFileStruct* archives = Archives();
    int found = -1;
    BigEntry entry;
    if (const char* bar = std::strchr(name, '|'))
    {
        const std::size_t length = static_cast<std::size_t>(bar - name);
        if (length > kMaxArchiveNameLength)
            return -1;
        for (int i = mUsedArchives.mHead; i >= 0; i = archives[i].mNext)
        {
            // Equal first characters are not enough: the stored path must also end at length, or
            // "data" would match "data2". Unlike member names, archive paths are compared with
            // case.
            if (std::strncmp(archives[i].mPath, name, length) == 0 && archives[i].mPath[length] == 0)
            {
                if (Find(archives[i], bar + 1, BIG_namehash(bar + 1), entry))
                    found = i;
                // Stops at the first archive with this path even when the member is not in it, so
                // a second registration of the same path is not consulted.
                break;
            }
        }
    }
    else
    {
        // The hash depends only on the name, so it is computed once for all archives. The loop
        // stops at the first hit, so an archive registered earlier hides equal names in later
        // ones.
        const u32 hash = BIG_namehash(name);
        for (int i = mUsedArchives.mHead; i >= 0 && found < 0; i = archives[i].mNext)
        {
            if (Find(archives[i], name, hash, entry))
                found = i;
        }
    }
    if (found < 0)
        return -1;

    // Taken only after the member is found, so a failed lookup uses up no record.
    const int index = PopHead(mFreeMembers, Members());
    if (index < 0)
        return -1;
    MemberFileStruct& m = Members()[index];
    m.mArchive = found;
    m.mOffset = entry.mOffset;
    m.mSize = entry.mSize;
    Append(mUsedMembers, Members(), index);
    if (container != nullptr)
        *container = archives[found].mFileHandle;
    return index;
}

// The archive's file stays open; only the member record is released. It goes to the tail of the
// free list, so its handle number is reused after all the other free ones.
void BigVfsImpl::Close(long handle)
{
    if (MemberOf(handle) == nullptr)
        return;
    Unlink(mUsedMembers, Members(), static_cast<int>(handle));
    // Unlink needs the old links and Append writes new ones, so the reset has to sit between them.
    Members()[handle] = MemberFileStruct{};
    Append(mFreeMembers, Members(), static_cast<int>(handle));
}

// Reads from the archive's current position, which Open does not move, so a Seek to the wanted
// offset must come first, and again after another member of the same archive was used.
unsigned long BigVfsImpl::Read(long handle, void* buffer, unsigned long size, DeviceDriver* containerDriver,
                               long containerHandle)
{
    const MemberFileStruct* m = MemberOf(handle);
    if (m == nullptr || containerDriver == nullptr)
        return 0;
    BigFileStruct& a = Archives()[m->mArchive];
    const u64 end = m->mOffset + m->mSize;
    // Clips the request at the member's end. For a member at 1000 of size 300 with the position at
    // 1200, 100 bytes are left, so a request for 256 reads 100. At or past the end the result is
    // 0.
    const u64 left = a.mPosition < end ? end - a.mPosition : 0;
    const unsigned long n = left < size ? static_cast<unsigned long>(left) : size;
    if (n == 0)
        return 0;
    const unsigned long got = containerDriver->Read(containerHandle, buffer, n, nullptr, -1);
    // Advances by the bytes delivered rather than requested, so a short read keeps the position in
    // step with the file.
    a.mPosition += got;
    return got;
}

// Offsets count from the start of the member: offset 50 in a member at 1000 becomes 1050 in the
// archive. The value returned is the caller's own offset, also when the handle is not open.
unsigned long long BigVfsImpl::Seek(long handle, unsigned long long offset, int whence,
                                    DeviceDriver* containerDriver, long containerHandle)
{
    const MemberFileStruct* m = MemberOf(handle);
    if (m == nullptr || containerDriver == nullptr)
        return offset;
    BigFileStruct& a = Archives()[m->mArchive];
    const u64 absolute = m->mOffset + offset;
    // Sequential reads already stand at the right place, so the container is spared a needless
    // seek.
    if (absolute != a.mPosition)
        a.mPosition = containerDriver->Seek(containerHandle, absolute, whence, nullptr, -1);
    return offset;
}

// Zero can mean an empty member as well as a handle that is not open.
unsigned long long BigVfsImpl::Getsize(long handle)
{
    const MemberFileStruct* m = MemberOf(handle);
    return m != nullptr ? m->mSize : 0;
}

// Adds the member's offset to the location of its archive, so an archive at 0x8000 with a member
// at 0x200 gives 0x8200.
unsigned long long BigVfsImpl::QueryLocation(long handle)
{
    const MemberFileStruct* m = MemberOf(handle);
    return m != nullptr ? Archives()[m->mArchive].mLocation + m->mOffset : 0;
}

} // namespace VrelFile
