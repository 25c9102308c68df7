// What the model managers (placed instances and skins) share: their lists,
// the light sets and lighting a model's group asks for, the shadow pre-pass
// of a projected shadow, the fade model and the unload wait. Main thread only.
#pragma once

#include "foundation/memory/Allocator.h"
#include "platform/os/OSTypes.h"
#include "renderframework/Models/ModelRender.h"

namespace ModelCommon
{
// Doubly linked lists through mpNext and mpPrev, pushed at the head.
template <class T> void LinkHead(T*& head, T* item)
{
    item->mpPrev = nullptr;
    item->mpNext = head;
    if (head != nullptr)
    {
        head->mpPrev = item;
    }
    head = item;
}

template <class T> void Unlink(T*& head, T* item)
{
    if (item->mpPrev != nullptr)
    {
        item->mpPrev->mpNext = item->mpNext;
    }
    else if (head == item)
    {
        head = item->mpNext;
    }
    if (item->mpNext != nullptr)
    {
        item->mpNext->mpPrev = item->mpPrev;
    }
    item->mpNext = item->mpPrev = nullptr;
}

// A manager's plain setter: a null object is ignored.
template <class Owner, class T, class V> void SetField(Owner* owner, T Owner::*field, V value)
{
    if (owner != nullptr)
    {
        owner->*field = value;
    }
}

// The light sets of a model of the kind: the target bit kept, props (kinds
// 2 and 3) lit by the prop lights, characters (kind 4) by people's and
// creatures'.
u32 LightSetOf(u32 lightSet, u32 modelKind);
// Whether the model group asks to be lit (its flags' bit 0).
bool GroupIsLit(const FileGeomModelGroup& group);

// The shadow pre-pass of a projected shadow as the shadow type changes:
// leaving the projected type releases one, entering it sets one up.
void ChangeShadowPrepass(bool wasProjected, bool isProjected, bool& active, short& resolveMaterial,
                         short& material, s32& texture);
void ReleaseShadowPrepass(bool& active, short& resolveMaterial, short& material, s32& texture);

// Before a model's block goes: waits for the frame that last drew it (at a
// safe point of the main thread) when it is not complete.
void WaitForLastDraw(const cModelRender& model);

// A fade model of the same block in the "FADE" group at the layer, built
// from the block when it is loaded (in the model's resource context); null
// without memory. FreeFadeModel cleans and frees it and clears the pointer.
cModelRender* MakeFadeModel(Jx::Allocator::ITaggedAllocator* allocator, const char* tag,
                            const cModelRender& model, long layer, void* data, u32 size, void* owner);
void FreeFadeModel(Jx::Allocator::ITaggedAllocator* allocator, cModelRender*& fade);

// The light-search counter after a search: the effect interval when an
// effect light reached the object (or it casts a projected shadow), else
// the plain one, a counter below zero keeping its stagger.
s32 NextLightCount(s32 counter, bool effect, u32 effectInterval, u32 interval);
} // namespace ModelCommon
