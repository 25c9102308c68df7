// The clip handle: the script value that stands for a clip.
//
// Until the display subsystem exists a handle is thin: it names its clip (a
// level root of a movie target, or null for a child made by a test or by the
// display list later), its parent handle, its depth, its instance name and
// what kind of character it shows, and carries the clip's member table (the
// clip's variables). A handle whose clip goes away stays behind undefined, so
// functions and variables that still hold it see a dead clip.
#pragma once

#include "uiruntime/KyvValue/KyvObject.h"

struct KyvClip;

class KyvCIH final : public KyvValueWithHash
{
public:
    // The character kinds scripts tell apart.
    enum Type : u8
    {
        kAnimation,   // a movie's main character on a level
        kSprite,      // a sprite instance
        kLevelHolder, // a level with no movie attached
        kShape,
        kButton,
        kText,
    };

    // The clip's lifecycle state.
    enum State : u8
    {
        kNormal = 0,
        kZombie = 1, // out of the display but still the movie of script functions
        kDeleted = 2,
        kUnloaded = 3, // its movie was unloaded
    };

    KyvCIH(KyvCIH* parent, s32 depth, Type type);
    ~KyvCIH() override;
    // A new handle with one reference for the caller; null without memory.
    static KyvCIH* Create(KyvCIH* parent, s32 depth, Type type, const char* name = "");
    // The handle of a thin clip (made on first use, owned by the clip).
    static KyvCIH* Of(KyvClip* clip);
    // The clip is going away: the handle becomes a dead clip.
    static void Detach(KyvClip* clip);

private:
    void DropOwnClip();

public:
    // The thin clip of a handle that is no level root (made when a movie is
    // loaded into it, owned by the handle); a level root's own clip.
    static KyvClip* ClipFor(KyvCIH* handle);

    void DestroyGCPointers() override;
    void RegisterReferences() override;
    const char* GetClassName() const override { return "MovieClip"; }
    // The clip properties a thin clip can answer: _name and _target.
    KyvValue* objectMemberLookup(KyvValue* pThis, const JxStringC* pName) const override;
    int objectMemberSet(KyvValue* pThis, const JxStringC* pName, KyvValue* pValue) override;

    KyvCIH* GetParent() const { return mpParent; }
    // The level root above this handle (itself for a root).
    KyvCIH* GetRoot();
    bool IsLevelRoot() const { return mnLevel >= 0; }
    bool IsUnloaded() const;
    Type GetType() const;
    // A clip of its parent's display list, registered in its table.
    bool AddChild(KyvCIH* child);
    // The clip's text: a shape's "Shape Instance", any other clip's target
    // path in dot form (an unnamed clip is named on the way).
    bool AppendText(JxStringC& out);

    // Script functions made in this clip's movie count themselves here; at 0
    // a zombie may leave the zombie vector.
    void IncZombieCount() { ++mnZombieCounter; }
    void DecZombieCount();
    // Empties the clip: its movie instance and the variables of that movie
    // go; a clip that script functions still name becomes a zombie. Nothing
    // for a zombie or an undefined clip. bDestroyGC: the display subsystem's
    // instance of no kind takes over (a thin clip has none either way).
    void ClearCIH(bool bDestroyGC);
    // The parent replaces its child pOld by pNew: pNew takes pOld's name, depth
    // and clip, pOld is queued for the end-of-update release.
    void ReplaceZombieChild(KyvCIH* pNew, KyvCIH* pOld);
    // The render data a thin clip has: its depth and level.
    void CopyRenderDataFrom(const KyvCIH* other);

    KyvClip* mpClip = nullptr;
    KyvClip* mpOwnClip = nullptr; // mpClip when this handle owns it
    KyvCIH* mpParent = nullptr;   // held with a reference
    s32 mnDepth = 0;
    s32 mnLevel = -1;
    Type meType;
    State meState = kNormal;
    s16 mnZombieCounter = 0;
    JxStringC mName;
};

// The path of a clip: dot form ("_level0.menu.button1") and slash form ("/"
// for the root of level 0). An unnamed clip is named "instance" and its depth,
// and that name is stored and registered in its parent from then on.
bool KyvClipPath(KyvCIH* clip, JxStringC& out, bool bSlash);

// Clips out of the display that script functions still name (capacity
// iZombieVectorSize; none when 0). Each entry holds one reference and a
// collector root.
extern KyvValueVector* gpZombieVector;
// Lets zombies go: from the last entry to the first, each zombie that no
// script function names any more (every zombie when bClean) leaves the vector.
void KyvUpdateZombieVector(bool bClean);
