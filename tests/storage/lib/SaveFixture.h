// Save files for the save library's tests, written from the container's layout
// alone: the driver's prefix {file size, user data size}, the 28-byte header
// ("MC02", the length on flash, H, B, the CRCs of the user header, the body and
// the header's first 24 bytes), the parts and zero padding to whole 16384-byte
// sectors, all big-endian. The CRC here is a bit-by-bit reading of the
// container's rule, independent of the library's table-driven one.
//
// Also a plain allocator for the library (host memory, with an optional
// capacity), and a load through the driver in the order the game interface
// reads: prefix, header, then the parts bounded by the game's buffers.
#pragma once

#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "foundation/memory/AllocOptions.h"
#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"
#include "storage/lib/cmn/FileHeader.h"
#include "storage/lib/rev/REVDriver.h"
#include "tests/platform/dvd/TempDisc.h"

namespace SaveFixture
{

inline constexpr u32 kSector = 16384;
inline constexpr u32 kProfileHeader = 56;
inline constexpr u32 kProfileBody = 24576;

inline void PutBE32(std::vector<u8>& out, std::size_t at, u32 v)
{
    out[at] = static_cast<u8>(v >> 24);
    out[at + 1] = static_cast<u8>(v >> 16);
    out[at + 2] = static_cast<u8>(v >> 8);
    out[at + 3] = static_cast<u8>(v);
}

inline u32 GetBE32(const std::vector<u8>& in, std::size_t at)
{
    return (u32{in[at]} << 24) | (u32{in[at + 1]} << 16) | (u32{in[at + 2]} << 8) | u32{in[at + 3]};
}

// The register starts as the complement of the first big-endian word; each
// later byte is shifted in at the bottom while the top bit, when set, folds
// the polynomial in, bit by bit; the end is complemented.
inline u32 ReferenceCrc(const u8* data, std::size_t n)
{
    if (n < 4)
        return 0;
    u32 r = ~((u32{data[0]} << 24) | (u32{data[1]} << 16) | (u32{data[2]} << 8) | u32{data[3]});
    for (std::size_t i = 4; i < n; ++i)
    {
        for (int bit = 7; bit >= 0; --bit)
        {
            const bool top = (r & 0x80000000u) != 0;
            r = (r << 1) | ((data[i] >> bit) & 1u);
            if (top)
                r ^= 0x04C11DB7u;
        }
    }
    return ~r;
}

inline u32 Sectors(u32 userData)
{
    return (userData + 8 + kSector - 1) / kSector;
}

// A whole save file of the parts given.
inline std::vector<u8> Container(const std::vector<u8>& header, const std::vector<u8>& body)
{
    const u32 h = static_cast<u32>(header.size());
    const u32 b = static_cast<u32>(body.size());
    const u32 userData = 28 + h + b;
    const u32 length = Sectors(userData) * kSector;
    std::vector<u8> file(length, 0);
    PutBE32(file, 0, userData + 8);
    PutBE32(file, 4, userData);
    PutBE32(file, 8, 0x4D433032);
    PutBE32(file, 12, length);
    PutBE32(file, 16, h);
    PutBE32(file, 20, b);
    PutBE32(file, 24, ReferenceCrc(header.data(), h));
    PutBE32(file, 28, ReferenceCrc(body.data(), b));
    PutBE32(file, 32, ReferenceCrc(file.data() + 8, 24));
    std::copy(header.begin(), header.end(), file.begin() + 36);
    std::copy(body.begin(), body.end(), file.begin() + 36 + h);
    return file;
}

// Rewrites the header's own signature after a test changed its fields.
inline void Resign(std::vector<u8>& file)
{
    PutBE32(file, 32, ReferenceCrc(file.data() + 8, 24));
}

inline std::vector<u8> Pattern(std::size_t size, u32 seed)
{
    return TempDisc::Pattern(size, seed);
}

// The library's allocator in tests: host memory, at most capacity bytes live
// (0: no limit); it checks that every block is freed with its size.
class TestAllocator final : public Jx::Allocator::IAllocator
{
public:
    explicit TestAllocator(u32 capacity = 0) : m_Capacity(capacity) {}
    ~TestAllocator() override
    {
        for (auto& [block, size] : m_Live)
            std::free(block);
    }
    void* Alloc(u32 size, const Jx::TagValuePair& options) override
    {
        const KESTRA::AllocOptions o = KESTRA::ReadAllocOptions(options, nullptr, 16);
        if (m_Capacity != 0 && m_Used + size > m_Capacity)
            return nullptr;
        const u32 align = o.mAlign < 16 ? 16 : o.mAlign;
        void* block = std::aligned_alloc(align, (size + align - 1) / align * align + align);
        if (block == nullptr)
            return nullptr;
        m_Live[block] = size;
        m_Used += size;
        if (o.mpName != nullptr)
            m_Names.push_back(o.mpName);
        m_Alignments.push_back(align);
        return block;
    }
    void Free(void* block, u32 size) override
    {
        const auto at = m_Live.find(block);
        if (at == m_Live.end() || at->second != size)
        {
            ++m_BadFrees;
            return;
        }
        m_Used -= size;
        m_Live.erase(at);
        std::free(block);
    }
    int AddRef() override { return ++m_Refs; }
    int Release() override { return --m_Refs; }

