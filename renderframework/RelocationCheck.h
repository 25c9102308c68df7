// What the checks of a block fixed up in place (models, visibility levels)
// keep while they walk it: bit sets over the block from the global heap, and
// the set of bytes the relocation will rewrite. A block is checked whole
// before a byte changes; since the relocation turns offsets into addresses, a
// value the check read (a count, an index) must not lie in a field the
// relocation rewrites, and two rewritten fields must not lie across each
// other.
#pragma once

#include <cstring>

#include "foundation/memory/GlobalAllocator.h"
#include "platform/os/OSTypes.h"

namespace RelocationCheck
{

// A bit for each of `count` places.
class cBits
{
public:
    explicit cBits(u32 count) : mBytes(count / 8u + 1u)
    {
        mBits =
            static_cast<u8*>(KESTRA::GlobalAllocator::GetSingleton().Alloc(mBytes, "block check", 0, 4, 0));
        if (mBits != nullptr)
        {
            std::memset(mBits, 0, mBytes);
        }
    }
    ~cBits()
    {
        if (mBits != nullptr)
        {
            KESTRA::GlobalAllocator::GetSingleton().Free(mBits, mBytes);
        }
    }
    cBits(const cBits&) = delete;
    cBits& operator=(const cBits&) = delete;

    bool Ready() const { return mBits != nullptr; }
    // Clears the first `count` places.
    void Clear(u32 count) { std::memset(mBits, 0, count / 8u + 1u < mBytes ? count / 8u + 1u : mBytes); }
    void Set(u32 i) { mBits[i / 8] = static_cast<u8>(mBits[i / 8] | (1u << (i & 7u))); }
    bool Get(u32 i) const { return i / 8 < mBytes && (mBits[i / 8] & (1u << (i & 7u))) != 0; }

private:
    u32 mBytes;
    u8* mBits = nullptr;
};

// The bytes of a block of `size` bytes the relocation rewrites, one bit a
// byte, where each rewritten field starts and where each rewritten group of
// fields (a record whose words are all rewritten together) starts.
class cRewrites
{
public:
    explicit cRewrites(u32 size) : mSize(size), mPlane((size + 7u) / 8u), mBytes(mPlane * 3u)
    {
        mBits = static_cast<u8*>(
            KESTRA::GlobalAllocator::GetSingleton().Alloc(mBytes == 0 ? 1 : mBytes, "block check", 0, 4, 0));
        if (mBits != nullptr)
        {
            std::memset(mBits, 0, mBytes);
        }
    }
    ~cRewrites()
    {
        if (mBits != nullptr)
        {
            KESTRA::GlobalAllocator::GetSingleton().Free(mBits, mBytes == 0 ? 1 : mBytes);
        }
    }
    cRewrites(const cRewrites&) = delete;
    cRewrites& operator=(const cRewrites&) = delete;

    bool Ready() const { return mBits != nullptr; }

    // Adds the 4-byte field at `at`: true unless it lies across another one
    // (the same field reached again through a shared record is no overlap).
    bool Add(u32 at)
    {
        if (Start(at))
        {
            return true;
        }
        for (u32 k = 0; k < 4; ++k)
        {
            if (Written(at + k))
            {
                return false;
            }
        }
        Set(mBits, at);
        for (u32 k = 0; k < 4; ++k)
        {
            Set(mBits + mPlane, at + k);
        }
        return true;
    }

    // Adds the `bytes` at `at` that the relocation rewrites together for the
    // record at `record`: true unless they lie across another rewritten field
    // (the same record reached again is no overlap).
    bool AddGroup(u32 record, u32 at, u32 bytes)
    {
        if (Get(mBits + 2 * mPlane, record))
        {
            return true;
        }
        if (!Untouched(at, bytes))
        {
            return false;
        }
        Set(mBits + 2 * mPlane, record);
        u8* written = mBits + mPlane;
        const u32 end = at + bytes < mSize ? at + bytes : mSize;
        for (u32 k = at; k < end; ++k)
        {
            if ((k & 7u) == 0 && k + 8 <= end)
            {
                written[k / 8] = 0xFF;
                k += 7;
                continue;
            }
            Set(written, k);
        }
        return true;
    }

