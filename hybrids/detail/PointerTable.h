// A small open-addressed table from addresses to values, for the loader's
// records of loaded images and their objects: no allocation per entry (the
// slots grow by doubling), linear probing, removal by shifting the probe run
// back. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/os/OSTypes.h"

namespace HybridDetail
{

template <class Value> class PointerTable
{
public:
    [[nodiscard]] Value* Find(const void* key)
    {
        if (m_Count == 0)
            return nullptr;
        for (std::size_t i = Home(key);; i = (i + 1) & Mask())
        {
            if (m_Slots[i].mKey == key)
                return &m_Slots[i].mValue;
            if (m_Slots[i].mKey == nullptr)
                return nullptr;
        }
    }
    // The value of key, made (value-initialised) when absent.
    Value& Insert(const void* key)
    {
        if (Value* found = Find(key))
            return *found;
        if ((m_Count + 1) * 4 > m_Slots.size() * 3)
            Grow();
        std::size_t i = Home(key);
        while (m_Slots[i].mKey != nullptr)
            i = (i + 1) & Mask();
        m_Slots[i].mKey = key;
        m_Slots[i].mValue = Value();
        ++m_Count;
        return m_Slots[i].mValue;
    }
    bool Erase(const void* key)
    {
        if (m_Count == 0)
            return false;
        std::size_t i = Home(key);
        while (m_Slots[i].mKey != key)
        {
            if (m_Slots[i].mKey == nullptr)
                return false;
            i = (i + 1) & Mask();
        }
        // Shift the rest of the probe run back over the hole.
        for (std::size_t j = (i + 1) & Mask(); m_Slots[j].mKey != nullptr; j = (j + 1) & Mask())
        {
            const std::size_t home = Home(m_Slots[j].mKey);
            const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (!between)
            {
                m_Slots[i] = m_Slots[j];
                i = j;
            }
        }
        m_Slots[i].mKey = nullptr;
        --m_Count;
        return true;
    }
    [[nodiscard]] u32 Count() const { return m_Count; }

private:
    struct Slot
    {
        const void* mKey = nullptr;
        Value mValue{};
    };

    std::size_t Mask() const { return m_Slots.size() - 1; }
    // MurmurHash3's 64-bit finaliser: keys a fixed stride apart (images and
    // objects laid out one after another) spread evenly at every stride,
    // where one multiply left probe runs of dozens of slots at some.
    std::size_t Home(const void* key) const
    {
        std::uint64_t bits = reinterpret_cast<std::uintptr_t>(key);
        bits = (bits ^ (bits >> 33)) * 0xFF51AFD7ED558CCDull;
        bits = (bits ^ (bits >> 33)) * 0xC4CEB9FE1A85EC53ull;
        return static_cast<std::size_t>(bits ^ (bits >> 33)) & Mask();
    }
    void Grow()
    {
        std::vector<Slot> old;
        old.swap(m_Slots);
        m_Slots.resize(old.empty() ? 64 : old.size() * 2);
        m_Count = 0;
        for (const Slot& slot : old)
        {
            if (slot.mKey != nullptr)
                Insert(slot.mKey) = slot.mValue;
        }
    }

    std::vector<Slot> m_Slots;
    u32 m_Count = 0;
};

} // namespace HybridDetail