    u32 Used() const { return m_Used; }
    std::size_t LiveBlocks() const { return m_Live.size(); }
    int BadFrees() const { return m_BadFrees; }
    const std::vector<const char*>& Names() const { return m_Names; }
    const std::vector<u32>& Alignments() const { return m_Alignments; }
    // Forgets the names and alignments so far: an allocator that lives for a
    // whole fuzz run would otherwise keep one of each for every block.
    void ForgetHistory()
    {
        m_Names.clear();
        m_Alignments.clear();
    }

private:
    u32 m_Capacity;
    u32 m_Used = 0;
    int m_Refs = 0;
    int m_BadFrees = 0;
    std::map<void*, u32> m_Live;
    std::vector<const char*> m_Names;
    std::vector<u32> m_Alignments;
};

enum class LoadOutcome
{
    Loaded,      // header valid and both parts good
    NotOpened,   // the open failed
    BadHeader,   // the header failed its tests; the parts were not read
    TooLarge,    // a valid header declared parts beyond the buffers
    ReadFailed,  // a part could not be read
    DataCorrupt, // the parts were read and failed the data check
};

struct Load
{
    LoadOutcome outcome = LoadOutcome::NotOpened;
    Vrelmc::ICardResult result = Vrelmc::CR_SUCCESS;
    VrelmcIface::FileHeader header;
    std::vector<u8> userHeader = std::vector<u8>(kProfileHeader);
    std::vector<u8> body = std::vector<u8>(kProfileBody);
};

// Reads a save as the game interface does: the length from a scan, the
// prefix at the open, the 28-byte header, then the parts within the buffers.
inline Load LoadThroughDriver(Vrelmc::REVDriver& driver, const char* name, u32 flashLength)
{
    using namespace Vrelmc;
    Load load;
    FileInfo info;
    info.fileName = const_cast<char*>(name);
    OpenFileDescriptor* handle = nullptr;
    load.result = driver.OpenFile(CardID{}, &info, FOM_READ, &handle);
    if (load.result != CR_SUCCESS || handle == nullptr)
    {
        return load;
    }
    auto finish = [&](LoadOutcome outcome)
    {
        driver.CloseFile(handle);
        load.outcome = outcome;
        return load;
    };
    u8 raw[VrelmcIface::kFileHeaderSize] = {};
    int read = 0;
    load.result = driver.ReadFile(handle, raw, sizeof raw, &read);
    if (load.result != CR_SUCCESS || read != static_cast<int>(sizeof raw))
    {
        return finish(LoadOutcome::ReadFailed);
    }
    load.header.Read(raw);
    if (!VrelmcIface::IsFileHeaderValid(load.header, flashLength))
    {
        return finish(LoadOutcome::BadHeader);
    }
    if (load.header.mUserHeaderSize > kProfileHeader || load.header.mUserBodySize > kProfileBody)
    {
        return finish(LoadOutcome::TooLarge);
    }
    load.result =
        driver.ReadFile(handle, load.userHeader.data(), static_cast<int>(load.header.mUserHeaderSize), &read);
    if (load.result == CR_SUCCESS)
    {
        load.result =
            driver.ReadFile(handle, load.body.data(), static_cast<int>(load.header.mUserBodySize), &read);
    }
    if (load.result != CR_SUCCESS)
    {
        return finish(LoadOutcome::ReadFailed);
    }
    const bool good = VrelmcIface::IsLoadedDataValid(load.header, flashLength, load.userHeader.data(),
                                                     kProfileHeader, load.body.data(), kProfileBody);
    load.userHeader.resize(load.header.mUserHeaderSize);
    load.body.resize(load.header.mUserBodySize);
    return finish(good ? LoadOutcome::Loaded : LoadOutcome::DataCorrupt);
}

// The flash length of a file as a scan finds it; 0 when the scan does not.
inline u32 ScanLength(Vrelmc::REVDriver& driver, const char* name)
{
    Vrelmc::FindInfoStruct found;
    for (Vrelmc::ICardResult r = driver.FindFirst(Vrelmc::CardID{}, &found); r == Vrelmc::CR_SUCCESS;
         r = driver.FindNext())
    {
        if (std::strcmp(found.fileName, name) == 0)
        {
            const u32 length = static_cast<u32>(found.fileSize);
            while (driver.FindNext() == Vrelmc::CR_SUCCESS)
            {
            }
            return length;
        }
    }
    return 0;
}

// Writes a save through the driver as the game interface does: the header,
// the user header, the body; then the close. The close's result, or the first
// failure.
inline Vrelmc::ICardResult SaveThroughDriver(Vrelmc::REVDriver& driver, const char* name,
                                             const std::vector<u8>& file)
{
    using namespace Vrelmc;
    const u32 userData = GetBE32(file, 4);
    FileInfo info;
    info.fileName = const_cast<char*>(name);
    info.fileByteSize = static_cast<int>(userData);
    OpenFileDescriptor* handle = nullptr;
    ICardResult r = driver.OpenFile(CardID{}, &info, FOM_CREATE, &handle);
    if (r != CR_SUCCESS)
        return r;
    const u32 h = GetBE32(file, 16);
    const u32 b = GetBE32(file, 20);
    int written = 0;
    ICardResult wrote = driver.WriteFile(handle, file.data() + 8, 28, &written);
    if (wrote == CR_SUCCESS && h > 0)
        wrote = driver.WriteFile(handle, file.data() + 36, static_cast<int>(h), &written);
    if (wrote == CR_SUCCESS && b > 0)
        wrote = driver.WriteFile(handle, file.data() + 36 + h, static_cast<int>(b), &written);
    const ICardResult closed = driver.CloseFile(handle);
    return wrote != CR_SUCCESS ? wrote : closed;
}

} // namespace SaveFixture
