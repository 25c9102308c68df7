// The screen-space primitives queued for the current scene frame: display
// lists (built primitive headers) with their material and draw flags, in the
// order they were added. The queue starts again with each frame the scene
// submits (its frame id); entries past kMaxEntries are dropped and counted.
// This is what the scene's screen-space submission records; drawing them is
// the graphics back end's. Main thread only.
#pragma once

#include "platform/os/OSTypes.h"

class ScreenPrimitiveQueue
{
public:
    static constexpr u32 kMaxEntries = 256;
    static constexpr unsigned long kScreenSpaceFlag = 0x40000000; // added to every entry's flags

    struct Entry
    {
        short mMaterial;
        const unsigned long* mList;
        unsigned long mFlags;
    };

    // False (nothing queued) for no list or a full queue.
    static bool Add2DPrimitive(short material, const unsigned long* list, unsigned long flags);

    // The current frame's entries (a frame that has moved on has none).
    [[nodiscard]] static u32 GetCount();
    [[nodiscard]] static const Entry* GetEntry(u32 index);
    [[nodiscard]] static u32 GetDropped();
};
