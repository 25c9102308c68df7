// The clip handle: the script value that stands for a clip of the display
// tree.
//
// A handle holds its character instance (the shape, text, button, sprite,
// movie or level it shows, with its render item and child list), its parent
// (one reference) and its neighbours in the parent's display list, and
// carries the clip's member table (its variables). Level roots stand in the
// movie target's level list, their depth being the level. A handle taken off
// the stage while scripts hold it stays behind undefined, so functions and
// variables that still hold it see a dead clip.
#pragma once

#include "uiruntime/KyvRuntime.h"
#include "uiruntime/KyvValue/KyvObject.h"
#include "uiruntime/Render/KyvMatrix.h"

class KyvCharacterInst;
class KyvCharacterSpriteInstBase;
class KyvCharacterAnimationInst;
class KyvDisplayList;
class KyvDisplayListState;
class KyvFile;

class KyvCIH final : public KyvValueWithHash
{
public:
    // The kinds of clip scripts tell apart (from the character instance).
    enum Type : u8
    {
        kAnimation,   // a movie's main character on a level or in a clip
        kSprite,      // a sprite instance
        kLevelHolder, // a level or a clip with no movie attached
        kShape,
        kButton,
        kText,
        kOther, // static text, morph
    };

    // The clip's lifecycle state.
    enum State : u8
    {
        kNormal = 0,
        kZombie = 1, // out of the display but still the movie of script functions
        kDeleted = 2,
        kUnloaded = 3, // a load request is pending or its movie was unloaded
    };

    // A handle for an instance (owned from here on; null gives a level
    // instance), with one reference for the caller; null without memory.
    static KyvCIH* Create(KyvCIH* parent, KyvCharacterInst* inst);
    // A handle showing an empty instance of a kind (tests and scripts), at a
    // depth of parent's display list and registered by name in parent's
    // table when named; one reference for the caller.
    static KyvCIH* Create(KyvCIH* parent, s32 depth, Type type, const char* name = "");
    ~KyvCIH() override;

    void DestroyGCPointers() override;
    // The host hears of the clip's end (its unload callback).
    void PreDestroy() override;
    void RegisterReferences() override;
    const char* GetClassName() const override { return "MovieClip"; }
    // The clip properties a handle answers before the clip class: _name and
    // _target.
    KyvValue* objectMemberLookup(KyvValue* pThis, const JxStringC* pName) const override;
    int objectMemberSet(KyvValue* pThis, const JxStringC* pName, KyvValue* pValue) override;

    KyvCIH* GetParent() const { return mpParent; }
    void SetParent(KyvCIH* parent);
    // The level root above this handle (itself for a root).
    KyvCIH* GetRoot();
    bool IsLevelRoot() const { return mnLevel >= 0; }
    bool IsUnloaded() const { return meState == kUnloaded; }
    Type GetType() const;
    // A clip of its parent's display list, registered in its table.
    bool AddChild(KyvCIH* child);
    // The clip's text: the target path in dot form of a sprite, movie,
    // button, text or level clip (an unnamed clip is named on the way), a
    // shape's "Shape Instance", any other clip's "No Instance Name", and the
    // name of a handle without an instance.
    bool AppendText(JxStringC& out);

    // The character instance and its typed forms (null when not of that kind).
    KyvCharacterInst* GetCharacterInst() const { return mpCharacterInst; }
    KyvCharacterSpriteInstBase* SpriteInst() const;
    KyvCharacterAnimationInst* AnimationInst() const;
    KyvDisplayList* GetDisplayList() const;
    KyvCIH* FirstChild() const;
    // The movie of the clip's root (the level's, or the nearest clip a movie
    // was loaded into), or null.
    KyvCharacterAnimationInst* RootMovie();
    KyvCIH* RootMovieClip();
    // The file that owns the clip's character (null for none).
    KyvFile* GetFile() const;
    // The clip's current frame (0 when it has no timeline).
    long GetFrame() const;
    s32 GetDepth() const;

    // A new instance; bKeepRenderData: the old one's render data and depth
    // move over. The old instance is destroyed.
    void SetCharacterInst(KyvCharacterInst* inst, bool bKeepRenderData);

