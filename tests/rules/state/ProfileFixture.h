// A writer of profile save bodies built from the stored layouts alone (not from
// the code under test): big-endian words, the rule sets' bit blocks, the
// fresh saved-game record, the default set-up; and the checks the facts are
// stated in (a bitwise CRC-32 without final inversion, SHA-256 prefixes).
#pragma once

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/OSTypes.h"
#include "tests/entities/Sha256.h"

namespace ProfileFixture
{

using Buffer = std::vector<u8>;

struct Writer
{
    Buffer out;
    void U8(u32 v) { out.push_back(static_cast<u8>(v)); }
    void U16(u32 v)
    {
        U8(v >> 8);
        U8(v);
    }
    void U32(u32 v)
    {
        U16(v >> 16);
        U16(v);
    }
    void Text(const char* s, u32 size)
    {
        const std::size_t n = std::strlen(s);
        for (u32 i = 0; i < size; ++i)
            U8(i < n ? static_cast<u8>(s[i]) : 0);
    }
    void Zeros(u32 n) { out.insert(out.end(), n, 0); }
    void Append(const Buffer& b) { out.insert(out.end(), b.begin(), b.end()); }
};

// Least significant bit first; a byte is begun before the first bit and each
// time one fills.
struct Bits
{
    Buffer buf{0};
    u32 bit = 0;
    void B(bool v)
    {
        if (v)
            buf.back() |= static_cast<u8>(1u << bit);
        if (++bit == 8)
        {
            bit = 0;
            buf.push_back(0);
        }
    }
    void U(u32 v, u32 n)
    {
        for (u32 i = 0; i < n; ++i)
            B(((v >> i) & 1u) != 0);
    }
    void S(s32 v, u32 n)
    {
        B(v < 0);
        U(v < 0 ? 0u - static_cast<u32>(v) : static_cast<u32>(v), n);
    }
};

// One rule template a row (index 6: any index above 5).
struct Template
{
    const char* name;
    s32 templateSet, startCash, salary, incomeTax, incomePercent, luxuryTax, freeParking, bail, totalWorth,
        dealtAtStart, distribution, auctionTimer, speedDie, evenBuild, tradeImproved, houses, hotels,
        lockLevel, onBankrupt, forceAuctions, sellRate, mortgageRate, goMultiplier, incomeTaxRule,
        turnsInJail, rentInJail, win, numBankrupt, maxTurns, numTenuries, jailElimination;
};
// clang-format off
inline constexpr Template kTemplates[7] = {
    {"T_TenzClassic", 0, 1500, 200, 200, 10, 100, 0,   50, -1,   0,  0, 20, 2, 0, 0, 32, 12, 5, 0, 0, 50,  10, 1, 0, 3, 1, 1, -1, -1, -1, -1},
    {"T_SpeedDie",    1, 2500, 200, 200, 10, 100, 0,   50, -1,   0,  0, 20, 0, 0, 0, 32, 12, 5, 0, 0, 50,  10, 1, 0, 3, 1, 1, -1, -1, -1, -1},
    {"T_FastGame",    2, 1500, 200, 200, 10, 100, 0,   50, -1,   3,  0, 20, 2, 0, 0, 32, 12, 4, 0, 0, 50,  10, 1, 0, 1, 1, 0, 1,  -1, -1, -1},
    {"T_BullMarket",  3, 2500, 200, 200, 10, 100, 0,   50, -1,   -1, 1, 10, 2, 0, 0, 32, 12, 5, 0, 0, 50,  10, 1, 0, 1, 1, 0, -1, 20, -1, -1},
    {"T_Jackpot",     4, 2500, 200, 200, 10, 75,  -1,  50, 5000, 0,  0, 20, 2, 2, 1, 48, 20, 5, 0, 0, 0,   0,  2, 2, 3, 0, 0, -1, -1, -1, -1},
    {"T_FastDeal",    5, 1000, 400, 200, 10, 100, 200, 50, -1,   0,  0, 10, 1, 0, 0, 32, 12, 5, 1, 1, 100, 25, 1, 0, 3, 1, 2, -1, -1, 2,  -1},
    {"",              0, 1500, 200, 200, 10, 100, 0,   50, -1,   0,  0, 20, 2, 0, 0, 32, 12, 5, 0, 0, 50,  10, 1, 0, 3, 1, 0, -1, -1, -1, -1},
};
// clang-format on

inline Buffer RuleBlock(const Template& t)
{
    Bits p;
    p.U(t.lockLevel, 8), p.U(t.houses, 8), p.U(t.hotels, 8);
    p.S(t.freeParking, 32), p.S(t.startCash, 32), p.S(t.salary, 32), p.S(t.incomeTaxRule, 16);
    p.S(t.incomeTax, 32), p.S(t.incomePercent, 32), p.S(t.luxuryTax, 32), p.U(t.turnsInJail, 8);
    p.S(t.bail, 32), p.S(t.mortgageRate, 16), p.S(t.dealtAtStart, 16), p.U(t.goMultiplier, 8);
    p.B(t.forceAuctions != 0), p.S(t.maxTurns, 16), p.U(t.evenBuild, 2), p.U(t.speedDie, 2);
    p.B(t.distribution != 0), p.S(t.auctionTimer, 16), p.B(t.tradeImproved != 0), p.U(t.onBankrupt, 2);
    p.B(t.rentInJail != 0), p.U(t.win, 2), p.S(t.numBankrupt, 16), p.S(t.numTenuries, 16);
    p.S(t.totalWorth, 32), p.S(t.jailElimination, 16), p.U(t.sellRate, 16), p.S(t.templateSet, 16);
    return p.buf;
}

inline Buffer RuleRecord(const Template& t)
{
    Writer w;
    w.Append(RuleBlock(t));
    w.Text(t.name, 64);
    w.Text("T_Standard", 64);
    return w.out;
}

// A freshly constructed saved game after ClearTurn, texts zero.
inline Buffer FreshRecord()
{
    Writer w;
    for (int i = 0; i < 4; ++i)
        w.U16(0);
    w.U32(0), w.U32(0);
    for (int p = 0; p < 4; ++p)
    {
        w.U32(1500);
        for (int i = 0; i < 7; ++i)
            w.U32(0);
        w.U16(0), w.U16(0), w.Zeros(40), w.U16(0);
        w.U32(4), w.U32(0xFFFFFFFFu);
        for (int i = 0; i < 9; ++i)
            w.U32(0);
        w.U32(0xFFFFFFFFu), w.U32(0xFFFFFFFFu), w.Zeros(8);
    }
    for (int i = 0; i < 28; ++i)
        w.U32(0xFFFFFFFFu), w.U16(0), w.U16(0);
    for (int i = 0; i < 2; ++i)
        w.U32(0xFFFFFFFFu), w.U32(0), w.U32(0);
    w.U32(0), w.U32(0);
    for (s32 v : {1500, 200, 200, 10, 100, 0, 50, -1})
        w.U32(static_cast<u32>(v));
    for (s32 v : {2, 0, 0, 1, 0, 0, 20, 50, 10, -1, -1, -1, -1})
        w.U16(static_cast<u32>(v));
    for (u32 v : {32u, 12u, 5u, 1u, 3u})
        w.U8(v);
    w.U16(0), w.U16(0), w.U16(0), w.U16(1);
    w.Zeros(512 + 128 + 64);
    return w.out;
}

// The default set-up with no texts to name the seats.
inline Buffer DefaultSetUp()
{
    Writer w;
    w.U32(0);
    for (int i = 0; i < 4; ++i)
        w.U32(0xFFFFFFFFu);
    w.Zeros(1024);
    for (u32 id : {0u, 2u, 3u, 5u})
        w.U32(id);
    w.Zeros(512 + 128 + 16);
    w.U32(1);
    return w.out;
}

inline u32 Crc(const u8* data, std::size_t n)
{
    u32 r = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i)
    {
        r ^= data[i];
        for (int k = 0; k < 8; ++k)
            r = (r >> 1) ^ ((r & 1u) != 0 ? 0xEDB88320u : 0u);
    }
    return r;
}
inline u32 Crc(const Buffer& b)
{
    return Crc(b.data(), b.size());
}

