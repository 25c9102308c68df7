// A debugging transport through files: every participant appends the records
// it sends to the addressee's file and reads the records that others appended
// to its own. Nothing in the game creates it.
//
// The files are named in s_TestSharedFiles: "Client1.t" to "Client8.t"
// (indices 0 to 7), "Dealer.t" (8) and "Server.t" (9), in the shared-file
// folder (the working folder unless SetFolder names another). A record goes to
// the file of index destination minus 9 (0 for destinations below 9); a
// handler reads the file of index id minus 9 (0 below 9). Destinations and ids
// beyond the table have no file: sends to them are refused, and such a handler
// reads nothing.
//
// A record holds the sender's own id, the destination argument, the type and
// the payload (the shared-memory record layout). Sending opens the file in
// append mode, writes one record, flushes and closes it. Receiving hands out
// records read earlier; when none is left, it looks at its file at most once
// every s_FileCheckIntervalMS of game time and reads what the file grew by.
//
// The files are untrusted: records are read whole or not at all, at most
// 102,400 bytes at a time. A record that is still being written stays in the
// file until it is whole; one that says it is longer than the read area is
// skipped, with the rest of the file, and a host line. A record longer than
// the 5,120-byte record area is not sent. A file that shrank is read again from
// its start.
// Main thread only.
#pragma once

#include "rules/PacketBuffer.h"
#include "rules/PacketHandler.h"

namespace Tenz
{

inline constexpr int kSharedFileCount = 10;
inline constexpr int kSharedFileNameSize = 256;
extern char s_TestSharedFiles[kSharedFileCount][kSharedFileNameSize];
inline constexpr u32 s_FileCheckIntervalMS = 1000;

class cSharedFilePacketHandler final : public cPacketHandler
{
public:
    static constexpr u32 kRecordAreaSize = 5120;
    static constexpr u32 kReadAreaSize = 102400;

    cSharedFilePacketHandler() = default;
    ~cSharedFilePacketHandler() override { Deinit(); }
    cSharedFilePacketHandler(const cSharedFilePacketHandler&) = delete;
    cSharedFilePacketHandler& operator=(const cSharedFilePacketHandler&) = delete;

    // The folder the shared files are in (null or empty: the working folder).
    static void SetFolder(const char* folder);

    // Allocates both areas, fills the name table and, in client mode, deletes
    // the first five files; false when the areas cannot be had.
    bool Init(bool clientMode, u32 uid) override;
    using cPacketHandler::Init;
    void Deinit() override;
    bool SendMsg(u32 destination, const sPacket& packet, u32 sender) override;
    // Sends to the simulators 9 to 12 other than this handler; true when every
    // send succeeded.
    bool SendMsgToAll(const sPacket& packet) override;
    bool ReceiveMsg(u32& sender, sPacket& packet) override;
    void SetHostingDealer(bool clientMode) override { m_bClientMode = clientMode; }
    u32 GetUID() const override { return m_uiUID; }

    bool m_bClientMode = false;
    u32 m_uiUID = kNoUID;
    u8* m_pBuffer = nullptr; // the record area
    u32 m_uiBufferSize = 0;
    u32 m_LastFileOffset = 0;      // how far the own file has been read
    sPacketBuffer m_MessageBuffer; // the read area and the records waiting in it
    u32 m_uiLastReadTime = 0;      // game time of the last look at the file, ms

private:
    // Reads what the own file grew by; false when nothing new was taken.
    bool ReadNewRecords();
};

} // namespace Tenz