    // True when no byte of [at, at + bytes) is rewritten.
    bool Untouched(u32 at, u64 bytes) const
    {
        const u64 end = u64{at} + bytes < mSize ? u64{at} + bytes : mSize;
        const u8* written = mBits + mPlane;
        u64 i = at;
        for (; i < end && (i & 7u) != 0; ++i)
        {
            if (Written(static_cast<u32>(i)))
            {
                return false;
            }
        }
        for (; i + 8 <= end; i += 8)
        {
            if (written[i / 8] != 0)
            {
                return false;
            }
        }
        for (; i < end; ++i)
        {
            if (Written(static_cast<u32>(i)))
            {
                return false;
            }
        }
        return true;
    }

private:
    static void Set(u8* bits, u32 i) { bits[i / 8] = static_cast<u8>(bits[i / 8] | (1u << (i & 7u))); }
    static bool Get(const u8* bits, u32 i) { return (bits[i / 8] & (1u << (i & 7u))) != 0; }
    bool Start(u32 i) const { return i < mSize && Get(mBits, i); }
    bool Written(u32 i) const { return i < mSize && Get(mBits + mPlane, i); }

    u32 mSize;
    u32 mPlane;
    u32 mBytes;
    u8* mBits = nullptr;
};

// A list of block offsets from the global heap, doubling as it fills.
class cOffsets
{
public:
    cOffsets() = default;
    ~cOffsets()
    {
        if (mItems != nullptr)
        {
            KESTRA::GlobalAllocator::GetSingleton().Free(mItems, mCapacity * 4u);
        }
    }
    cOffsets(const cOffsets&) = delete;
    cOffsets& operator=(const cOffsets&) = delete;

    // False when the list could not grow (it stays incomplete).
    [[gnu::always_inline]] bool Add(u32 at)
    {
        if (mCount == mCapacity && !Grow())
        {
            mComplete = false;
            return false;
        }
        mItems[mCount++] = at;
        return true;
    }
    const u32* Data() const { return mItems; }
    u32 Count() const { return mCount; }
    bool Complete() const { return mComplete; }

private:
    [[gnu::noinline]] bool Grow()
    {
        const u32 capacity = mCapacity == 0 ? 256u : 2u * mCapacity;
        u32* items = static_cast<u32*>(
            KESTRA::GlobalAllocator::GetSingleton().Alloc(capacity * 4u, "block check", 0, 4, 0));
        if (items == nullptr)
        {
            return false;
        }
        if (mItems != nullptr)
        {
            std::memcpy(items, mItems, mCount * 4u);
            KESTRA::GlobalAllocator::GetSingleton().Free(mItems, mCapacity * 4u);
        }
        mItems = items;
        mCapacity = capacity;
        return true;
    }

    u32* mItems = nullptr;
    u32 mCount = 0;
    u32 mCapacity = 0;
    bool mComplete = true;
};

// What a check walk keeps of a block: two bit planes over it from the global
// heap, in 64-bit words taken in turns (a word of each covers the same bytes,
// side by side), and the offset fields and groups of a record's words the
// relocation will rewrite, listed in the order met, each once.
class cNotes
{
public:
    enum class eField
    {
        kNew,     // first seen: noted
        kAgain,   // the same field (or group) reached again
        kWritten, // across another rewritten field
        kRead,    // across bytes the check read (noted all the same)
    };

    cNotes(const cNotes&) = delete;
    cNotes& operator=(const cNotes&) = delete;

    bool Ready() const { return mWritten != nullptr; }
    // False when a list could not grow: the block cannot be relocated.
    bool Listed() const { return mFields.Complete() && mGroups.Complete(); }

    // The offset fields, and the first byte of each group, to rewrite.
    const u32* Fields() const { return mFields.Data(); }
    u32 FieldCount() const { return mFields.Count(); }
    const u32* Groups() const { return mGroups.Data(); }
    u32 GroupCount() const { return mGroups.Count(); }

protected:
    // Planes of `words` 64-bit words each, cleared.
    explicit cNotes(u32 words) : mWords(words)
    {
        mWritten = static_cast<u64*>(KESTRA::GlobalAllocator::GetSingleton().Alloc(
            2u * mWords * static_cast<u32>(sizeof(u64)), "block check", 0, 8, 0));
        if (mWritten != nullptr)
        {
            std::memset(mWritten, 0, 2u * mWords * sizeof(u64));
            mMarked = mWritten + 1;
        }
    }
    ~cNotes()
    {
        if (mWritten != nullptr)
        {
            KESTRA::GlobalAllocator::GetSingleton().Free(mWritten,
                                                         2u * mWords * static_cast<u32>(sizeof(u64)));
        }
    }

