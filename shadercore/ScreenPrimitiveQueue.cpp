/*
 * Holds one scene frame's draw requests in a fixed array. Each public method calls SyncFrame
 * before touching the counts, so even a read can empty the queue once the scene's id has changed.
 */
#include "shadercore/ScreenPrimitiveQueue.h"

#include "shadercore/Scene.h"

namespace
{
ScreenPrimitiveQueue::Entry s_Entries[ScreenPrimitiveQueue::kMaxEntries];
u32 s_Count = 0;
u32 s_Dropped = 0;
u32 s_Frame = 0;

void SyncFrame()
{
    if (Scene::GetID() != s_Frame)
    {
        s_Frame = Scene::GetID();
        s_Count = 0;
        s_Dropped = 0;
    }
}
} // namespace

bool ScreenPrimitiveQueue::Add2DPrimitive(short material, const unsigned long* list, unsigned long flags)
{
    SyncFrame();
    if (list == nullptr)
    {
        return false;
    }
    if (s_Count == kMaxEntries)
    {
        ++s_Dropped;
        return false;
    }
    // Only the list pointer is stored, so the display list must stay valid until the entry is
    // drawn.
    s_Entries[s_Count++] = Entry{material, list, flags | kScreenSpaceFlag};
    return true;
}

u32 ScreenPrimitiveQueue::GetCount()
{
    SyncFrame();
    return s_Count;
}

const ScreenPrimitiveQueue::Entry* ScreenPrimitiveQueue::GetEntry(u32 index)
{
    SyncFrame();
    return index < s_Count ? &s_Entries[index] : nullptr;
}

u32 ScreenPrimitiveQueue::GetDropped()
{
    SyncFrame();
    return s_Dropped;
}
