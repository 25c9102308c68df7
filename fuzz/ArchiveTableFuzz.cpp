// Drives the archive table reader with arbitrary headers and file sizes. The
// header is a heap block of exactly its bytes, so AddressSanitizer sees any read
// past it. Whatever the check answers, every routine must stay inside the bytes;
// when it accepts a header, every member lies inside the file, every name inside
// the header, a name lookup finds the first member of that name, and a walk
// of the directory with a cursor meets the members in their numbered order.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "filesys/BigHeader.h"

namespace
{

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

char Fold(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

bool SameFolded(const char* a, const char* b)
{
    for (; Fold(*a) == Fold(*b); ++a, ++b)
        if (*a == 0)
            return true;
    return false;
}

void Exercise(const u8* header, u32 available, u64 fileSize, bool accepted)
{
    (void)BIG_typeofheader(header, available);
    const u32 headerSize = BIG_sizeofheader(header, available);
    int number = 0;
    unsigned int value = 0;
    const int footer = BIG_debuginfo(header, available, &number, &value);
    Check(footer == 0 || (footer == 8 && number >= 0 && number <= 999));

    const char* begin = reinterpret_cast<const char*>(header);
    for (int i = 0; i < 256; ++i)
    {
        BigEntry entry;
        if (!BIG_entryat(header, available, i, entry))
            break;
        Check(entry.mpName >= begin && entry.mpName < begin + headerSize);
        if (accepted)
            Check(entry.mOffset <= fileSize && entry.mSize <= fileSize - entry.mOffset);

        // Upper-case the name: the lookup must find this entry or an earlier
        // one of the same name.
        std::vector<char> upper(entry.mpName, entry.mpName + std::strlen(entry.mpName) + 1);
        for (char& c : upper)
            c = c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
        BigEntry byName;
        Check(BIG_findentry(header, available, upper.data(), byName));
        Check(byName.mpName <= entry.mpName && SameFolded(byName.mpName, entry.mpName));
        Check(BIG_namesmatch(upper.data(), entry.mpName) &&
              BIG_namehash(upper.data()) == BIG_namehash(entry.mpName));
        int offset = -1;
        int length = -1;
        Check(BIG_locateentryz(header, available, nullptr, i, &offset, &length) == entry.mpName);
        Check(u32(offset) == u32(entry.mOffset) && u32(length) == u32(entry.mSize));
    }

    // The archive file system walks the directory with a cursor: the same
    // entries in the same order as by number, then an end.
    u32 cursor = 0;
    for (int i = 0; i < 257; ++i)
    {
        BigEntry walked;
        BigEntry numbered;
        const bool more = BIG_nextentry(header, available, cursor, walked);
        Check(more == BIG_entryat(header, available, i, numbered));
        if (!more)
            break;
        Check(walked.mpName == numbered.mpName && walked.mOffset == numbered.mOffset &&
              walked.mSize == numbered.mSize && walked.mAt == numbered.mAt);
        Check(cursor > walked.mAt && cursor <= available);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const bool sizeFromInput = in.ConsumeBool();
    const u64 slack = in.ConsumeIntegral<u16>();
    const std::vector<u8> bytes = in.ConsumeRemainingBytes<u8>();
    const u32 available = static_cast<u32>(bytes.size());
    const u64 fileSize = sizeFromInput ? available + slack : (slack < available ? slack : available);

    std::unique_ptr<u8[]> header(new u8[available > 0 ? available : 1]);
    if (available > 0)
        std::memcpy(header.get(), bytes.data(), available);

    const eBigStatus status = BIG_checkheader(header.get(), available, fileSize);
    Check(BIG_statusname(status) != nullptr);
    const bool accepted = status == eBigStatus::kOk;
    Exercise(header.get(), available, fileSize, accepted);
    if (accepted)
    {
        // As the archive file system keeps it: exactly the stated header size.
        const u32 headerSize = BIG_sizeofheader(header.get(), available);
        Check(headerSize >= 8 && headerSize <= available && headerSize <= fileSize);
        std::unique_ptr<u8[]> kept(new u8[headerSize]);
        std::memcpy(kept.get(), header.get(), headerSize);
        Check(BIG_checkheader(kept.get(), headerSize, fileSize) == eBigStatus::kOk);
        Exercise(kept.get(), headerSize, fileSize, true);
    }
    return 0;
}