    u32 mWords;              // in each plane
    u64* mWritten = nullptr; // the first plane: what the relocation rewrites
    u64* mMarked = nullptr;  // the second
    cOffsets mFields;
    cOffsets mGroups;
};

// What one check walk has seen of a block of `size` bytes, so that neither
// the check nor the relocation needs a second walk: the bytes the relocation
// will rewrite (4-byte offset fields and 16-byte groups of a record's words)
// and the bytes the check read as values. Two bit planes over the block, a
// bit a byte, in 64-bit words taken in turns (a word of each covers the same
// 64 bytes, side by side): `written` marks the rewritten bytes; `marked`
// marks, on a rewritten byte, where an offset field starts, and on any other
// byte that it was read. A byte read and rewritten, or two rewritten fields
// across each other, is a conflict, whichever came first. The fields and
// groups are also listed in the order met, each once, for the relocation.
class cTouches : public cNotes
{
public:
    // One more mark word than the block needs.
    explicit cTouches(u32 size) : cNotes(size / 64u + 2u), mSize(size) {}

    // Notes [at, at + bytes) as read: false when a byte of it is rewritten.
    bool Read(u32 at, u64 bytes)
    {
        if (at % 64u + bytes <= 64u && u64{at} + bytes <= mSize)
        {
            // Within one word (most reads).
            const u64 mask = (bytes == 64u ? ~u64{0} : (u64{1} << bytes) - 1u) << (at % 64u);
            const u64 written = mWritten[2 * (at / 64u)];
            mMarked[2 * (at / 64u)] |= mask & ~written;
            return (written & mask) == 0;
        }
        const u64 end = u64{at} + bytes < mSize ? u64{at} + bytes : mSize;
        if (end <= at)
        {
            return true;
        }
        const u32 first = at / 64u;
        const u32 last = static_cast<u32>((end - 1u) / 64u);
        // The first word from `at` on, whole words, then the last up to `end`.
        u64 conflict = 0;
        u64 mask = ~u64{0} << (at % 64u);
        for (u32 w = first; w < last; ++w, mask = ~u64{0})
        {
            const u64 written = mWritten[2 * w];
            conflict |= written & mask;
            mMarked[2 * w] |= mask & ~written;
        }
        mask &= ~u64{0} >> (63u - (end - 1u) % 64u);
        const u64 written = mWritten[2 * last];
        conflict |= written & mask;
        mMarked[2 * last] |= mask & ~written;
        return conflict == 0;
    }

    // Notes the 4-byte offset field at `at`.
    eField Field(u32 at)
    {
        if (at % 64u <= 60u && u64{at} + 4u <= mSize)
        {
            // Within one word (most fields): the same answer, in place.
            u64& writtenWord = mWritten[2 * (at / 64u)];
            u64& markedWord = mMarked[2 * (at / 64u)];
            const u64 field = u64{0xFu} << (at % 64u);
            const u64 start = u64{1} << (at % 64u);
            const u64 written = writtenWord & field;
            const u64 marked = markedWord & field;
            if (written == field && marked == start)
            {
                return eField::kAgain;
            }
            if (written != 0)
            {
                return eField::kWritten;
            }
            writtenWord |= field;
            markedWord = (markedWord & ~field) | start;
            mFields.Add(at);
            return marked == 0 ? eField::kNew : eField::kRead;
        }
        const u64 written = Bits(mWritten, at, 4);
        const u64 marked = Bits(mMarked, at, 4);
        if (written == 0xFu && marked == 0x1u)
        {
            return eField::kAgain;
        }
        if (written != 0)
        {
            return eField::kWritten;
        }
        SetBits(mWritten, at, 4, 0xFu);
        SetBits(mMarked, at, 4, 0x1u);
        mFields.Add(at);
        return marked == 0 ? eField::kNew : eField::kRead;
    }