    // Script functions made in this clip's movie count themselves here; at 0
    // a zombie may leave the zombie vector.
    void IncZombieCount() { ++mnZombieCounter; }
    void DecZombieCount();
    // Empties the clip: its movie instance and the variables of that movie go
    // (an empty instance of no character takes its place at the same depth);
    // a clip that script functions still name becomes a zombie. Nothing for a
    // zombie or an undefined clip.
    // A sprite's unload clip actions, then its onUnload handler, run at
    // once (not while the runtime shuts down). Before that the clip leaves
    // the target's sets and its mask links, and a movie its timers.
    void ClearCIH(bool bDestroyGC);
    void RunUnloadEvents();
    // The parent replaces its child pOld by pNew: pNew takes pOld's name,
    // place, depth and render data, pOld is queued for the end-of-update
    // release.
    void ReplaceZombieChild(KyvCIH* pNew, KyvCIH* pOld);
    void CopyRenderDataFrom(const KyvCIH* other);
    // One frame of the clip: a playing sprite or movie moves to its next
    // frame (its controls applied, its frame script queued; past the last it
    // seeks back to the first), its enterFrame and, on its first tick, load
    // events are queued, and its children tick. A clip that never showed a
    // frame shows its first. Answers whether the clip still has work each
    // frame.
    u32 tick();
    // Moves a sprite or movie to a frame (from 0): the next frame directly,
    // any other by replaying the frames into a temporary list merged into the
    // live one; the frame's script is queued. Nothing for a frame outside the
    // movie or the current one.
    void jumpToFrame(s32 f);
    // Playing marks the clip and its parents for ticking.
    void SetIsPlaying(bool bPlaying);
    // Whether the clip, or something below it, has work at each tick: a
    // clean clip's tick does nothing. Marking propagates up to the first
    // ancestor already marked; shapes and text never are.
    void SetDirtyState(bool bDirty, bool bPropagate);
    bool IsDirty() const { return mbDirty; }
    // Counts of the clip (by the kind of its render item) and, for a button
    // always and for sprites and movies with bRecurse, of those below it.
    struct MovieclipInformation
    {
        u32 nAnimations = 0, nMovieClips = 0, nButtons = 0, nStaticText = 0, nDynamicText = 0, nMorph = 0,
            nShapes = 0, nCustomControls = 0;
    };
    void GetMovieclipInfo(MovieclipInformation& info, bool bRecurse) const;
    // Takes the clip off the stage (its list's reference released): its
    // pending loads and queued actions go and it is emptied; a clip still
    // referenced loses its defined flag.
    void Remove(bool bDestroyGC);

    // The numeric properties under _x, _alpha and the others: the instance's
    // matrix, colour transform, visibility and 3-D values.
    enum Property : u32
    {
        kPropX,
        kPropY,
        kPropXScale,
        kPropYScale,
        kPropWidth,
        kPropHeight,
        kPropRotation,
        kPropAlpha,
        kPropTR,
        kPropTG,
        kPropTB,
        kPropVisible,
        kPropZ,
        kPropYRot,
        kPropXRot,
        kPropCount
    };
    // -1 for a number outside the list.
    float GetProceduralProperty(u32 property) const;
    // bFromScript: a script made the write (the timeline then leaves the
    // clip's placement alone).
    void SetProceduralProperty(u32 property, float value, bool bFromScript);
    // The content's bounds in the parent's coordinates (the clip's own matrix
    // applied); all zeros when it has none.
    void GetBoundingRect(KyvRect* out) const;
    // The same on the stage, and the matrix from the clip to the stage (its
    // own placement applied first).
    void GetGlobalBoundingRect(KyvRect* out) const;
    void GetGlobalMatrix(KyvMatrix& out) const;

