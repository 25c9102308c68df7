// A clip's display list as text, for comparing a list a seek rebuilt with the
// same frame played from the start.
#pragma once

#include <string>
#include <vector>

#include "uiruntime/Display/KyvCharacterInst.h"
#include "uiruntime/Movie/KyvCIH.h"

namespace ClipSnapshot
{

// "depth character name created-frame" of each clip of parent's list, with
// " x" (the clip's x, whole) when bWithX; the character is its id in parent's
// table (-1 for none of it).
inline std::vector<std::string> Of(KyvCIH* parent, bool bWithX)
{
    std::vector<std::string> out;
    const KyvCharacter table = parent->GetCharacterInst()->GetCharacterConst();
    const s32 n = static_cast<s32>(table.TableSize());
    for (KyvCIH* c = parent->FirstChild(); c; c = c->mpNext)
    {
        s32 id = -1;
        for (s32 i = 0; i < n; ++i)
            if (table.Sibling(i) == c->GetCharacterInst()->GetCharacterConst())
                id = i;
        std::string line = std::to_string(c->GetDepth()) + " " + std::to_string(id) + " " + c->mName.c_str() +
                           " " + std::to_string(c->mnCreatedOnFrame);
        if (bWithX)
            line += " " + std::to_string(static_cast<int>(c->GetProceduralProperty(KyvCIH::kPropX)));
        out.push_back(line);
    }
    return out;
}

// Steps the clip frame by frame from its frame to f (no seek).
inline void PlayTo(KyvCIH* clip, s32 f)
{
    for (s32 k = static_cast<s32>(clip->SpriteInst()->mnFrame) + 1; k <= f; ++k)
        clip->jumpToFrame(k);
}

// The same frame played from the start in reference (a clip of the same
// sprite, emptied first): its list.
inline std::vector<std::string> Replayed(KyvCIH* reference, s32 f, bool bWithX)
{
    reference->GetDisplayList()->clear(false);
    reference->SpriteInst()->mnFrame = -1;
    PlayTo(reference, f);
    return Of(reference, bWithX);
}

} // namespace ClipSnapshot
