// Drives the payload readers of the transaction packets and the packet queue's
// record reader with arbitrary bytes. Every payload is a heap block of exactly
// its size, so AddressSanitizer sees any read past it. A refused payload must
// leave its record as it was; an accepted one must write back out to the same
// words (a flag word may come back as 1), and the queue must hand out only
// records that lie inside its bytes, then empty itself.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "rules/PacketBuffer.h"
#include "rules/TransactionHelper.h"

namespace
{

using Tenz::ePayloadResult;
using TH = Tenz::TransactionHelper;

void Check(bool ok)
{
    if (!ok)
    {
        std::abort();
    }
}

constexpr u32 kScratch = 256;

// An accepted payload and the record written back out must hold the same
// words, except that a non-zero flag word comes back as 1.
void CheckWrittenBack(std::span<const u8> payload, const std::vector<u8>& out, bool shortForm)
{
    if (shortForm)
    {
        Check(out.size() == 8 && std::memcmp(out.data(), payload.data(), 4) == 0);
        return;
    }
    Check(out.size() == payload.size());
    for (std::size_t i = 0; i + 4 <= out.size(); i += 4)
    {
        const u32 in = Bytes::LoadBE32(payload.data() + i);
        const u32 back = Bytes::LoadBE32(out.data() + i);
        Check(in == back || (back == 1 && in != 0));
    }
}

template <class R> void FuzzPair(std::span<const u8> payload, const R& sentinel, bool hasShortForm = false)
{
    std::vector<u8> before(kScratch);
    before.resize(TH::Set(sentinel, before.data(), kScratch));
    Check(!before.empty());
    R record = sentinel;
    const ePayloadResult result = TH::Get(payload, record);
    std::vector<u8> after(kScratch);
    after.resize(TH::Set(record, after.data(), kScratch));
    if (result != ePayloadResult::Ok)
    {
        Check(after == before);
        return;
    }
    CheckWrittenBack(payload, after, hasShortForm && payload.size() == TH::kShortReadySize);
}

// Writers of their own for the two records only ever read.
std::vector<u8> WriteHouseBuilt(const TH::sHouseBuilt& r)
{
    Bytes::ByteWriter w;
    w.be32(r.playerID);
    w.be32(r.tile);
    w.be32(r.number);
    return w.take();
}

std::vector<u8> WriteMultiTransaction(const TH::sMultiTransaction& r)
{
    Bytes::ByteWriter w;
    w.be32(r.numTransactions);
    w.be32(r.playerID);
    for (u32 i = 0; i < r.numTransactions && i < TH::kMaxPropertyTransactions; ++i)
        w.be32(r.propertyTransactions[i]);
    return w.take();
}

void FuzzGetOnly(std::span<const u8> payload, bool multi)
{
    if (multi)
    {
        TH::sMultiTransaction record;
        record.playerID = 0xAAAA;
        record.numTransactions = 3;
        const std::vector<u8> before = WriteMultiTransaction(record);
        const ePayloadResult result = TH::Get(payload, record);
        Check(record.numTransactions <= TH::kMaxPropertyTransactions);
        const std::vector<u8> after = WriteMultiTransaction(record);
        Check(result == ePayloadResult::Ok ? after.size() == payload.size() &&
                                                 std::memcmp(after.data(), payload.data(), after.size()) == 0
                                           : after == before);
        return;
    }
    TH::sHouseBuilt record{7, 8, 9};
    const std::vector<u8> before = WriteHouseBuilt(record);
    const ePayloadResult result = TH::Get(payload, record);
    const std::vector<u8> after = WriteHouseBuilt(record);
    Check(result == ePayloadResult::Ok
              ? std::memcmp(after.data(), payload.data(), 12) == 0 && payload.size() == 12
              : after == before);
}

void FuzzPayload(int reader, std::span<const u8> p)
{
    switch (reader)
    {
    case 0:
        FuzzPair(p, TH::sReady{0xA1, 0xA2}, true);
        break;
    case 1:
        FuzzPair(p, TH::sCBeginRound{2, {5, 6, 7, 8}, -9});
        break;
    case 2:
        FuzzPair(p, TH::sDiceRoll{1, 3, {4, 5, 6}});
        break;
    case 3:
        FuzzPair(p, TH::sSelectedProperty{1, 2});
        break;
    case 4:
        FuzzPair(p, TH::sDrawCard{1, 2});
        break;
    case 5:
        FuzzPair(p, TH::sAccepted{1, 1});
        break;
    case 6:
        FuzzPair(p, TH::AuctionIntroDataMessage{3});
        break;
    case 7:
        FuzzPair(p, TH::AuctionStartDataMessage{1, 2, 3, true, 4});
        break;
    case 8:
        FuzzPair(p, TH::BidDirectionMessage{1, 2, 3});
        break;
    case 9:
        FuzzPair(p, TH::AuctionEndMessage{1, 2, 3, 4});
        break;
    case 10:
        FuzzPair(p, TH::AuctionPropagateDataMessage{{1, 2, 3, 4}, {5, 6, 7, 8}});
        break;
    case 11:
        FuzzPair(p, TH::sSetPlayer{9, 1});
        break;
    case 12:
        FuzzPair(p, TH::sGenerateCash{1, 2});
        break;
    case 13:
        FuzzPair(p, TH::sSettleDebt{1, 2, 3});
        break;
    case 14:
        FuzzPair(p, TH::sMortgageProperty{1, 1});
        break;
    case 15:
        FuzzPair(p, TH::sBuySellHouse{1, 2, 3, 1});
        break;
    case 16:
        FuzzPair(p, TH::sCTradeOffer{1, 2, 3, 4, -5, -6, true, true});
        break;
    case 17:
        FuzzPair(p, TH::sGenerateCashMethod{1, 2});
        break;
    case 18:
        FuzzGetOnly(p, false);
        break;
    default:
        FuzzGetOnly(p, true);
        break;
    }
}

// A queue over arbitrary bytes with an arbitrary count of waiting records.
void FuzzQueue(FuzzedDataProvider& in)
{
    const u32 waiting = in.ConsumeIntegralInRange<u32>(0, 64);
    const std::vector<u8> bytes = in.ConsumeRemainingBytes<u8>();
    if (bytes.empty())
    {
        return;
    }
    std::unique_ptr<u8[]> area(new u8[bytes.size()]);
    std::memcpy(area.get(), bytes.data(), bytes.size());
    Tenz::sPacketBuffer queue;
    queue.m_pBuffer = area.get();
    queue.m_uiBufferSize = static_cast<u32>(bytes.size());
    queue.m_pWriteHead = area.get() + bytes.size();
    queue.m_pReadHead = area.get();
    queue.m_uiNumMessagesWaiting = waiting;
    u32 taken = 0;
    u32 sender = 0;
    Tenz::cPacketHandler::sPacket packet;
    while (queue.Take(sender, packet))
    {
        ++taken;
        Check(taken <= waiting);
        Check(packet.mData.size() <= bytes.size() - 16);
    }
    Check(queue.m_pReadHead == nullptr && queue.m_uiNumMessagesWaiting == 0);
    Check(queue.m_pWriteHead == area.get());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const int reader = in.ConsumeIntegralInRange<int>(0, 20);
    if (reader == 20)
    {
        FuzzQueue(in);
        return 0;
    }
    const std::vector<u8> bytes = in.ConsumeRemainingBytes<u8>();
    // An exact heap block, so that a read one byte past the payload is caught.
    std::unique_ptr<u8[]> payload(new u8[bytes.size()]);
    if (!bytes.empty())
    {
        std::memcpy(payload.get(), bytes.data(), bytes.size());
    }
    FuzzPayload(reader, std::span<const u8>(payload.get(), bytes.size()));
    return 0;
}
