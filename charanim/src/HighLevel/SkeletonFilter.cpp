/*
 * Clears, copies and compares filters by whole words, including unused bits above the last bone.
 */
#include "charanim/src/HighLevel/SkeletonFilter.h"

#include <algorithm>

namespace Jx::KZV
{

void SkeletonFilter::DisconnectAll()
{
    std::fill_n(m_buffer, WordCount(), 0u);
}

SkeletonFilter& SkeletonFilter::operator=(const SkeletonFilter& other)
{
    if (this != &other && m_buffer != other.m_buffer)
    {
        std::copy_n(other.m_buffer, std::min(WordCount(), other.WordCount()), m_buffer);
    }
    return *this;
}

bool operator==(const SkeletonFilter& a, const SkeletonFilter& b)
{
    // Equal counts are checked first, so b's words span as many as a's.
    return a.BoneCount() == b.BoneCount() && std::equal(a.Words(), a.Words() + a.WordCount(), b.Words());
}

} // namespace Jx::KZV
