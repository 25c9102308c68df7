/*
 * Passes packets between participants through files that are appended to, and hands received ones
 * out from a batch held in memory. SendMsg builds one record in the record area and appends it to
 * the addressee's file. ReceiveMsg serves the records waiting in the read area and, once these run
 * out, has ReadNewRecords load what the own file has gained beyond m_LastFileOffset. Init must
 * come first, as it allocates both areas and fills the name table; that table and the folder are
 * shared by all handlers in the process.
 */
#include "rules/SharedFilePacketHandler.h"

#include <cstdio>
#include <cstring>

#include "foundation/loop/Clocks.h"
#include "foundation/memory/GlobalAllocator.h"
#include "platform/os/OS.h"

namespace Tenz
{

char s_TestSharedFiles[kSharedFileCount][kSharedFileNameSize] = {};

namespace
{

constexpr const char* kSharedFileNames[kSharedFileCount] = {
    "Client1.t", "Client2.t", "Client3.t", "Client4.t", "Client5.t",
    "Client6.t", "Client7.t", "Client8.t", "Dealer.t",  "Server.t",
};
constexpr int kClientFilesDeleted = 5;

char s_Folder[kSharedFileNameSize] = {};

// The file of an id or destination: minus 9, 0 below 9; -1 beyond the table.
int FileIndexOf(u32 id)
{
    // The test keeps ids below 9 from wrapping round in the unsigned subtraction. Id 9 gives 0, 12
    // gives 3 and 18 gives 9; 19 gives 10, which is past the table and becomes -1.
    const u32 index = id < kFirstSimulatorID ? 0 : id - kFirstSimulatorID;
    return index < u32(kSharedFileCount) ? static_cast<int>(index) : -1;
}

// The host path of a shared file; false when it does not fit.
bool PathOf(int index, char (&path)[2 * kSharedFileNameSize])
{
    const int length = s_Folder[0] != 0
                           ? std::snprintf(path, sizeof(path), "%s/%s", s_Folder, s_TestSharedFiles[index])
                           : std::snprintf(path, sizeof(path), "%s", s_TestSharedFiles[index]);
    // The longest folder and name, 255 characters each, make 511 with the slash and still fit the
    // 512 bytes with their terminator. A length of 0 means that no folder is set and Init has not
    // filled in the names.
    return length > 0 && length < static_cast<int>(sizeof(path));
}

u8* AllocArea(u32 size)
{
    return static_cast<u8*>(
        KESTRA::GlobalAllocator::GetSingleton().Alloc(size, "SharedFilePacketHandler", 0, 16, 0));
}

// Clears the caller's pointer, so a second Deinit, such as the destructor's after an explicit one,
// frees nothing. The size must be the one given to AllocArea.
void FreeArea(u8*& area, u32 size)
{
    if (area != nullptr)
        KESTRA::GlobalAllocator::GetSingleton().Free(area, size);
    area = nullptr;
}

} // namespace

void cSharedFilePacketHandler::SetFolder(const char* folder)
{
    std::snprintf(s_Folder, sizeof(s_Folder), "%s", folder != nullptr ? folder : "");
}

// A repeated call keeps the areas it already has, but drops waiting records and reads the own file
// again from offset 0.
bool cSharedFilePacketHandler::Init(bool clientMode, u32 uid)
{
    if (m_pBuffer == nullptr)
        m_pBuffer = AllocArea(kRecordAreaSize);
    m_uiBufferSize = m_pBuffer != nullptr ? kRecordAreaSize : 0;
    if (m_MessageBuffer.m_pBuffer == nullptr)
        m_MessageBuffer.m_pBuffer = AllocArea(kReadAreaSize);
    m_MessageBuffer.m_uiBufferSize = m_MessageBuffer.m_pBuffer != nullptr ? kReadAreaSize : 0;
    m_MessageBuffer.Rewind();
    m_MessageBuffer.m_uiReadSize = 0;
    m_LastFileOffset = 0;
    m_uiLastReadTime = 0;
    for (int i = 0; i < kSharedFileCount; ++i)
        std::snprintf(s_TestSharedFiles[i], kSharedFileNameSize, "%s", kSharedFileNames[i]);
    if (clientMode)
    {
        // Reading starts at offset 0, so records left in a file by an earlier run would be
        // received as new. The files removed belong to ids 9 to 13; one that does not exist is no
        // error.
        for (int i = 0; i < kClientFilesDeleted; ++i)
        {
            char path[2 * kSharedFileNameSize];
            if (PathOf(i, path))
                (void)std::remove(path);
        }
    }
    m_bClientMode = clientMode;
    m_uiUID = uid;
    return m_pBuffer != nullptr && m_MessageBuffer.m_pBuffer != nullptr;
}

void cSharedFilePacketHandler::Deinit()
{
    FreeArea(m_pBuffer, kRecordAreaSize);
    m_uiBufferSize = 0;
    FreeArea(m_MessageBuffer.m_pBuffer, kReadAreaSize);
    m_MessageBuffer = sPacketBuffer{};
}

bool cSharedFilePacketHandler::SendMsg(u32 destination, const sPacket& packet, u32)
{
    const int index = FileIndexOf(destination);
    char path[2 * kSharedFileNameSize];
    if (m_pBuffer == nullptr || index < 0 || !PathOf(index, path))
        return false;
    const u32 bytes = WriteRecord(std::span<u8>(m_pBuffer, m_uiBufferSize), m_uiUID, destination,
                                  packet.uiMessageID, packet.mData);
    if (bytes == 0)
        return false; // longer than the record area
    FILE* file = std::fopen(path, "ab");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(m_pBuffer, 1, bytes, file) == bytes;
    std::fflush(file);
    std::fclose(file);
    return written;
}

bool cSharedFilePacketHandler::SendMsgToAll(const sPacket& packet)
{
    bool all = true;
    for (u32 id = kFirstSimulatorID; id <= kLastSimulatorID; ++id)
    {
        // SendMsg stands before the && so that it still runs after an earlier send has failed.
        if (id != m_uiUID)
            all = SendMsg(id, packet, kNoUID) && all;
    }
    return all;
}

bool cSharedFilePacketHandler::ReceiveMsg(u32& sender, sPacket& packet)
{
    if (m_MessageBuffer.m_uiNumMessagesWaiting == 0)
    {
        const u32 now = KESTRA::Clocks::GetActiveGameClockMs();
        // The unsigned difference stays right when the clock wraps. With a last look at 5000, a
        // call at 5999 is turned away and one at 6000 reads.
        if (now - m_uiLastReadTime < s_FileCheckIntervalMS)
            return false;
        // Set before the read, so a look that finds nothing also starts a new wait.
        m_uiLastReadTime = now;
        if (!ReadNewRecords())
            return false;
    }
    const bool taken = m_MessageBuffer.Take(sender, packet);
    if (m_MessageBuffer.m_uiNumMessagesWaiting == 0)
        m_MessageBuffer.m_uiReadSize = 0;
    return taken;
}

bool cSharedFilePacketHandler::ReadNewRecords()
{
    const int index = FileIndexOf(m_uiUID);
    char path[2 * kSharedFileNameSize];
    if (m_MessageBuffer.m_pBuffer == nullptr || index < 0 || !PathOf(index, path))
        return false;
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    long end = 0;
    const bool sized = std::fseek(file, 0, SEEK_END) == 0 && (end = std::ftell(file)) >= 0;
    if (!sized || static_cast<unsigned long>(end) <= m_LastFileOffset ||
        std::fseek(file, static_cast<long>(m_LastFileOffset), SEEK_SET) != 0)
    {
        // Nothing new (or a file that shrank: it was started again).
        if (sized && static_cast<unsigned long>(end) < m_LastFileOffset)
            m_LastFileOffset = 0;
        // After a shrink nothing is read in this call; the next look starts from offset 0.
        std::fclose(file);
        return false;
    }
    const u64 grown = static_cast<u64>(end) - m_LastFileOffset;
    const u32 wanted = grown < kReadAreaSize ? static_cast<u32>(grown) : kReadAreaSize;
    // This overwrites the read area, which is why ReceiveMsg calls here only when no record is
    // waiting. A file that grew by 250,000 bytes is taken in several looks.
    const u32 got = static_cast<u32>(std::fread(m_MessageBuffer.m_pBuffer, 1, wanted, file));
    std::fclose(file);

    // Only whole records are taken; the offset moves past them alone.
    Bytes::ByteReader in(m_MessageBuffer.m_pBuffer, got);
    u32 records = 0;
    u32 whole = 0;
    for (;;)
    {
        u32 sender = 0;
        sPacket packet;
        if (!ReadRecord(in, sender, packet))
            break;
        ++records;
        // Updated only after a successful read, so a cut-off tail is not counted. If 300 bytes
        // hold records of 120 and 100 bytes, whole ends at 220 and the last 80 bytes are read
        // again at a later look.
        whole = static_cast<u32>(in.tell());
    }
    if (records == 0)
    {
        // A record that says it is longer than the read area can hold never
        // will be whole: the rest of the file is skipped. Anything else is a
        // record still being written.
        const u64 stated = got >= kRecordHeaderSize
                               ? u64{kRecordHeaderSize} + Bytes::LoadBE32(m_MessageBuffer.m_pBuffer + 12)
                               : 0;
        // The sum is made in 64 bits because a stated length near the 32-bit limit would wrap to a
        // small number and look like a record still being written.
        if (stated > kReadAreaSize)
        {
            OSReport("%s: a record of %llu bytes does not fit the %u-byte read area; the rest of the file "
                     "is skipped\n",
                     path, static_cast<unsigned long long>(stated), kReadAreaSize);
            m_LastFileOffset = static_cast<u32>(end);
        }
        return false;
    }
    m_LastFileOffset += whole;
    m_MessageBuffer.m_pReadHead = m_MessageBuffer.m_pBuffer;
    m_MessageBuffer.m_pWriteHead = m_MessageBuffer.m_pBuffer + whole;
    m_MessageBuffer.m_uiNumMessagesWaiting = records;
    m_MessageBuffer.m_uiReadSize = whole;
    return true;
}

} // namespace Tenz
