// The places of one population of scripts (the global scripts, or the entity
// instances); a place is a script id.
//
// The script manager gives the places, each once and in rising order, from
// one count over both populations: a script keeps its id while others come and
// go, and an id names its script or, after the script has gone, nothing.
// Emptying a place leaves a null slot;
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

    // The slots, live ones and those emptied since the last Compact.
    [[nodiscard]] std::size_t SlotCount() const { return m_Slots.size(); }
    [[nodiscard]] Slot& SlotAt(std::size_t i) { return m_Slots[i]; }
    [[nodiscard]] const Slot& SlotAt(std::size_t i) const { return m_Slots[i]; }

    // Adds the script at place, which is above every place given before.
    void Add(std::unique_ptr<ScriptKilnish> script, u32 place)
    {
        m_Slots.push_back(Slot{place, std::move(script)});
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
    // Every script goes.
    void Clear()
    {
        m_Slots.clear();
        m_Emptied = 0;
    }

private:
    std::vector<Slot> m_Slots;
    u32 m_Emptied = 0;
};

} // namespace Script
