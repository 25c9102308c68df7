#include "streaming/ManagerStreamingPacks.h"

#include <cstdio>
#include <cstring>

#include "streaming/GlobalSlotManager.h"

namespace
{
VOQ::SlotId PackSlot(VOQ::StreamSubType subType, int index)
{
    VOQ::GlobalSlotManager* slots = VOQ::GlobalSlotManager::It();
    const VOQ::Slot* slot =
        slots->GetSlotFromGroup(slots->GetSlotGroup(VOQ::SlotGroupId("SSGToken"), subType), index);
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

bool ManagerStreamingPacks::MakeLocalisedName(const char* name, char* out, u32 size) const
{
    const char* language = mpLanguageSource ? mpLanguageSource() : nullptr;
    if (name == nullptr || language == nullptr || *language == '\0')
    {
        return false;
    }
    // "x.str" -> "x/" + language + ".str"
    const size_t length = std::strlen(name);
    const size_t stem = length >= 4 && std::strcmp(name + length - 4, ".str") == 0 ? length - 4 : length;
    const int written = std::snprintf(out, size, "%.*s/%s.str", static_cast<int>(stem), name, language);
    return written > 0 && static_cast<u32>(written) < size;
}

void ManagerStreamingPacks::Load(long index, const char* name)
{
    if (index < 0 || index >= kTokenPacks || name == nullptr)
    {
        return;
    }
    const int i = static_cast<int>(index);
    std::snprintf(m_Slots[i], kNameSize, "%s", name);
    VOQ::SlotLoad(PackSlot(VOQ::eSST_NORMAL, i), name, nullptr, nullptr);
    char localised[256];
    if (MakeLocalisedName(name, localised, sizeof(localised)))
    {
        VOQ::SlotLoad(PackSlot(VOQ::eSST_LOCALISED, i), localised, nullptr, nullptr);
    }
}

// The game's slot table has no "SSGPreview" group, so there is no preview slot
// to stream into.
void ManagerStreamingPacks::LoadPreview(unsigned long, const char*) {}

void ManagerStreamingPacks::LoadPreviewFILO(const char*, int) {}

void ManagerStreamingPacks::UnloadAllSlots()
{
    for (int i = 0; i < kTokenPacks; ++i)
    {
        VOQ::SlotUnload(PackSlot(VOQ::eSST_NORMAL, i));
        VOQ::SlotUnload(PackSlot(VOQ::eSST_LOCALISED, i));
        m_Slots[i][0] = '\0';
    }
}
