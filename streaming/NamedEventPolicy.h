// An event-stream policy that asks the event-slot manager for one stream by
// name, built disabled. An empty name asks for nothing and is never loaded;
// switching an enabled policy off clears its stream's slot first. Main
// thread only.
#pragma once

#include "streaming/PolicyManager.h"

class NamedEventPolicy : public VOQ::iPolicy
{
public:
    static constexpr u32 kStreamNameSize = 64;

    NamedEventPolicy() { mEnabled = false; }

    void Enable(bool enable) override;
    // One slot for the stream, at the slot group's base priority.
    void AllocateSlots(VOQ::iPolicyManager* manager) override;
    // Whether the event-slot manager has the stream loaded.
    [[nodiscard]] bool IsLoaded() const;
    // The event-slot manager lets go of the stream's slot.
    void ClearSlot();

    char m_StreamName[kStreamNameSize] = {};
};
