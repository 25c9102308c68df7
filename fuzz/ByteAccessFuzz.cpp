// Drives the shared byte accessors every file reader stands on (the cursor
// reader, the writers, an image in console memory and its checked references)
// and the command line's parse with arbitrary data, checked against plain
// models: no read or write leaves its buffer, a failed reader stays failed and
// answers 0, a reference resolves only inside its image, and the command line
// keeps to its string and tables. Buffers are heap blocks of exactly their size,
// so AddressSanitizer sees any access past them.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "foundation/core/ConsolePtr.h"
#include "foundation/services/CommandLine.h"
#include "fuzz/FuzzCheck.h"
#include "platform/os/OSMemory.h"

namespace
{

// Picks a count near, at or far beyond a limit. Callers pass what is left or the data's size as
// the limit, so the exact boundary is hit often instead of by luck.
std::size_t PickCount(FuzzedDataProvider& in, std::size_t around)
{
    switch (in.ConsumeIntegralInRange<int>(0, 3))
    {
    case 0:
        return in.ConsumeIntegralInRange<std::size_t>(0, around + 8);
    case 1:
        return in.ConsumeIntegral<std::size_t>();
    case 2:
        return around;
    default:
        // Counts at the very top catch a bounds check that adds before it compares: at position
        // 10, a count of SIZE_MAX - 3 makes the sum wrap to 6, which would seem to fit.
        return SIZE_MAX - in.ConsumeIntegralInRange<std::size_t>(0, 8);
    }
}

// Builds the expected value byte by byte, independent of the host's byte order. It has no bounds
// check, so callers test the range first. Bytes 12 34 give 0x1234 when big and 0x3412 when little.
u32 ModelLoad(const std::vector<u8>& d, std::size_t at, std::size_t n, bool big)
{
    u32 v = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
        const u32 byte = d[at + i];
        v |= big ? byte << (8 * (n - 1 - i)) : byte << (8 * i);
    }
    return v;
}

