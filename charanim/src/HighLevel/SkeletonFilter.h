// Skeleton filters: one bit per bone saying whether the bone is connected.
//
// Bone i is bit (i mod 32) of word i / 32, least significant bit first; a filter
// of n bones spans (n + 31) / 32 words. A filter does not own its words. Bones
// outside the filter's count read as not connected and are never written, so a
// bone index taken from data cannot reach past the words.
#pragma once

#include "platform/os/OSTypes.h"

namespace Jx::KZV
{

class SkeletonFilter
{
public:
    SkeletonFilter(u32* buffer, s32 boneCount) : m_buffer(buffer), m_boneCount(boneCount) {}
    SkeletonFilter(const SkeletonFilter&) = delete;

    static constexpr s32 WordsFor(s32 boneCount) { return boneCount > 0 ? (boneCount + 31) / 32 : 0; }

    u32* Words() const { return m_buffer; }
    s32 BoneCount() const { return m_boneCount; }
    s32 WordCount() const { return WordsFor(m_boneCount); }
    // Sets the bone count; the words must span it.
    void SetBoneCount(s32 boneCount) { m_boneCount = boneCount; }

    bool IsConnected(long bone) const
    {
        return bone >= 0 && bone < m_boneCount && (m_buffer[bone >> 5] & (1u << (bone & 31))) != 0;
    }
    void Connect(long bone)
    {
        if (bone >= 0 && bone < m_boneCount)
        {
            m_buffer[bone >> 5] |= 1u << (bone & 31);
        }
    }
    void Disconnect(long bone)
    {
        if (bone >= 0 && bone < m_boneCount)
        {
            m_buffer[bone >> 5] &= ~(1u << (bone & 31));
        }
    }
    void DisconnectAll();

    // Copies the other filter's words, as many as both filters span; the bone
    // count stays.
    SkeletonFilter& operator=(const SkeletonFilter& other);

private:
    u32* m_buffer;
    s32 m_boneCount;
};

// Same bone count and the same words.
bool operator==(const SkeletonFilter& a, const SkeletonFilter& b);

// A filter with room of its own for N bones, constructed with every bit clear.
template <s32 N> class StaticSkeletonFilterRef
{
public:
    static constexpr s32 kWords = SkeletonFilter::WordsFor(N);

    StaticSkeletonFilterRef() : m_filter(m_words, N) {}
    StaticSkeletonFilterRef(const StaticSkeletonFilterRef& other)
        : m_filter(m_words, other.m_filter.BoneCount())
    {
        m_filter = other.m_filter;
    }
    StaticSkeletonFilterRef& operator=(const StaticSkeletonFilterRef& other)
    {
        m_filter = other.m_filter;
        return *this;
    }
    // Copies the words of any filter (as many as fit); the bone count stays.
    StaticSkeletonFilterRef& operator=(const SkeletonFilter& other)
    {
        m_filter = other;
        return *this;
    }

    SkeletonFilter& GetFilter() { return m_filter; }
    const SkeletonFilter& GetFilter() const { return m_filter; }

private:
    u32 m_words[kWords] = {};
    SkeletonFilter m_filter;
};

} // namespace Jx::KZV
