// The render walk: every visible shape, text and custom control of a display
// tree handed to the host in depth order, with script masks and clip layers
// drawn into the host's mask buffer (Add) and taken out again (Subtract).
//
// Siblings are visited in ascending depth. At the top level only the levels
// selected by the mask are drawn. A clip layer (a clip depth of 0 or more) is
// drawn with Add; the instances up to its clip depth are drawn one mask depth
// deeper; the layer is drawn again with Subtract before the first instance
// past it (or at the end of the chain). Only the clip layer itself goes into
// the mask: the instances after it are ordinary content. A script mask is
// drawn at its own stage position with Add before the instance it masks and
// with Subtract after it. Effect brackets (an instance with a blend mode or
// filters) ask the host for an effect (pfnCreateEffect) and hand push and pop
// records to the render list, which passes them to the host only when
// KyvRenderList::sbHostEffects is set.
#pragma once

#include "platform/os/OSTypes.h"
#include "uiruntime/KyvRuntime.h"
#include "uiruntime/KyvUserFunctions.h"
#include "uiruntime/Render/KyvRenderingContext.h"

class KyvCIH;
class KyvRenderItem;

void KyvDecoupleTreeTraversal(KyvCIH* pCur, u32 nCurrRenderTick, KyvRenderingContext* ctx,
                              KyvMaskRenderOperation op, s32 nMaskDepth, KyvAnimLevelE eAnimLevels,
                              bool bUseDepthCompare);
// Draws the clip layer into the mask buffer; answers the last instance drawn.
KyvCIH* KyvDecoupleClippedTreeTraversal(KyvCIH* pCur, u32 nCurrRenderTick, KyvRenderingContext* ctx,
                                        KyvMaskRenderOperation op, s32 nMaskDepth);
// Draws a chain from pCur up to and including pEnd (all of it for null).
void KyvDecoupleTreeTraversalClipper(KyvCIH* pCur, u32 nCurrRenderTick, KyvRenderingContext* ctx,
                                     KyvMaskRenderOperation op, s32 nMaskDepth, KyvCIH* pEnd);
void KyvDecoupleMaskedTreeTraversal(KyvCIH* pCur, u32 nCurrRenderTick, KyvRenderingContext* ctx,
                                    KyvMaskRenderOperation op, s32 nMaskDepth);
void KyvDecoupleMaskedTreeTraversal2(KyvCIH* pCur, u32 nCurrRenderTick, KyvRenderingContext* ctx,
                                     KyvMaskRenderOperation op, s32 nMaskDepth);

// The effect bracket around an instance's content; 0 when none.
KyvHandle PushEffectRenderElement(KyvCIH* clip, const KyvRenderItem* item);
void PopEffectRenderElement(const KyvRenderItem* item, KyvHandle effect);

// The script mask of a clip (null for none).
KyvCIH* KyvMaskOf(KyvCIH* clip);