// A cursor reader and its model: position and failed flag.
void FuzzReader(FuzzedDataProvider& in)
{
    const std::vector<u8> data = in.ConsumeBytes<u8>(in.ConsumeIntegralInRange<std::size_t>(0, 256));
    // Empty data gives the reader a null pointer with length 0, and the copy below is skipped.
    std::unique_ptr<u8[]> block(data.empty() ? nullptr : new u8[data.size()]);
    if (block)
    {
        std::memcpy(block.get(), data.data(), data.size());
    }
    Bytes::ByteReader reader(block.get(), data.size());
    std::size_t pos = 0;
    bool failed = false;
    // Compares with what is left instead of adding to pos, so a huge count cannot wrap. The
    // subtraction holds because pos moves only after a successful operation and so never passes
    // the data's size.
    const auto fits = [&](std::size_t n) { return !failed && n <= data.size() - pos; };
    for (int op = 0; op < 64 && in.remaining_bytes() > 0; ++op)
    {
        switch (in.ConsumeIntegralInRange<int>(0, 9))
        {
        case 0:
        {
            // The expectation is worked out before the read, from the position the read starts at.
            // The later cases keep the same order.
            const bool ok = fits(1);
            const u8 v = reader.u8v();
            FUZZ_CHECK(v == (ok ? data[pos] : 0));
            // Both arms are cast to void so that the conditional has one type; either the position
            // moves or the failure sticks.
            ok ? (void)++pos : (void)(failed = true);
            break;
        }
        case 1:
        case 2:
        {
            const bool big = in.ConsumeBool();
            const std::size_t n = in.ConsumeBool() ? 2 : 4;
            const bool ok = fits(n);
            const u32 v =
                n == 2 ? (big ? reader.be16() : reader.le16()) : (big ? reader.be32() : reader.le32());
            // A read that does not fit fails as a whole: with 3 bytes left, a 4-byte read answers
            // 0, not a value made from the 3.
            FUZZ_CHECK(v == (ok ? ModelLoad(data, pos, n, big) : 0u));
            ok ? (void)(pos += n) : (void)(failed = true);
            break;
        }
        case 3:
        {
            const std::size_t n = PickCount(in, data.size() - pos);
            const bool ok = fits(n);
            const std::span<const u8> s = reader.bytes(n);
            if (ok)
            {
                // The span must point into the block itself, not at a copy. For a count of 0 only
                // the size is checked, as the pointer may be anything.
                FUZZ_CHECK(s.size() == n && (n == 0 || s.data() == block.get() + pos));
                pos += n;
            }
            else
            {
                FUZZ_CHECK(s.empty());
                failed = true;
            }
            break;
        }
        case 4:
        {
            const std::size_t n = PickCount(in, data.size() - pos);
            const bool ok = fits(n);
            FUZZ_CHECK(reader.skip(n) == ok);
            ok ? (void)(pos += n) : (void)(failed = true);
            break;
        }
        case 5:
        {
            const std::size_t to = PickCount(in, data.size());
            // Seeking exactly to the end is allowed, and going backwards too. A failed reader
            // refuses even a valid target, so a seek does not clear the failure.
            const bool ok = !failed && to <= data.size();
            FUZZ_CHECK(reader.seek(to) == ok);
            ok ? (void)(pos = to) : (void)(failed = true);
            break;
        }
        case 6:
        {
            const std::size_t alignment = std::size_t{1} << in.ConsumeIntegralInRange<int>(0, 6);
            // Rounds up to a power of two, counted from the start of the data and not from the
            // memory address. Position 5 with alignment 4 gives (5 + 3) & ~3 = 8, which fails if
            // the data has only 6 bytes.
            const std::size_t next = (pos + alignment - 1) & ~(alignment - 1);
            const bool ok = !failed && next <= data.size();
            FUZZ_CHECK(reader.align(alignment) == ok);
            ok ? (void)(pos = next) : (void)(failed = true);
            break;
        }
        case 7:
        {
            const std::size_t offset = PickCount(in, data.size());
            // The offset may lie past the end, so it is clamped before the subtraction, which
            // would otherwise wrap.
            const std::size_t length = PickCount(in, data.size() - std::min(offset, data.size()));
            Bytes::ByteReader sub = reader.sub(offset, length);
            // The offset counts from the start of the data, not from the cursor. A bad range fails
            // only the sub-reader: pos and failed stay as they are, and the checks after the
            // switch confirm that for the parent. A parent that has already failed gives a failed
            // sub-reader.
            const bool ok = !failed && offset <= data.size() && length <= data.size() - offset;
            FUZZ_CHECK(sub.ok() == ok);
            FUZZ_CHECK(sub.size() == (ok ? length : 0) && sub.tell() == 0);
            if (ok && length != 0)
            {
                FUZZ_CHECK(sub.data().data() == block.get() + offset);
                FUZZ_CHECK(sub.u8v() == data[offset]);
            }
            break;
        }
        case 8:
        {
            // The reads at an absolute offset, on the reader's whole data.
            u32 w = 0xA5A5A5A5u;
            const std::size_t at = PickCount(in, data.size());
            // The failed flag plays no part here: these reads work on the whole data even after
            // the cursor has failed. When the range does not fit, the output variable must keep
            // its marker value.
            const bool ok = at <= data.size() && 4 <= data.size() - at;
            FUZZ_CHECK(Bytes::be32(reader.data(), at, w) == ok);
            FUZZ_CHECK(ok ? w == ModelLoad(data, at, 4, true) : w == 0xA5A5A5A5u);
            u16 h = 0x5A5A;
            const bool ok2 = at <= data.size() && 2 <= data.size() - at;
            FUZZ_CHECK(Bytes::le16(reader.data(), at, h) == ok2);
            FUZZ_CHECK(ok2 ? h == ModelLoad(data, at, 2, false) : h == 0x5A5A);
            break;
        }
        default:
            break;
        }
        FUZZ_CHECK(reader.ok() == !failed);
        // A failed reader reports nothing left, whatever its position was. The position itself is
        // compared only while the reader is good.
        FUZZ_CHECK(reader.remaining() == (failed ? 0 : data.size() - pos));
        if (!failed)
        {
            FUZZ_CHECK(reader.tell() == pos);
        }
    }
}