// The body of a default profile (options 0, no language), checksum filled.
// The statistics words can be set before the checksum (index 0: mTotalWins).
inline Buffer DefaultBody(const std::vector<std::pair<u32, u32>>& words = {})
{
    Writer w;
    w.U32(0), w.U32(24576), w.U32(0x54515344), w.U32(30);
    w.U32(0), w.U32(1); // purse: money, wrap counter
    for (int i = 0; i < 29; ++i)
        w.U32(i == 15 ? 1500 : 0); // the rank
    w.U32(0), w.U32(0), w.U32(0), w.U32(0), w.U32(0);
    w.U32(50), w.U32(50), w.U32(50), w.U32(0);
    w.U32(0), w.U32(0); // option flags, slot flags
    for (int i = 0; i < 3; ++i)
        w.Append(DefaultSetUp());
    for (int i = 0; i < 20; ++i)
        w.Append(RuleRecord(kTemplates[i < 6 ? i : 6]));
    for (int i = 0; i < 3; ++i)
        w.Append(FreshRecord());
    w.Zeros(1608);
    w.out.resize(24576, 0xBD);
    for (const auto& [offset, value] : words)
        for (int k = 0; k < 4; ++k)
            w.out[offset + k] = static_cast<u8>(value >> (24 - 8 * k));
    const u32 crc = Crc(w.out.data() + 8, w.out.size() - 8);
    for (int k = 0; k < 4; ++k)
        w.out[k] = static_cast<u8>(crc >> (24 - 8 * k));
    return w.out;
}

// Recomputes the checksum of a body after an edit.
inline void Reseal(Buffer& body)
{
    const u32 crc = Crc(body.data() + 8, body.size() - 8);
    for (int k = 0; k < 4; ++k)
        body[k] = static_cast<u8>(crc >> (24 - 8 * k));
}

inline void Put32(Buffer& b, std::size_t offset, u32 v)
{
    for (int k = 0; k < 4; ++k)
        b[offset + k] = static_cast<u8>(v >> (24 - 8 * k));
}

// The first eight bytes of the SHA-256 digest, in hex.
inline std::string Sha256Prefix(const Buffer& data)
{
    return TestHash::Sha256(data).substr(0, 16);
}

} // namespace ProfileFixture