    // Clip events (the flags of the clip-event table): the clip's action
    // blocks, its handler members (own table, then the __proto__ chain).
    u32 HasClipEvent(u32 nEvent) const;
    u32 HasEventMember(u32 nEvent) const;
    u32 HasEvent(u32 nEvent) const { return HasClipEvent(nEvent) | HasEventMember(nEvent); }
    bool HasMouseEvent() const { return HasEvent(0x9FC38u) != 0; }
    // Turns one event into queued script work (the action blocks for it;
    // with bFromListenerSet also the handler member); answers whether
    // anything was queued or run. For a key press the input's top 15 bits
    // hold the key code the block must name.
    bool queueClipEvents(u32 nEventFlags, u32 input, bool bFromListenerSet);
    // The handler names found through the clip, its prototypes and the
    // globals join the member table's event flags; true when a mouse or key
    // event joined.
    bool FindAndSetEvents();
    // A placed sprite gets a prototype of its own and the MovieClip
    // prototype as its __proto__. When an export names its character and a
    // registered class (registerClass) goes by that name: its __proto__
    // becomes the class's prototype, its first frame is built and the class
    // constructor runs with the clip as this. False when the constructor
    // took the clip away.
    bool AssociateInstToClass();
    // Arms again the init actions of the first frame of the clip's movie
    // that have run, so a movie attached anew runs them again.
    void ResetInitActions();
    // An event handler member written by a script: stored, its event bit set
    // or cleared, and a sprite joins or leaves the input set. 0 for other
    // names and for text fields.
    int SetEventMember(const JxStringC& name, KyvValue* pValue);
    // The clip and every ancestor are visible.
    bool IsVisible() const;
    // This clip is an ancestor of descendant.
    bool IsParent(const KyvCIH* descendant) const;
    // This clip is drawn above other.
    bool CheckIfHigher(const KyvCIH* other) const;

    // The per-frame pass over the tree: a defined, loaded, visible clip is
    // offered to each installed hook in turn (sCIHProcessCb, sCIHProcessCb1,
    // sCIHProcessCb2, sCIHButtonProcessCb), then sprites, movies and buttons
    // pass their children on; an invisible subtree is skipped whole. pVoid
    // is the stage matrix of the clip's parent (null: the identity). The
    // answers are OR-ed.
    using Process = u32 (*)(KyvCIH* clip, void* pVoid);
    static Process sCIHProcessCb;
    static Process sCIHProcessCb1;
    static Process sCIHProcessCb2;
    static Process sCIHButtonProcessCb;
    static s32 nTreeDepth;
    static u32 GeneralisedProcess(KyvCIH* pCIH, void* pVoid);
    // The frame's pass over the selected levels with the button, custom
    // control and mask hooks installed; the hooks before it are put back.
    static void ProcessLevels(KyvCIH* firstLevel, KyvAnimLevelE eAnimLevels);
    // The hooks: a button joins the hit-test list with its stage matrix; a
    // sprite or movie is found to be a custom control once (a _type member:
    // typed, a _CustomControlType member: one the host makes) and a control
    // hands its members to its render item; a mask takes its parent's stage
    // matrix and at least alpha 51.
    static u32 ProcessButtonState(KyvCIH* pCIH, void* pVoid);
    static u32 ProcessCustomControls(KyvCIH* pCIH, void* pVoid);
    static u32 ProcessMaskMatricies(KyvCIH* pCIH, void* pVoid);

    KyvCIH* mpParent = nullptr; // held with a reference
    KyvCIH* mpPrev = nullptr;
    KyvCIH* mpNext = nullptr;
    KyvDisplayListState* mpInList = nullptr; // the list the clip is linked in
    KyvCharacterInst* mpCharacterInst = nullptr;
    JxStringC mName;
    State meState = kNormal;
    bool mbASChange = false;
    bool mbInRemList = false;
    bool mbHasBlendMode = false;
    bool mbHasFilters = false;
    bool mbInCtor = false;
    bool mbDirty = false;
    bool mbHasRot = false; // mfRot holds the last rotation a script wrote
    float mfRot = 0.0f;    // degrees
    s16 mnZombieCounter = 0;
    s16 mnCreatedOnFrame = -1; // 14 bits stored
    s32 mnLevel = -1;          // the level of a level root
    // The instruction budget of the scripts of the movie this clip shows, in
    // the current step.
    u32 mnBudgetStep = 0;
    u32 mnBudgetUsed = 0;
    bool mbBudgetSpent = false;

private:
    explicit KyvCIH(KyvCIH* parent);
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

// The value as a clip on the stage (null for another kind or an undefined clip).
inline KyvCIH* KyvDefinedClip(KyvValue* v)
{
    return v && v->GetKind() == KyvVFT_CharacterInstHandle && v->getIsDefined() ? static_cast<KyvCIH*>(v)
                                                                                : nullptr;
}

// The clip-event flag of a handler member's name (0 for other names).
u32 KyvEventMemberFlag(const JxStringC& name);

// Links clip to its script mask (C++ until the clip methods set masks):
// the hidden members and the render items' mask state; null unlinks.
void KyvSetClipMask(KyvCIH* clip, KyvCIH* mask);