// A writer over a fixed buffer and one growing its own, against a shadow copy.
void FuzzWriter(FuzzedDataProvider& in)
{
    const std::size_t size = in.ConsumeIntegralInRange<std::size_t>(0, 128);
    std::unique_ptr<u8[]> block(size != 0 ? new u8[size] : nullptr);
    // The shadow starts with the same fill as the block, so the final comparison also shows writes
    // to bytes that should have stayed untouched.
    std::vector<u8> shadow(size, 0xA5);
    if (block)
    {
        std::memset(block.get(), 0xA5, size);
    }
    Bytes::ByteWriter fixed(std::span<u8>(block.get(), size));
    Bytes::ByteWriter grown;
    std::vector<u8> grownModel;
    std::size_t pos = 0;
    std::size_t grownPos = 0;
    bool failed = false;
    for (int op = 0; op < 48 && in.remaining_bytes() > 0; ++op)
    {
        // Kinds 0 to 2 put their expected bytes in a vector and share the model update after the
        // switch. Padding and seeking update the models themselves and continue past it.
        const int kind = in.ConsumeIntegralInRange<int>(0, 4);
        std::vector<u8> bytes;
        std::size_t to = 0;
        switch (kind)
        {
        case 0:
        {
            const u32 v = in.ConsumeIntegral<u32>();
            const u8 b[4] = {static_cast<u8>(v >> 24), static_cast<u8>(v >> 16), static_cast<u8>(v >> 8),
                             static_cast<u8>(v)};
            bytes.assign(b, b + 4);
            // The fixed writer may refuse, and stays failed from then on; the growing one must
            // accept each write. The sum cannot wrap, as pos is at most 128.
            FUZZ_CHECK(fixed.be32(v) == (!failed && pos + 4 <= size));
            FUZZ_CHECK(grown.be32(v));
            break;
        }
        case 1:
        {
            const u16 v = in.ConsumeIntegral<u16>();
            bytes = {static_cast<u8>(v), static_cast<u8>(v >> 8)};
            FUZZ_CHECK(fixed.le16(v) == (!failed && pos + 2 <= size));
            FUZZ_CHECK(grown.le16(v));
            break;
        }
        case 2:
        {
            bytes = in.ConsumeBytes<u8>(in.ConsumeIntegralInRange<std::size_t>(0, 40));
            FUZZ_CHECK(fixed.bytes(bytes.data(), bytes.size()) == (!failed && pos + bytes.size() <= size));
            FUZZ_CHECK(grown.bytes(bytes.data(), bytes.size()));
            break;
        }
        case 3:
        {
            const std::size_t alignment = std::size_t{1} << in.ConsumeIntegralInRange<int>(0, 4);
            // The two writers stand at different positions, so each needs its own padding length.
            // At position 5 with alignment 4, that is 8 - 5 = 3 zero bytes.
            bytes.assign(((pos + alignment - 1) & ~(alignment - 1)) - pos, 0);
            const std::size_t grownPad = ((grownPos + alignment - 1) & ~(alignment - 1)) - grownPos;
            const bool ok = fixed.pad(alignment);
            FUZZ_CHECK(ok == (!failed && pos + bytes.size() <= size));
            FUZZ_CHECK(grown.pad(alignment));
            // After a seek backwards the padding can fall on bytes written earlier. It overwrites
            // them with zeros, and the buffer keeps its larger size.
            grownModel.resize(std::max(grownModel.size(), grownPos + grownPad), 0);
            std::fill(grownModel.begin() + static_cast<std::ptrdiff_t>(grownPos),
                      grownModel.begin() + static_cast<std::ptrdiff_t>(grownPos + grownPad), 0);
            grownPos += grownPad;
            if (ok)
            {
                std::fill(shadow.begin() + static_cast<std::ptrdiff_t>(pos),
                          shadow.begin() + static_cast<std::ptrdiff_t>(pos + bytes.size()), 0);
                pos += bytes.size();
            }
            else if (!failed)
            {
                // Zero-filling writes what fits before it fails.
                std::fill(shadow.begin() + static_cast<std::ptrdiff_t>(pos), shadow.end(), 0);
                // Unlike the other writes, a failing pad leaves a trace: in 6 bytes at position 5,
                // alignment 8 needs 3 zeros, so byte 5 is cleared before the writer fails.
                failed = true;
            }
            continue;
        }
        default:
        {
            to = in.ConsumeIntegralInRange<std::size_t>(0, size + 8);
            const bool ok = !failed && to <= size;
            FUZZ_CHECK(fixed.seek(to) == ok);
            ok ? (void)(pos = to) : (void)(failed = true);
            const std::size_t grownTo = in.ConsumeIntegralInRange<std::size_t>(0, 256);
            FUZZ_CHECK(grown.seek(grownTo));
            // Seeking past the end grows the buffer with zeros at once, without waiting for a
            // write: a seek to 10 in an empty writer leaves 10 zero bytes. Seeking back does not
            // shrink it.
            grownModel.resize(std::max(grownModel.size(), grownTo), 0);
            grownPos = grownTo;
            continue;
        }
        }
        // These writes go in whole or not at all, so on failure the shadow stays unchanged.
        if (!failed && pos + bytes.size() <= size)
        {
            std::copy(bytes.begin(), bytes.end(), shadow.begin() + static_cast<std::ptrdiff_t>(pos));
            pos += bytes.size();
        }
        else
        {
            failed = true;
        }
        grownModel.resize(std::max(grownModel.size(), grownPos + bytes.size()), 0);
        std::copy(bytes.begin(), bytes.end(), grownModel.begin() + static_cast<std::ptrdiff_t>(grownPos));
        grownPos += bytes.size();
        FUZZ_CHECK(fixed.ok() == !failed);
    }
    FUZZ_CHECK(size == 0 || std::memcmp(block.get(), shadow.data(), size) == 0);
    FUZZ_CHECK(grown.buffer() == grownModel);
}

