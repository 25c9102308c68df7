// A reference to a hybrid by entity name that survives the object streaming in
// and out.
//
// A reference is empty (hash 0), waiting (hash set, parked in the unbound table
// under the low 8 bits of its hash) or bound (object set, in the object's
// client list). Registering binds at once when the manager knows an object of
// that name, else it waits; an object linked into play (HybridRef_OnHybridCreate)
// binds the references waiting for its name, and an object going away
// (HybridRef_OnHybridDestroy) sends its references back to waiting. A
// reference whose storage goes away must be unregistered first; the destructor
// does it. No class of the game derives from it: the property setters, meant
// for the referenced object's game logic, do nothing. Main thread only.
#pragma once

#include "hybrids/Hybrid.h"
#include "platform/os/OSTypes.h"

class HybridRef
{
public:
    static constexpr u32 kUnboundBuckets = 256;

    HybridRef() { Clear(); }
    virtual ~HybridRef() { UnRegister(); }

    HybridRef(const HybridRef&) = delete;
    HybridRef& operator=(const HybridRef&) = delete;

    enum PropertyFlags : u32
    {
        PROPERTY_NONE = 0,
    };

    // Told when the reference becomes bound to a linked object, and when its
    // object goes.
    virtual void OnHybridCreate() {}
    virtual void OnHybridDestroy() {}
    virtual bool IsSafeToReassign() { return true; }
    virtual void SetFlag(PropertyFlags flag, bool on) { (void)flag, (void)on; }
    virtual void SetGivesMission(s32 mission) { (void)mission; }
    virtual void SetCompletesMission(s32 mission) { (void)mission; }
    virtual void SetVranerState(s32 state) { (void)state; }
    virtual void SetQuendalHeight(f32 height) { (void)height; }
    virtual void SetState(s32 state) { (void)state; }
    virtual void SetLineIdOverride(s32 line, const char* id) { (void)line, (void)id; }
    virtual void UnsetLineIdOverride(s32 line) { (void)line; }
    virtual void SetMissionSpamFrequency(f32 low, f32 high) { (void)low, (void)high; }
    virtual void SetPortraitAnims(const char* anims) { (void)anims; }
    virtual void ResetPortraitAnims() {}
    virtual void ResetLock() {}

    // Empties the fields without unlinking: for fresh storage only.
    void Clear();

    // Binds to object (null: empties the reference).
    void Register(Hybrid* object);
    // Binds to the object of that name hash or waits for it.
    void Register(u32 nameHash);
    // As Register(hash) with the ELF hash of name; a null or empty name keeps
    // the current binding.
    void Register(const char* name);
    // Takes over other's binding, or its waiting hash; an empty other empties
    // this one.
    void Register(const HybridRef& other);
    // Binds without telling the reference (the object is being linked).
    void RegisterHybridWhileDeferred(Hybrid* object);
    void UnRegister();

    u32 mNameHash;
    Hybrid* mpHybrid;
    HybridRef* mpNext;
    HybridRef* mpPrev;

private:
    void Park(u32 nameHash);
};

// Run when an object is linked into play (which clears its deferred-loading
// bit and tells every bound reference, those bound early again), and when it
// is deferred for unload or destroyed (its references wait again).
void HybridRef_OnHybridCreate(Hybrid* object);
void HybridRef_OnHybridDestroy(Hybrid* object);

// The unbound references, by the low 8 bits of their hash, newest first.
extern HybridRef* gpHybridRefUnbounds[HybridRef::kUnboundBuckets];

// The empty reference: its object (null) stands for no object.
extern HybridRef cHybridRef_Null;
