// Test fixtures: the tree, condition and rule records of a motion bank,
// written big-endian from their layouts (a node: kind byte, child count,
// length slot, info, child info, then one pointer per descendant), and placed
// in console memory with every pointer field turned into an address.
#pragma once

#include <vector>

#include "foundation/core/ByteReader.h"
#include "foundation/core/ConsolePtr.h"
#include "tests/charanim/CharacterImageWriter.h"

namespace CharacterTest
{

// A transition rule record (56 bytes): its words before the condition's
// pointer and after it. condition is an offset of the writer that writes the
// record (0: none); the rule names no event records.
struct RuleLayout
{
    s32 from = -1;
    f32 startFrame = 0.0f;
    f32 endFrame = 1000.0f;
    s32 onEvent = -4;
    u32 condition = 0;
    s32 to = 0;
    f32 toFrame = 0.0f;
    f32 delay = 0.0f;
    f32 duration = 0.0f;
    s32 outType = 0;
    s32 inType = 0;
    s32 flags = 0;
    s32 numEvents = 0;
};

inline std::vector<u32> RuleHead(const RuleLayout& r)
{
    return {static_cast<u32>(r.from), Bytes::FloatToBits(r.startFrame), Bytes::FloatToBits(r.endFrame),
            static_cast<u32>(r.onEvent)};
}

inline std::vector<u32> RuleTail(const RuleLayout& r)
{
    return {static_cast<u32>(r.to),         Bytes::FloatToBits(r.toFrame), Bytes::FloatToBits(r.delay),
            Bytes::FloatToBits(r.duration), static_cast<u32>(r.outType),   static_cast<u32>(r.inType),
            static_cast<u32>(r.flags),      static_cast<u32>(r.numEvents), 0};
}

class TreeBankWriter
{
public:
    // Offset 0 stays unused: a zero pointer field is null.
    TreeBankWriter() : m_Bytes(16, 0) {}

    // Words (big-endian) and where they start.
    u32 Words(const std::vector<u32>& words) { return WriteWords(m_Bytes, words); }
    u32 Floats(const std::vector<f32>& values)
    {
        std::vector<u32> words;
        for (f32 v : values)
            words.push_back(Bytes::FloatToBits(v));
        return Words(words);
    }
    // A node; info, childInfo and children are offsets of this writer (0:
    // none). For motion and primary leaves children holds the motion record.
    u32 Node(u8 kind, s16 lengthSlot, u32 info = 0, const std::vector<u32>& children = {}, u32 childInfo = 0,
             s8 numChildren = -128)
    {
        const u32 at = Size();
        const s8 count = numChildren != -128 ? numChildren : static_cast<s8>(children.size());
        Word((u32{kind} << 24) | (u32{static_cast<u8>(count)} << 16) | static_cast<u16>(lengthSlot));
        Pointer(info);
        Pointer(childInfo);
        for (u32 child : children)
            Pointer(child);
        return at;
    }
    // A 52-byte motion record (id in its skeleton-filter field), on a 16-byte
    // boundary.
    u32 Motion(s32 id, s32 numFrames, bool looping = false, s32 modelIndex = 0)
    {
        while (Size() % 16 != 0)
            m_Bytes.push_back(0);
        const u32 at = Size();
        Words({0, 1, looping ? 1u : 0u, 0, static_cast<u32>(-1), static_cast<u32>(id), 0,
               static_cast<u32>(numFrames), static_cast<u32>(modelIndex), 3, 0, 0, 0});
        return at;
    }
    u32 Condition(u8 kind, const std::vector<u32>& children = {}, f32 constant = 0.0f, s16 variable = 0)
    {
        const u32 list = children.empty() ? 0 : Size();
        for (u32 child : children)
            Pointer(child);
        const u32 at = Size();
        Word((u32{kind} << 24) | (u32{static_cast<u8>(children.size())} << 16) | static_cast<u16>(variable));
        Word(Bytes::FloatToBits(constant));
        Pointer(list);
        return at;
    }
    using Rule = RuleLayout;
    u32 WriteRule(const Rule& r)
    {
        const u32 at = Size();
        Words(RuleHead(r));
        Pointer(r.condition);
        Words(RuleTail(r));
        return at;
    }
    // Overwrites a word already written.
    void Patch(u32 offset, u32 value) { Bytes::StoreBE32(m_Bytes.data() + offset, value); }

    u32 Size() const { return static_cast<u32>(m_Bytes.size()); }
    const std::vector<u8>& Data() const { return m_Bytes; }
    const std::vector<u32>& PointerFields() const { return m_Pointers; }

private:
    void Word(u32 w) { (void)WriteWords(m_Bytes, {w}); }
    void Pointer(u32 offset)
    {
        if (offset != 0)
            m_Pointers.push_back(Size());
        Word(offset);
    }

    std::vector<u8> m_Bytes;
    std::vector<u32> m_Pointers;
};

// A written bank in console memory, its pointer fields fixed up.
class PlacedBank
{
public:
    explicit PlacedBank(const TreeBankWriter& w) : m_Block(Padded(w.Data()))
    {
        m_Image = Bytes::ConsoleImage(m_Block.image(), w.Size());
        for (u32 field : w.PointerFields())
            (void)m_Image.FixUp(field);
    }
    const Bytes::ConsoleImage& image() const { return m_Image; }
    u32 Address(u32 offset) const { return m_Image.base() + offset; }

private:
    static std::vector<u8> Padded(const std::vector<u8>& bytes)
    {
        std::vector<u8> padded(16, 0);
        padded.insert(padded.end(), bytes.begin(), bytes.end());
        return padded;
    }
    ConsoleBlock m_Block;
    Bytes::ConsoleImage m_Image;
};

} // namespace CharacterTest
