// One packet queue in memory: a linear byte area that records are appended to
// and read from in order, first in, first out.
//
// The area is not circular: it is reclaimed only when every waiting record has
// been read, so one queue holds at most its size in unread records. The buffer
// does not own its bytes; the transport that allocates them frees them.
#pragma once

#include <cstring>
#include <span>

#include "rules/PacketHandler.h"

namespace Tenz
{

struct sPacketBuffer
{
    u8* m_pBuffer = nullptr;        // start of the byte area
    u32 m_uiBufferSize = 0;         // capacity; 0 means not allocated
    u8* m_pWriteHead = nullptr;     // where the next record goes; null until first use
    u8* m_pReadHead = nullptr;      // the next record to read; null when none waits
    u32 m_uiNumMessagesWaiting = 0; // unread records
    u32 m_uiReadSize = 0;           // valid bytes of a read area; the queues do not use it

    // Bytes between the write head and the end of the area.
    [[nodiscard]] u32 FreeBytes() const;
    // Appends one record when it fits with slack bytes to spare after it.
    // False, and nothing written, otherwise.
    [[nodiscard]] bool Append(u32 sender, u32 destination, u32 type, std::span<const u8> payload, u32 slack)
    {
        return AppendAt(sender, destination, type, payload, slack) != nullptr;
    }
    // Append, answering where the record was written (null: not written).
    [[nodiscard]] u8* AppendAt(u32 sender, u32 destination, u32 type, std::span<const u8> payload, u32 slack)
    {
        const std::size_t size = payload.size();
        u8* out = RecordSpace(size, slack);
        if (out == nullptr)
            return nullptr;
        cPacketHandler::StoreRecordHeader(out, sender, destination, type, static_cast<u32>(size));
        cPacketHandler::CopyBytes(out + cPacketHandler::kRecordHeaderSize, payload.data(), size);
        CommitRecord(size);
        return out;
    }
    // Appends one record whose header is already written out (kRecordHeaderSize
    // bytes, its length word naming payload's size), under the same rule as
    // Append; answers where it was written (null: not written).
    [[nodiscard]] u8* AppendRecord(const u8* header, std::span<const u8> payload, u32 slack)
    {
        const std::size_t size = payload.size();
        u8* out = RecordSpace(size, slack);
        if (out == nullptr)
            return nullptr;
        std::memcpy(out, header, cPacketHandler::kRecordHeaderSize);
        cPacketHandler::CopyBytes(out + cPacketHandler::kRecordHeaderSize, payload.data(), size);
        CommitRecord(size);
        return out;
    }
    // Takes the oldest record. False when none waits, and also when the waiting
    // bytes do not hold a whole record: the queue is then emptied, because the
    // records after a damaged one cannot be found.
    [[nodiscard]] bool Take(u32& sender, cPacketHandler::sPacket& packet)
    {
        if (m_pReadHead == nullptr)
            return false;
        const u8* end = m_pWriteHead != nullptr ? m_pWriteHead : m_pBuffer;
        if (m_pBuffer == nullptr || m_pReadHead < m_pBuffer || m_pReadHead > end)
        {
            Rewind();
            return false;
        }
        const u32 taken = m_uiNumMessagesWaiting == 0
                              ? 0
                              : cPacketHandler::TakeRecord(
                                    m_pReadHead, static_cast<std::size_t>(end - m_pReadHead), sender, packet);
        if (taken == 0)
            return DropDamaged();
        m_pReadHead += taken;
        if (--m_uiNumMessagesWaiting == 0)
            Rewind();
        return true;
    }
    // Where a record of size payload bytes goes (the write head) when it fits
    // with slack bytes to spare after it; null when it does not.
    [[nodiscard]] u8* RecordSpace(std::size_t size, u32 slack)
    {
        if (m_pBuffer == nullptr)
            return nullptr;
        if (m_pWriteHead == nullptr)
            m_pWriteHead = m_pBuffer;
        const std::size_t room = m_uiBufferSize - static_cast<std::size_t>(m_pWriteHead - m_pBuffer);
        const std::size_t overhead = std::size_t{cPacketHandler::kRecordHeaderSize} + slack;
        if (room < overhead || size > room - overhead)
            return nullptr;
        return m_pWriteHead;
    }
    // Makes the record of size payload bytes written at the write head wait.
    void CommitRecord(std::size_t size)
    {
        m_pWriteHead += cPacketHandler::kRecordHeaderSize + size;
        if (m_pReadHead == nullptr)
            m_pReadHead = m_pBuffer;
        ++m_uiNumMessagesWaiting;
    }
    // Empties the queue: read head null, write head at the start, count 0.
    void Rewind()
    {
        m_pReadHead = nullptr;
        m_pWriteHead = m_pBuffer;
        m_uiNumMessagesWaiting = 0;
    }
    // Forgets the heads and counts (the bytes stay allocated).
    void Reset();

private:
    // Reports the waiting records dropped and empties the queue; false.
    [[nodiscard]] bool DropDamaged();
};

} // namespace Tenz
