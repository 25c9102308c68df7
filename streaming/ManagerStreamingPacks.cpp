/*
 * Turns pack and preview names into slot loads. A main stream goes to the slot PackSlot finds, and
 * its localised companion, if a name can be built, to the slot of the same index in the token
 * group's localised twin, so a token pack and a preview of equal index share one companion slot.
 * LoadPreview picks a record by which players show it, LoadPreviewFILO by browsing order; both
 * write the same records through LoadPreviewSlot.
 */
#include "streaming/ManagerStreamingPacks.h"

#include <cstdio>
#include <cstring>

#include "streaming/GlobalSlotManager.h"
#include "streaming/StreamingGameServices.h"

namespace
{
// When the lookup finds no slot, the result is a default SlotId.
VOQ::SlotId PackSlot(VOQ::SlotGroupId group, VOQ::StreamSubType subType, int index)
{
    VOQ::GlobalSlotManager* slots = VOQ::GlobalSlotManager::It();
    const VOQ::Slot* slot = slots->GetSlotFromGroup(slots->GetSlotGroup(group, subType), index);
    return slot ? slot->GetSlotId() : VOQ::SlotId();
}

} // namespace

ManagerStreamingPacks* ManagerStreamingPacks::It()
{
    static ManagerStreamingPacks s_Manager;
    return &s_Manager;
}

const char* ManagerStreamingPacks::GetPackName(int index) const
{
    return index >= 0 && index < kTokenPacks ? m_Slots[index] : nullptr;
}

const ManagerStreamingPacks::PreviewSlot* ManagerStreamingPacks::GetPreviewSlot(int index) const
{
    return index >= 0 && index < kPreviewSlots ? &m_PreviewSlots[index] : nullptr;
}

bool ManagerStreamingPacks::MakeLocalisedName(const char* name, char* out, u32 size) const
{
    const char* language = VOQ::GetStreamingLanguage();
    if (name == nullptr || language == nullptr || out == nullptr || size == 0)
    {
        return false;
    }
    // "x.str" -> "x/" + language + ".str"
    const size_t length = std::strlen(name);
    // For "Tokens/A.str" the length 12 gives a stem of 8, so the language goes in after
    // "Tokens/A". The suffix test is case-sensitive, and a name without ".str" is kept whole as
    // the stem.
    const size_t stem = length >= 4 && std::strcmp(name + length - 4, ".str") == 0 ? length - 4 : length;
    const int written = std::snprintf(out, size, "%.*s/%s.str", static_cast<int>(stem), name, language);
    // snprintf returns the length the full text needs without its terminator, so a result equal to
    // size has already been cut short.
    return written > 0 && static_cast<u32>(written) < size;
}

bool ManagerStreamingPacks::MakePreviewLocalisedName(const char* name, char* out, u32 size) const
{
    const char* language = VOQ::GetStreamingLanguage();
    if (name == nullptr || language == nullptr || out == nullptr || size == 0)
    {
        return false;
    }
    // Cut after the second backslash: "a\b\c.str" -> "a\b\" + language + ".str".
    const char* first = std::strchr(name, '\\');
    const char* second = first ? std::strchr(first + 1, '\\') : nullptr;
    if (second == nullptr)
    {
        return false;
    }
    // The + 1 keeps the second backslash: in "Previews\Board\x.str" it stands at offset 14, so 15
    // characters are copied.
    const int cut = static_cast<int>(second + 1 - name);
    const int written = std::snprintf(out, size, "%.*s%s.str", cut, name, language);
    return written > 0 && static_cast<u32>(written) < size;
}

void ManagerStreamingPacks::Load(long index, const char* name)
{
    // The range is tested on the long, before the cast to int could narrow a large value into
    // 0..3.
    if (index < 0 || index >= kTokenPacks || name == nullptr)
    {
        return;
    }
    const int i = static_cast<int>(index);
    std::snprintf(m_Slots[i], kNameSize, "%s", name);
    VOQ::SlotLoad(PackSlot(VOQ::SlotGroupId("SSGToken"), VOQ::eSST_NORMAL, i), name, nullptr, nullptr);
    char localised[256];
    if (MakeLocalisedName(name, localised, sizeof(localised)))
    {
        VOQ::SlotLoad(PackSlot(VOQ::SlotGroupId("SSGToken"), VOQ::eSST_LOCALISED, i), localised, nullptr,
                      nullptr);
    }
}

bool ManagerStreamingPacks::HasPreviewGroup() const
{
    VOQ::GlobalSlotManager* slots = VOQ::GlobalSlotManager::It();
    return slots->GetSlotGroup(mPreviewGroup, VOQ::eSST_NORMAL) != nullptr;
}

