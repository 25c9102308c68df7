// The places of one population of scripts (the global scripts, or the entity
// instances), from which the script manager makes script ids.
//
// A place is given once: the n-th script added gets place n, and no later
// script gets it again, so an id made from a place names its script or,
// after the script has gone, nothing. Emptying a place leaves a null slot;
// Compact drops the null slots, so that walks and look-ups cost what the
// live scripts cost, not every place ever given. Slots keep place order, and
// a place is found by a binary search. Compact moves slots: no walk by slot
// index may be running across it. Main thread only.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "script/ScriptKilnish.h"

namespace Script
{

class ScriptPlaces
{
public:
    struct Slot
    {
        u32 place;
        std::unique_ptr<ScriptKilnish> script;
    };

    // Places given since the last Clear, empty ones included.
    [[nodiscard]] u32 PlaceCount() const { return m_NextPlace; }
    // The slots, live ones and those emptied since the last Compact.
    [[nodiscard]] std::size_t SlotCount() const { return m_Slots.size(); }
    [[nodiscard]] Slot& SlotAt(std::size_t i) { return m_Slots[i]; }
    [[nodiscard]] const Slot& SlotAt(std::size_t i) const { return m_Slots[i]; }

    // Answers the script's place.
    u32 Add(std::unique_ptr<ScriptKilnish> script)
    {
        m_Slots.push_back(Slot{m_NextPlace, std::move(script)});
        return m_NextPlace++;
    }
    // The script at a place, or null (never given, or emptied).
    [[nodiscard]] ScriptKilnish* Find(u32 place) const
    {
        const auto at = std::lower_bound(m_Slots.begin(), m_Slots.end(), place,
                                         [](const Slot& slot, u32 p) { return slot.place < p; });
        return at != m_Slots.end() && at->place == place ? at->script.get() : nullptr;
    }
    // Notes that a slot's script was taken away.
    void Emptied() { ++m_Emptied; }
    void Compact()
    {
        if (m_Emptied == 0)
            return;
        std::erase_if(m_Slots, [](const Slot& slot) { return slot.script == nullptr; });
        m_Emptied = 0;
    }
    // Every script goes and the places are given from 0 again.
    void Clear()
    {
        m_Slots.clear();
        m_NextPlace = 0;
        m_Emptied = 0;
    }

private:
    std::vector<Slot> m_Slots;
    u32 m_NextPlace = 0;
    u32 m_Emptied = 0;
};

} // namespace Script
