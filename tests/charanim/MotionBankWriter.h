// Test fixtures: motion bank assets written from the layout the runtime reads
// (the loader's 16-byte record, the 68-byte header, 16-aligned motion records
// each followed by its codec data, states with their names and trees, the
// pointer arrays and the relocation table), and uncompressed motion data.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "platform/os/OSTypes.h"
#include "tests/charanim/TreeBankWriter.h"

namespace CharacterTest
{

struct EventLayout
{
    f32 frame = 0.0f;
    std::string name;
    s8 exclusionTimeIdx = -1;
    s8 exclusionHistoryIdx = -1;
    std::vector<std::pair<s32, u32>> params = {}; // type, value
};

struct MotionLayout
{
    s32 id = 0;
    s32 isLooping = 0;
    s32 gameMovementBone = -1;
    s32 skeletonFilterId = 0;
    s32 numFrames = 1;
    s32 modelIndex = 0;
    u32 compression = 3;
    std::vector<u8> data; // the codec data
    std::vector<EventLayout> events = {};
    s32 gameMovementFlags = 0;
};

// A state: its name and its tree's root node, by default an empty state. A
// motion leaf of one of the bank's motions is written when leafMotion names
// one (its length in slot 0); otherwise `tree` holds the tree's bytes (empty:
// no tree), root first, and each link makes the pointer word at its first
// offset into `tree` point at its second.
struct StateLayout
{
    std::string name;
    std::vector<u8> tree = {0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    s32 leafMotion = -1;
    std::vector<std::pair<u32, u32>> links = {};
};

class MotionBankWriter
{
public:
    s32 version = 11;
    u32 sourceCharNameId = 0xB0u;
    u32 chrNameId = 0x77u;
    s32 flags = 0;
    std::vector<StateLayout> states;
    std::vector<MotionLayout> motions;
    std::vector<RuleLayout> rules;

    // The whole asset block: 16 loader bytes, then the image.
    std::vector<u8> Build()
    {
        m_Image.assign(68, 0);
        m_Relocs.clear();
        m_MotionAt.clear();
        Put(4, static_cast<u32>(version));
        Put(8, sourceCharNameId);
        Put(12, chrNameId);
        Put(28, static_cast<u32>(flags));
        Put(36, static_cast<u32>(states.size()));
        Put(44, static_cast<u32>(motions.size()));
        Put(52, static_cast<u32>(rules.size()));
        std::vector<u32> motionRecords;
        for (const MotionLayout& m : motions)
            motionRecords.push_back(WriteMotion(m));
        m_MotionAt = motionRecords;
        std::vector<u32> stateRecords;
        for (const StateLayout& s : states)
            stateRecords.push_back(WriteState(s));
        if (!states.empty())
            Point(40, WritePointers(stateRecords));
        if (!motions.empty())
            Point(48, WritePointers(motionRecords));
        std::vector<u32> ruleRecords;
        for (const RuleLayout& r : rules)
            ruleRecords.push_back(WriteRule(r));
        if (!rules.empty())
            Point(56, WritePointers(ruleRecords));
        const u32 table = static_cast<u32>(m_Image.size());
        Put(0, table);
        for (u32 at : m_Relocs)
            Append(at);
        Append(0);
        std::vector<u8> asset(16 + m_Image.size(), 0);
        std::copy(m_Image.begin(), m_Image.end(), asset.begin() + 16);
        return asset;
    }

