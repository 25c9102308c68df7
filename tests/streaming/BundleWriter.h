// The bundle writer (tools/writers/BundleWriter.h) and, for the tests,
// ConsoleBytes: a bundle in console memory (the global heap), as a slot buffer
// holds it.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/memory/GlobalAllocator.h"
#include "tools/writers/BundleWriter.h"

namespace BundleWrite
{

// A copy of some bytes in console memory.
class ConsoleBytes
{
public:
    explicit ConsoleBytes(const std::vector<uint8_t>& bytes) : m_Size(uint32_t(bytes.size()))
    {
        m_pData = static_cast<uint8_t*>(
            KESTRA::GlobalAllocator::GetSingleton().Alloc(m_Size + 32, "Test bundle", 0, 32, 0));
        std::memcpy(m_pData, bytes.data(), bytes.size());
    }
    ~ConsoleBytes() { KESTRA::GlobalAllocator::GetSingleton().Free(m_pData, m_Size + 32); }
    ConsoleBytes(const ConsoleBytes&) = delete;
    ConsoleBytes& operator=(const ConsoleBytes&) = delete;

    uint8_t* data() const { return m_pData; }
    uint32_t size() const { return m_Size; }
    uint8_t& back() const { return m_pData[m_Size - 1]; }

private:
    uint8_t* m_pData = nullptr;
    uint32_t m_Size = 0;
};

} // namespace BundleWrite