// An image placed in a window of console memory: fix-ups and references.
void FuzzImage(FuzzedDataProvider& in)
{
    constexpr u32 kWindow = 1024;
    // The window is allocated once and reused by later inputs, so it is refilled below before each
    // image is placed.
    static u8* const s_pWindow = static_cast<u8*>(OSAllocStaticData(kWindow, 16));
    const u32 at = in.ConsumeIntegralInRange<u32>(0, kWindow);
    const u32 size = in.ConsumeIntegralInRange<u32>(0, kWindow - at);
    // This can return fewer bytes than asked when the input runs out; the rest of the image then
    // keeps the 0xCC fill. The model is therefore copied from the window, not from these bytes.
    const std::vector<u8> fill = in.ConsumeBytes<u8>(size);
    std::memset(s_pWindow, 0xCC, kWindow);
    std::copy(fill.begin(), fill.end(), s_pWindow + at);
    Bytes::ConsoleImage image(s_pWindow + at, size);
    FUZZ_CHECK(size == 0 || image.valid());
    const u32 base = OSHostToConsole(s_pWindow + at);
    std::vector<u8> model(s_pWindow + at, s_pWindow + at + size);
    for (int op = 0; op < 32 && in.remaining_bytes() > 0; ++op)
    {
        const u32 field =
            in.ConsumeBool() ? in.ConsumeIntegralInRange<u32>(0, size + 4) : in.ConsumeIntegral<u32>();
        if (in.ConsumeBool())
        {
            const bool zeroIsNull = in.ConsumeBool();
            // Written as a subtraction because the field can be any 32-bit number: 0xFFFFFFFE + 4
            // would wrap to 2 and pass.
            const bool inField = field <= size && 4 <= size - field;
            const u32 offset = inField ? ModelLoad(model, field, 4, true) : 0;
            // A stored 0 is either null, accepted and left as it is, or the offset of the image's
            // first byte, depending on the flag. Other offsets must be below the size, so one
            // equal to the size is refused.
            const bool ok = image.valid() && inField && ((offset == 0 && zeroIsNull) || offset < size);
            FUZZ_CHECK(image.FixUp(field, zeroIsNull) == ok);
            if (ok && !(offset == 0 && zeroIsNull))
            {
                const u32 address = base + offset;
                for (int i = 0; i < 4; ++i)
                {
                    // The address replaces the offset in the field, high byte first. The model
                    // keeps it, so a second fix-up of the same field reads that address as its
                    // offset.
                    model[field + i] = static_cast<u8>(address >> (24 - 8 * i));
                }
            }
        }
        else
        {
            const u32 count = in.ConsumeIntegralInRange<u32>(0, 0x50000000u);
            const auto ptr = Bytes::ConsolePtr<u32>::ReadAt(image, field);
            Bytes::ByteReader target = ptr.Get(image, count);
            // Needs 64 bits: 0x40000001 elements of 4 bytes make 0x100000004, which would be cut
            // to 4 in 32 bits and seem to fit.
            const u64 bytes = u64{4} * count;
            const u32 address = ptr.address();
            // The address is compared with the base before the subtraction, which would otherwise
            // wrap. A count of 0 is still accepted at the address just past the image.
            const bool ok =
                image.valid() && address != 0 && address >= base && u64{address - base} + bytes <= size;
            FUZZ_CHECK(target.ok() == ok);
            if (ok && bytes != 0)
            {
                FUZZ_CHECK(target.data().data() == s_pWindow + at + (address - base));
                FUZZ_CHECK(target.size() == bytes);
            }
        }
        // Holds after each operation: a refused fix-up and a resolved reference both leave the
        // image's bytes alone.
        FUZZ_CHECK(std::equal(model.begin(), model.end(), s_pWindow + at));
    }
    // Nothing outside the image was written.
    for (u32 i = 0; i < kWindow; ++i)
    {
        FUZZ_CHECK((i >= at && i < at + size) || s_pWindow[i] == 0xCC);
    }
}