    // Image offsets of the motion records of the last Build.
    const std::vector<u32>& MotionOffsets() const { return m_MotionAt; }

private:
    void Put(u32 at, u32 value) { Bytes::StoreBE32(m_Image.data() + at, value); }
    void Append(u32 value)
    {
        const u32 at = static_cast<u32>(m_Image.size());
        m_Image.resize(at + 4);
        Put(at, value);
    }
    void Point(u32 at, u32 target)
    {
        Put(at, target);
        m_Relocs.push_back(at);
    }
    void Align16() { m_Image.resize((m_Image.size() + 15) & ~std::size_t{15}, 0); }
    u32 WriteBytes(const std::vector<u8>& bytes)
    {
        const u32 at = static_cast<u32>(m_Image.size());
        m_Image.insert(m_Image.end(), bytes.begin(), bytes.end());
        return at;
    }
    u32 WritePointers(const std::vector<u32>& targets)
    {
        Align16();
        const u32 at = static_cast<u32>(m_Image.size());
        m_Image.resize(at + 4 * targets.size());
        for (std::size_t i = 0; i < targets.size(); ++i)
            Point(at + 4 * static_cast<u32>(i), targets[i]);
        return at;
    }
    u32 WriteMotion(const MotionLayout& m)
    {
        Align16();
        const u32 rec = static_cast<u32>(m_Image.size());
        m_Image.resize(rec + 64, 0);
        const u32 words[] = {static_cast<u32>(m.id),
                             1u,
                             static_cast<u32>(m.isLooping),
                             static_cast<u32>(m.gameMovementFlags),
                             static_cast<u32>(m.gameMovementBone),
                             static_cast<u32>(m.skeletonFilterId),
                             0u,
                             static_cast<u32>(m.numFrames),
                             static_cast<u32>(m.modelIndex),
                             m.compression,
                             0u,
                             static_cast<u32>(m.events.size())};
        for (u32 i = 0; i < 12; ++i)
            Put(rec + 4 * i, words[i]);
        WriteBytes(m.data);
        if (!m.events.empty())
            Point(rec + 48, WriteEvents(m.events));
        return rec;
    }
    u32 WriteEvents(const std::vector<EventLayout>& events)
    {
        std::vector<u32> names;
        std::vector<u32> params;
        for (const EventLayout& e : events)
        {
            std::vector<u8> name(e.name.begin(), e.name.end());
            name.push_back(0);
            names.push_back(WriteBytes(name));
            Align16();
            params.push_back(static_cast<u32>(m_Image.size()));
            for (const auto& [type, value] : e.params)
            {
                Append(static_cast<u32>(type));
                Append(value);
            }
        }
        Align16();
        const u32 at = static_cast<u32>(m_Image.size());
        m_Image.resize(at + 16 * events.size(), 0);
        for (std::size_t i = 0; i < events.size(); ++i)
        {
            const EventLayout& e = events[i];
            const u32 rec = at + 16 * static_cast<u32>(i);
            Put(rec, Bytes::FloatToBits(e.frame));
            Point(rec + 4, names[i]);
            Put(rec + 8, (static_cast<u32>(e.params.size()) << 24) | (u32(u8(e.exclusionTimeIdx)) << 16) |
                             (u32(u8(e.exclusionHistoryIdx)) << 8));
            if (!e.params.empty())
                Point(rec + 12, params[i]);
        }
        return at;
    }
    u32 WriteState(const StateLayout& s)
    {
        std::vector<u8> name(s.name.begin(), s.name.end());
        name.push_back(0);
        const u32 nameAt = WriteBytes(name);
        Align16();
        u32 treeAt = 0;
        if (s.leafMotion >= 0)
        {
            // Kind 0, one descendant: the motion record.
            treeAt = WriteBytes({0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
            Point(treeAt + 12, m_MotionAt[static_cast<std::size_t>(s.leafMotion)]);
        }
        else if (!s.tree.empty())
        {
            treeAt = WriteBytes(s.tree);
            for (const auto& [from, to] : s.links)
                Point(treeAt + from, treeAt + to);
        }
        Align16();
        const u32 rec = static_cast<u32>(m_Image.size());
        m_Image.resize(rec + 8, 0);
        Point(rec, nameAt);
        if (treeAt != 0)
            Point(rec + 4, treeAt);
        return rec;
    }

    // A rule between the bank's states (ids of state names), without a
    // condition.
    u32 WriteRule(const RuleLayout& r)
    {
        Align16();
        const u32 at = static_cast<u32>(m_Image.size());
        for (u32 word : RuleHead(r))
            Append(word);
        Append(0);
        for (u32 word : RuleTail(r))
            Append(word);
        return at;
    }

    std::vector<u8> m_Image;
    std::vector<u32> m_Relocs;
    std::vector<u32> m_MotionAt;
};

// Uncompressed data of `frames` frames of `bones` bones: bone b of frame f has
// rotation (f, b, 0, 1) and translation (10 f + b, 0, 0).
inline std::vector<u8> UncompressedData(u32 frames, u32 bones)
{
    std::vector<u8> out(16 + 40 * frames * bones, 0);
    out[0] = 'U';
    out[5] = static_cast<u8>(bones);
    for (u32 f = 0; f < frames; ++f)
    {
        for (u32 b = 0; b < bones; ++b)
        {
            const f32 values[] = {f32(f), f32(b), 0, 1, f32(10 * f + b), 0, 0, 1, 1, 1};
            for (u32 k = 0; k < 10; ++k)
                Bytes::StoreBE32(out.data() + 16 + (f * bones + b) * 40 + 4 * k,
                                 Bytes::FloatToBits(values[k]));
        }
    }
    return out;
}

} // namespace CharacterTest