void ManagerStreamingPacks::LoadPreviewSlot(int index, const char* name)
{
    VOQ::SlotLoad(PackSlot(mPreviewGroup, VOQ::eSST_NORMAL, index), name, nullptr, nullptr);
    std::snprintf(m_PreviewSlots[index].stream, kNameSize, "%s", name);
    char localised[256];
    if (MakePreviewLocalisedName(name, localised, sizeof(localised)))
    {
        // quirk: the companion goes to the same slot of the token group's
        // localised twin (the preview group has no twin of its own).
        VOQ::SlotLoad(PackSlot(VOQ::SlotGroupId("SSGToken"), VOQ::eSST_LOCALISED, index), localised, nullptr,
                      nullptr);
    }
}

bool ManagerStreamingPacks::HasPlayer(const PreviewSlot& slot, unsigned long player)
{
    for (int i = 0; i < slot.playerCount; ++i)
    {
        if (slot.playerList[i] == player)
        {
            return true;
        }
    }
    return false;
}

void ManagerStreamingPacks::AddPlayer(PreviewSlot& slot, unsigned long player)
{
    if (!HasPlayer(slot, player) && slot.playerCount < kMaxPreviewPlayers)
    {
        slot.playerList[slot.playerCount++] = player;
    }
}

void ManagerStreamingPacks::RemovePlayer(PreviewSlot& slot, unsigned long player)
{
    for (int i = 0; i < slot.playerCount; ++i)
    {
        if (slot.playerList[i] == player)
        {
            // The last player fills the gap, so the order is not kept. Stopping at the first match
            // is enough because AddPlayer admits no duplicates.
            slot.playerList[i] = slot.playerList[--slot.playerCount];
            return;
        }
    }
}

// The first pass looks for the name and also takes the player off the other records, so a record
// emptied there can be reused by the second pass. If records 0-3 are all occupied, nothing is
// loaded.
void ManagerStreamingPacks::LoadPreview(unsigned long player, const char* name)
{
    if (name == nullptr || *name == '\0' || !HasPreviewGroup())
    {
        return;
    }
    bool held = false;
    for (int i = 0; i < kPreviewSlots; ++i)
    {
        PreviewSlot& slot = m_PreviewSlots[i];
        // Compares as many characters as a record can keep, so a name longer than 127 still
        // matches its own cut copy.
        if (std::strncmp(slot.stream, name, kNameSize - 1) == 0)
        {
            AddPlayer(slot, player);
            held = true;
            continue;
        }
        RemovePlayer(slot, player);
        // LoadPreviewFILO adds no player, so a browsed preview without one is unloaded here once
        // LoadPreview asks for another name.
        if (slot.stream[0] != '\0' && slot.playerCount == 0)
        {
            VOQ::SlotUnload(PackSlot(mPreviewGroup, VOQ::eSST_NORMAL, i));
            slot.stream[0] = '\0';
        }
    }
    if (held)
    {
        return;
    }
    for (int i = 0; i < kPreviewLoadSlots; ++i)
    {
        if (m_PreviewSlots[i].stream[0] == '\0')
        {
            LoadPreviewSlot(i, name);
            AddPlayer(m_PreviewSlots[i], player);
            return;
        }
    }
}

// The new preview joins the end of the list when going forward and the front when going back; a
// full list first gives up the slot at the opposite end. Three forward calls give [0,1,2]; a
// fourth reuses slot 0 and leaves [1,2,0]; a call backward then takes slot 0 from the end and
// gives [0,1,2].
void ManagerStreamingPacks::LoadPreviewFILO(const char* name, int forward)
{
    if (name == nullptr || *name == '\0' || !HasPreviewGroup())
    {
        return;
    }
    int index;
    if (m_FiloCount >= kBrowseSlots)
    {
        if (forward)
        {
            index = m_FiloPreviewBuffer[0];
            for (int i = 1; i < m_FiloCount; ++i)
            {
                m_FiloPreviewBuffer[i - 1] = m_FiloPreviewBuffer[i];
            }
        }
        else
        {
            index = m_FiloPreviewBuffer[m_FiloCount - 1];
        }
        --m_FiloCount;
    }
    else
    {
        // Until the list is full it holds exactly the indices below its count, so the count itself
        // is an unused slot.
        index = m_FiloCount;
    }
    if (forward)
    {
        m_FiloPreviewBuffer[m_FiloCount++] = index;
    }
    else
    {
        for (int i = m_FiloCount; i > 0; --i)
        {
            m_FiloPreviewBuffer[i] = m_FiloPreviewBuffer[i - 1];
        }
        m_FiloPreviewBuffer[0] = index;
        ++m_FiloCount;
    }
    LoadPreviewSlot(index, name);
}

void ManagerStreamingPacks::UnloadAllSlots()
{
    for (int i = 0; i < kTokenPacks; ++i)
    {
        VOQ::SlotUnload(PackSlot(VOQ::SlotGroupId("SSGToken"), VOQ::eSST_NORMAL, i));
        VOQ::SlotUnload(PackSlot(VOQ::SlotGroupId("SSGToken"), VOQ::eSST_LOCALISED, i));
        m_Slots[i][0] = '\0';
    }
    // Only the browsing order is reset; the preview records keep their names and players.
    m_FiloCount = 0;
}
