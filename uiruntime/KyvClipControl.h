// Clip control from script: the timeline opcodes, duplicating and removing
// clips, dragging.
//
// What these actions ask of the display tree goes through IKyvClipOperations.
// The default operations work on the display tree: a jump seeks the clip,
// labels and frame actions come from the clip's movie, a duplicate places the
// source's character with its clip-event actions in the parent's display
// list at the depth, a removal takes the clip out of its parent's display
// list (released late while scripts name it), positions and bounds are the
// clip's in its parent's coordinates, and the drop target is a sprite's.
#pragma once

#include <vector>

#include "platform/os/OSTypes.h"
#include "uiruntime/String/JxStringC.h"

class KyvValue;
class KyvCIH;

class IKyvClipOperations
{
public:
    virtual ~IKyvClipOperations() = default;
    // Frames count from 0.
    virtual s32 CurrentFrame(KyvCIH* clip) = 0;
    virtual void jumpToFrame(KyvCIH* clip, s32 frame) = 0;
    virtual void SetIsPlaying(KyvCIH* clip, bool bPlaying) = 0;
    // The frame of the label in the clip's movie, or -1.
    virtual s32 labelToFrame(KyvCIH* clip, const JxStringC& label) = 0;
    virtual void runFrameActions(KyvCIH* clip, s32 frame) = 0;
    // A new child of parent showing source's character (one reference for
    // the caller), or null.
    virtual KyvCIH* InsertChild(KyvCIH* parent, KyvCIH* source, s32 depth, const JxStringC& name,
                                KyvValue* pInitObject) = 0;
    virtual void CopyRenderDataFrom(KyvCIH* to, KyvCIH* from) = 0;
    virtual void removeClonedObject(KyvCIH* clip) = 0;
    virtual void TickNewInsts() = 0;
    // The clip's position and bounding rectangle in its parent's coordinates
    // (left, top, right, bottom); false when it has none.
    virtual void GetPosition(KyvCIH* clip, float& x, float& y) = 0;
    virtual bool GetBounds(KyvCIH* clip, float (&rect)[4]) = 0;
    virtual void GetPointer(float& x, float& y) = 0;
    // The children of every root clip of the current target, in list order.
    virtual void RootChildren(std::vector<KyvCIH*>& out) = 0;
    virtual void SetDropTarget(KyvCIH* clip, const JxStringC& path) = 0;
};

// The operations in force (never null once the runtime has started).
extern IKyvClipOperations* gpKyvClipOperations;
IKyvClipOperations* KyvDefaultClipOperations();

// Duplicates the clip pTarget names as a child of its parent at depth
// nDepthInt named by pName, copying the init object's members; answers the
// new clip (no reference) or undefined.
KyvValue* _doCloneSprite(KyvCIH* pContext, KyvValue* pWith, KyvValue* pTarget, KyvValue* pName, int nDepthInt,
                         KyvValue* pInitObject);
