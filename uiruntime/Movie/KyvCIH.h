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

    KyvCIH(KyvCIH* parent, s32 depth, Type type);
    // A new handle with one reference for the caller; null without memory.
    static KyvCIH* Create(KyvCIH* parent, s32 depth, Type type, const char* name = "");
    // The handle of a thin clip (made on first use, owned by the clip).
    static KyvCIH* Of(KyvClip* clip);
    // The clip is going away: the handle becomes a dead clip.
    static void Detach(KyvClip* clip);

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

    KyvClip* mpClip = nullptr;
    KyvCIH* mpParent = nullptr; // held with a reference
    s32 mnDepth = 0;
    s32 mnLevel = -1;
    Type meType;
    JxStringC mName;
};

// The path of a clip: dot form ("_level0.menu.button1") and slash form ("/"
// for the root of level 0). An unnamed clip is named "instance" and its depth,
// and that name is stored and registered in its parent from then on.
bool KyvClipPath(KyvCIH* clip, JxStringC& out, bool bSlash);
