/*
 * Hands the policy's stream name to the given manager for a slot, and to the event slot manager
 * for load checks and clearing.
 */
#include "streaming/NamedEventPolicy.h"

#include "streaming/YXEventSlotManager.h"

void NamedEventPolicy::Enable(bool enable)
{
    // Only a change from enabled to disabled clears the slot; disabling again does not.
    if (!enable && IsEnabled())
        ClearSlot();
    VOQ::iPolicy::Enable(enable);
}

void NamedEventPolicy::AllocateSlots(VOQ::iPolicyManager* manager)
{
    if (manager == nullptr || m_StreamName[0] == '\0')
        return;
    static_cast<void>(manager->AllocateSlot(VOQ::FileName(m_StreamName), VOQ::kDefaultPriority, nullptr));
}

bool NamedEventPolicy::IsLoaded() const
{
    return m_StreamName[0] != '\0' &&
           YXEventSlotManager::It()->IsEventStreamLoaded(VOQ::FileName(m_StreamName));
}

void NamedEventPolicy::ClearSlot()
{
    if (m_StreamName[0] != '\0')
        YXEventSlotManager::It()->ClearSlot(VOQ::FileName(m_StreamName), nullptr);
}
