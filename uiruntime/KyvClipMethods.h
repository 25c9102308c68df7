// The methods movie clips answer (gotoAndPlay, attachMovie, swapDepths,
// getBounds, hitTest, setMask, ...), the library search for a symbol, the
// script mask link and the built-in characters script-made clips show.
#pragma once

#include "uiruntime/Display/KyvCharacter.h"
#include "uiruntime/String/JxStringC.h"

class KyvValue;
class KyvCIH;

// The shared method of that name, or null for another name.
KyvValue* KyvClipMethod(const JxStringC& name);
// Releases the methods made so far and the built-in characters (shutdown).
void KyvCleanClipMethods();

// The symbol exported (then, with bSearchImports, imported) under the name
// in the movie of pThis, ignoring case; the search climbs to the parents.
KyvCharacter findCharacterInLibrary(KyvCIH* pThis, const JxStringC& sIDName, bool bSearchImports);

// Links clip to its script mask (mask null unlinks); a mask that masked
// another clip leaves it. The mask draws in the clip's parent's stage space.
void SetMask(KyvCIH* clip, KyvCIH* mask);
// The clip's mask, or null.
KyvCIH* GetMask(KyvCIH* clip);

// Characters that belong to no movie file.
struct KyvCharacterHelper
{
    // A sprite of no frames (createEmptyMovieClip).
    static KyvCharacter MovieCharacter();
    // Whether c is that sprite (false before it is first made).
    static bool IsMovieCharacter(KyvCharacter c);
    // A single-line dynamic text of box (-2, -2)-(2, 2), font height 12, in
    // the level-0 movie with its first font (createTextField).
    static KyvCharacter TextCharacter();
    static void Shutdown();
};