    // Notes the 16 bytes at `at` (16-byte aligned in the block) that the
    // relocation rewrites together; reaching them again is no conflict.
    eField Group(u32 at)
    {
        const u64 written = Bits(mWritten, at, 16);
        const u64 marked = Bits(mMarked, at, 16);
        if (written == 0xFFFFu && marked == 0)
        {
            return eField::kAgain;
        }
        if (written != 0)
        {
            return eField::kWritten;
        }
        SetBits(mWritten, at, 16, 0xFFFFu);
        SetBits(mMarked, at, 16, 0);
        mGroups.Add(at);
        return marked == 0 ? eField::kNew : eField::kRead;
    }

    // Notes, for a 16-byte aligned `at` and `end` with at + 32 <= end <= the
    // block's size, what Read(at, 16), Read(at + 32, end - at - 32) and
    // Group(at + 16) would, one after the other, when none of [at, end) is
    // rewritten and none of the group's bytes was read (the group is new):
    // true. Otherwise false, with nothing noted; so too for an `at` that is not
    // 16-byte aligned (the group's bits would then straddle two mark words),
    // whose caller notes the three one after the other.
    bool ReadAroundNewGroup(u32 at, u32 end)
    {
        if ((at & 15u) != 0)
        {
            return false;
        }
        const u32 first = at / 64u;
        const u32 last = (end - 1u) / 64u;
        const u64 head = ~u64{0} << (at % 64u);
        const u64 tail = ~u64{0} >> (63u - (end - 1u) % 64u);
        const u32 group = at + 16u;
        const u64 groupBits = u64{0xFFFFu} << (group % 64u);
        u64& groupWritten = mWritten[2 * (group / 64u)];
        u64& groupMarked = mMarked[2 * (group / 64u)];
        if ((groupMarked & groupBits) != 0 ||
            (first == last ? (mWritten[2 * first] & head & tail) != 0
                           : ((mWritten[2 * first] & head) | (mWritten[2 * last] & tail)) != 0))
        {
            return false;
        }
        for (u32 w = first + 1; w < last; ++w)
        {
            if (mWritten[2 * w] != 0)
            {
                return false;
            }
        }
        // Nothing there is rewritten: every byte of the span is marked read,
        // then the group's bytes become rewritten and unmarked.
        if (first == last)
        {
            mMarked[2 * first] |= head & tail;
        }
        else
        {
            mMarked[2 * first] |= head;
            mMarked[2 * last] |= tail;
            for (u32 w = first + 1; w < last; ++w)
            {
                mMarked[2 * w] = ~u64{0};
            }
        }
        groupMarked &= ~groupBits;
        groupWritten |= groupBits;
        mGroups.Add(group);
        return true;
    }

private:
    // The `n` (at most 32) bits from bit `at`; bits past the block read 0.
    static u64 Bits(const u64* plane, u32 at, u32 n)
    {
        const u32 w = at / 64u;
        const u32 from = at % 64u;
        u64 v = plane[2 * w] >> from;
        if (from + n > 64u)
        {
            v |= plane[2 * w + 2] << (64u - from);
        }
        return v & ((u64{1} << n) - 1u);
    }
    // Sets the `n` bits from bit `at` to `value`.
    void SetBits(u64* plane, u32 at, u32 n, u64 value)
    {
        if (u64{at} + n > mSize)
        {
            return; // the walk never notes a field past the block
        }
        const u32 w = at / 64u;
        const u32 from = at % 64u;
        const u64 mask = (u64{1} << n) - 1u;
        plane[2 * w] = (plane[2 * w] & ~(mask << from)) | (value << from);
        if (from + n > 64u)
        {
            const u32 high = 64u - from;
            plane[2 * w + 2] = (plane[2 * w + 2] & ~(mask >> high)) | (value >> high);
        }
    }

    u32 mSize;
};

// The same notes as cTouches, a bit for each 4-byte word of the block rather
// than for each byte: a quick first walk, sure only of a block in which
// nothing is noted twice. Any note that meets a word already noted (read or
// rewritten), an offset field off a word's start or a group off 16 bytes is
// answered as a conflict (kWritten; false for a read), so the walk refuses
// the block; so is a field or group the lists have no room for, so that
// every field and group answered new is listed. A walk with these notes that passes met no such thing; then
// cTouches, whose marks are finer, would have answered every note as new
// (kNew, or true) and listed the same fields and groups in the same order,
// and that walk passes too. A block the quick walk refuses is walked again
// with cTouches for the exact answer. The two planes take their 64-bit
// words in turns as cTouches' do, a word covering 256 bytes.
class cWordTouches : public cNotes
{
public:
    // The second plane marks the words read.
    explicit cWordTouches(u32 size) : cNotes(size / 256u + 2u), mSize(size) {}