bool IsSpace(char c)
{
    // The cast is needed because isspace is undefined for negative values, which bytes from 0x80
    // up become where char is signed.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The parse's rules over a std::string, for the model.
struct ModelLine
{
    std::vector<std::string> items;
    // Names and values run in parallel: the same index belongs to the same option.
    std::vector<std::string> names;
    std::vector<std::string> values; // "\x01" for none
};

// Cuts one word or quoted text at i and moves i past the single character that ended it. With "a
// b" in double quotes at i = 0, the result is a b and i becomes 5, after the closing quote. A
// quote counts only as the first character, and an unclosed one runs to the end of the string.
std::string ModelCut(const std::string& s, std::size_t& i)
{
    char quote = 0;
    if (i < s.size() && (s[i] == '"' || s[i] == '\''))
    {
        quote = s[i++];
    }
    const std::size_t start = i;
    while (i < s.size() && (quote != 0 ? s[i] != quote : !IsSpace(s[i])))
    {
        ++i;
    }
    std::string cut = s.substr(start, i - start);
    if (i < s.size())
    {
        ++i;
    }
    return cut;
}

// Splits the line into options, which start with a dash, and plain items. For -a=1 b it gives the
// option a with value 1 and the item b.
ModelLine ModelParse(const std::string& s)
{
    ModelLine line;
    std::size_t i = 0;
    while (i < s.size())
    {
        while (i < s.size() && IsSpace(s[i]))
        {
            ++i;
        }
        if (i == s.size())
        {
            break;
        }
        if (s[i] == '-')
        {
            if (++i == s.size())
            {
                break;
            }
            const std::size_t start = i;
            // A dash followed by a space gives an option with an empty name, as this loop then
            // stops at once.
            while (i < s.size() && !IsSpace(s[i]) && s[i] != '=')
            {
                ++i;
            }
            const std::string name = s.substr(start, i - start);
            const bool hasValue = i < s.size() && s[i] == '=';
            if (i < s.size())
            {
                ++i;
            }
            // With nothing after the equals sign the value is empty, which differs from having
            // none: -a= b gives a an empty value and leaves b as an item.
            const std::string value = hasValue ? ModelCut(s, i) : std::string("\x01");
            // Options beyond the table's limit are dropped only after their value has been cut, so
            // the scan goes on at the right place. Items are treated the same way.
            if (line.names.size() < KESTRA::Framework::CommandLine::kMaxOptions)
            {
                line.names.push_back(name);
                line.values.push_back(value);
            }
        }
        else
        {
            const std::string item = ModelCut(s, i);
            if (line.items.size() < KESTRA::Framework::CommandLine::kMaxItems)
            {
                line.items.push_back(item);
            }
        }
    }
    return line;
}

// The pointer must lie in the command line's buffer with a terminator before the buffer's end. The
// range is tested first, because the length given to memchr is computed from the pointer.
bool InsideString(const KESTRA::Framework::CommandLine& line, const char* p)
{
    const char* begin = line.GetCommandLineString();
    return p >= begin && p < begin + KESTRA::Framework::CommandLine::kStringSize &&
           std::memchr(p, 0,
                       static_cast<std::size_t>(begin + KESTRA::Framework::CommandLine::kStringSize - p)) !=
               nullptr;
}

void FuzzCommandLine(FuzzedDataProvider& in)
{
    const int count = in.ConsumeIntegralInRange<int>(0, 48);
    std::vector<std::string> arguments;
    for (int i = 0; i < count && in.remaining_bytes() > 0; ++i)
    {
        std::string a = in.ConsumeRandomLengthString(80);
        // An argument ends at its first zero byte, so zeros are removed to let the whole generated
        // text reach the parser.
        a.erase(std::remove(a.begin(), a.end(), '\0'), a.end());
        arguments.push_back(a);
    }
    std::vector<char*> argv;
    static char program[] = "tenura";
    argv.push_back(program);
    for (std::string& a : arguments)
    {
        // These pointers go into the strings' own storage, so the list of arguments must not
        // change from here on.
        argv.push_back(a.data());
    }
    if (in.ConsumeBool())
    {
        argv.push_back(nullptr); // a null argument counts as empty
    }
    auto line = std::make_unique<KESTRA::Framework::CommandLine>();
    line->Parse(static_cast<int>(argv.size()), argv.data());

    std::string joined;
    for (std::size_t i = 1; i < argv.size(); ++i)
    {
        const std::string a = argv[i] != nullptr ? argv[i] : "";
        // Arguments are taken whole, each with a space after it, and the first that does not fit
        // ends the joining even if a shorter one follows. With 500 characters so far, an argument
        // of 10 makes 511 and fits; one of 11 does not.
        if (joined.size() + a.size() + 1 > 511)
        {
            break;
        }
        joined += a + ' ';
    }
    FUZZ_CHECK(joined == line->GetOriginalCommandLine());
    // The model parses the joined text, so the borders between arguments are lost: an unquoted
    // argument containing spaces becomes several words.
    const ModelLine model = ModelParse(joined);
    FUZZ_CHECK(line->IsParsed());
    // The counts are compared before the loops below, which index the model's lists by the command
    // line's own counts.
    FUZZ_CHECK(line->GetItemCount() == static_cast<int>(model.items.size()));
    FUZZ_CHECK(line->GetOptionCount() == static_cast<int>(model.names.size()));
    for (int i = 0; i < line->GetItemCount(); ++i)
    {
        FUZZ_CHECK(InsideString(*line, line->GetItem(i)) && model.items[i] == line->GetItem(i));
    }
    for (int i = 0; i < line->GetOptionCount(); ++i)
    {
        FUZZ_CHECK(InsideString(*line, line->GetOptionName(i)) && model.names[i] == line->GetOptionName(i));
        const char* value = line->GetOptionValue(i);
        // A null value must match the model's marker for no value; an empty string is a value and
        // is compared as text.
        FUZZ_CHECK(value == nullptr ? model.values[i] == "\x01"
                                    : InsideString(*line, value) && model.values[i] == value);
    }
    // Indexes just outside the tables, one past the last item and -1, must answer null.
    FUZZ_CHECK(line->GetItem(line->GetItemCount()) == nullptr && line->GetOptionName(-1) == nullptr);
    const char* untouched = "x";
    FUZZ_CHECK(!line->FindOption("a", &untouched) && std::strcmp(untouched, "x") == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    // Each input drives one of the four targets, which gets the rest of the data. With no data the
    // choice falls to 0, so the reader runs over an empty buffer.
    switch (in.ConsumeIntegralInRange<int>(0, 3))
    {
    case 0:
        FuzzReader(in);
        break;
    case 1:
        FuzzWriter(in);
        break;
    case 2:
        FuzzImage(in);
        break;
    default:
        FuzzCommandLine(in);
        break;
    }
    return 0;
}
