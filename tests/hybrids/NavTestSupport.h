// Test support for the navigation meshes: images in console memory and a
// visibility of two cells ("Kitchen" 1 for x below 1, "Hall" 2 for x from 1 to
// below 2; zones "ZONE_Kitchen" 0 and "ZONE_Hall" 1).
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "foundation/core/ByteReader.h"
#include "foundation/memory/GlobalAllocator.h"
#include "hybrids/NavigationManager.h"
#include "tools/writers/NavDataWriter.h"

namespace NavTest
{

// Holds the bytes twice: in a vector that stays as given, and in allocator memory that is handed
// to the manager. Unchanged compares the two, so it tells whether anything wrote into the
// registered image.
class ConsoleImage
{
public:
    explicit ConsoleImage(const std::vector<u8>& bytes)
        : m_Bytes(bytes), m_Size(static_cast<u32>(bytes.size()))
    {
        // The block is 16 bytes larger than the image, and Free is given that same larger size.
        m_pData = static_cast<u8*>(
            KESTRA::GlobalAllocator::GetSingleton().Alloc(m_Size + 16, "Test nav image", 0, 16, 0));
        std::memcpy(m_pData, bytes.data(), bytes.size());
    }
    ~ConsoleImage() { KESTRA::GlobalAllocator::GetSingleton().Free(m_pData, m_Size + 16); }
    ConsoleImage(const ConsoleImage&) = delete;
    ConsoleImage& operator=(const ConsoleImage&) = delete;

    u8* data() const { return m_pData; }
    u32 size() const { return m_Size; }
    bool Unchanged() const { return std::memcmp(m_pData, m_Bytes.data(), m_Size) == 0; }

private:
    std::vector<u8> m_Bytes;
    u8* m_pData = nullptr;
    u32 m_Size = 0;
};

inline s32 CellFromPoint(const cVector& p, s32)
{
    // Only x decides, and the ranges are half open: x = 1 is already cell 2, while x = 2 or a
    // negative x gives 0x7FFF, the answer for no cell.
    if (p.x >= 0.0f && p.x < 1.0f)
        return 1;
    if (p.x >= 1.0f && p.x < 2.0f)
        return 2;
    return 0x7FFF;
}
inline bool LevelLoaded()
{
    return true;
}
inline s32 ZoneIndex(const char* name)
{
    // An unknown zone gives -1, whereas CellIndex answers 0x7FFF for an unknown cell.
    return std::strcmp(name, "ZONE_Kitchen") == 0 ? 0 : (std::strcmp(name, "ZONE_Hall") == 0 ? 1 : -1);
}
inline s32 CellIndex(const char* name)
{
    return std::strcmp(name, "Kitchen") == 0 ? 1 : (std::strcmp(name, "Hall") == 0 ? 2 : 0x7FFF);
}
inline const NavVisibility kTwoCells{&CellFromPoint, &LevelLoaded, &ZoneIndex, &CellIndex};

// Empties every slot of the manager.
inline void UnregisterAll()
{
    for (u32 i = 0; i < NavigationManager::kSlotCount; ++i)
    {
        const NavigationSlot& slot = gNavManager.GetSlot(i);
        if (!slot.m_InUse)
            continue;
        // A dynamic mesh is taken out by its slot index, a static one by its zone and cell.
        if (slot.m_Dynamic)
            gNavManager.UnRegisterNavigation(static_cast<long>(i));
        else
            gNavManager.UnRegisterNavigation(slot.m_ZoneId, slot.m_CellId);
    }
}

inline u32 Be32At(const u8* image, u32 offset)
{
    return Bytes::LoadBE32(image + offset);
}

} // namespace NavTest