    // Notes the words of [at, at + bytes) as read: false when one of them
    // is rewritten (what it noted then no longer matters).
    bool Read(u32 at, u64 bytes)
    {
        const u64 end = u64{at} + bytes < mSize ? u64{at} + bytes : mSize;
        if (end <= at)
        {
            return true;
        }
        return Mark(at / 4u, static_cast<u32>((end - 1u) / 4u), 0);
    }

    // Notes the 4-byte offset field at `at`: kNew, or kWritten when it is
    // off a word's start or its word was noted before.
    eField Field(u32 at)
    {
        if ((at & 3u) != 0 || u64{at} + 4u > mSize)
        {
            return eField::kWritten;
        }
        return Rewrite(at / 4u, 1u) && mFields.Add(at) ? eField::kNew : eField::kWritten;
    }

    // Notes the 16 bytes at `at` rewritten together: kNew, or kWritten when
    // they are off 16 bytes or a word of them was noted before.
    eField Group(u32 at)
    {
        if ((at & 15u) != 0 || u64{at} + 16u > mSize)
        {
            return eField::kWritten;
        }
        return Rewrite(at / 4u, 0xFu) && mGroups.Add(at) ? eField::kNew : eField::kWritten;
    }

    // Read(at, 16), Read(at + 32, end - at - 32) and Group(at + 16) in one
    // step, for a 16-byte aligned `at` and at + 32 <= end <= the block's
    // size, when none of [at, end) is rewritten and none of the group's
    // words was read: true. Otherwise false, with nothing noted but when
    // the list of groups could not grow (the group's words are then
    // rewritten, and the walk's Group answers kWritten).
    bool ReadAroundNewGroup(u32 at, u32 end)
    {
        if ((at & 15u) != 0)
        {
            return false;
        }
        const u32 group = (at + 16u) / 4u;
        const u64 groupBits = u64{0xFu} << (group % 64u);
        if ((mMarked[2 * (group / 64u)] & groupBits) != 0 || !Mark(at / 4u, (end - 1u) / 4u, group))
        {
            return false;
        }
        mWritten[2 * (group / 64u)] |= groupBits;
        return mGroups.Add(at + 16u);
    }

private:
    // Marks the words [first, last] read but the four from `skip` (when not
    // 0), unless one of them is rewritten: false then, with the marks partly
    // set.
    bool Mark(u32 first, u32 last, u32 skip)
    {
        const u32 a = first / 64u;
        const u32 b = last / 64u;
        const u64 head = ~u64{0} << (first % 64u);
        const u64 tail = ~u64{0} >> (63u - last % 64u);
        const u64 hole = skip != 0 ? ~(u64{0xFu} << (skip % 64u)) : ~u64{0};
        const u32 holeWord = skip / 64u;
        if (a == b)
        {
            // Within one mark word (most notes).
            const u64 mask = head & tail;
            if ((mWritten[2 * a] & mask) != 0)
            {
                return false;
            }
            mMarked[2 * a] |= a == holeWord ? mask & hole : mask;
            return true;
        }
        for (u32 w = a; w <= b; ++w)
        {
            u64 mask = (w == a ? head : ~u64{0}) & (w == b ? tail : ~u64{0});
            if ((mWritten[2 * w] & mask) != 0)
            {
                return false;
            }
            mMarked[2 * w] |= w == holeWord ? mask & hole : mask;
        }
        return true;
    }
    // Marks the word bits `bits` from word `word` rewritten (they never
    // straddle two mark words): false when one was noted before.
    bool Rewrite(u32 word, u64 bits)
    {
        const u64 mask = bits << (word % 64u);
        u64& written = mWritten[2 * (word / 64u)];
        if (((written | mMarked[2 * (word / 64u)]) & mask) != 0)
        {
            return false;
        }
        written |= mask;
        return true;
    }

    u32 mSize;
};

} // namespace RelocationCheck
