// The member table of every script object.
//
// Open addressing over a power-of-two slot array, keys compared without letter
// case (cached 16-bit hash first, then the text). A key lives in the 17-slot
// probe window around its home slot (hash & (size - 1)); when a window is full
// the table doubles. The "prototype" and "__proto__" members never stand in
// the slots: they are the links mpPrototype and mp__proto__. The slot array is
// allocated on the first insertion. Every stored value holds one reference.
//
// Doubling stops where it cannot separate a window: at 65536 slots, or when
// every key of the full window shares the new key's hash. Such a key joins the
// table's overflow list, searched after the window and iterated after the
// slots. A table that cannot get memory refuses the insertion (Set answers
// false) and stays as it was.
#pragma once

#include "platform/os/OSTypes.h"
#include "uiruntime/String/JxStringC.h"

class KyvValue;

struct KyvHashItem
{
    JxStringC Key; // invalid: never used; valid and empty: removed
    KyvValue* mValue = nullptr;
    bool IsInUse() const { return Key.IsValid() && !Key.IsEmpty(); }
};

struct KyvHashOverflowItem
{
    KyvHashItem item;
    KyvHashOverflowItem* pNext = nullptr;
};

// Event-handler member bits (nEventHandlers), the names compared without case
// as the table compares its keys; 0 for other names.
u32 KyvEventHandlerBit(const JxStringC& name);

class KyvNativeHash
{
public:
    static constexpr u16 kPrototypeHash = 1689;
    static constexpr u16 kProtoLinkHash = 27581;
    static constexpr s32 kWindowHalf = 8;

    explicit KyvNativeHash(long nSlots);
    ~KyvNativeHash();
    KyvNativeHash(const KyvNativeHash&) = delete;
    KyvNativeHash& operator=(const KyvNativeHash&) = delete;

    // A null value removes the member; an empty name does nothing. False when
    // memory ran out (nothing stored).
    bool Set(const JxStringC* pKey, KyvValue* pValue);
    KyvValue* Lookup(const JxStringC* pKey) const;
    void Unset(const JxStringC* pKey);
    KyvValue* SetIfNotExists(const JxStringC* pKey, KyvValue* pValue);
    void SetAt(long slot, KyvValue* pValue);
    void SetPrototype(KyvValue* pValue);
    void Set__Proto__(KyvValue* pValue);
    void UnsetPrototype() { SetPrototype(nullptr); }
    void Unset__Proto__() { Set__Proto__(nullptr); }

    KyvHashItem* GetFirstItem() const;
    KyvHashItem* GetNextItem(const KyvHashItem* item) const;

    void DestroyGCPointers();
    void ClearData() { DestroyGCPointers(); }
    void RegisterReferences(const KyvValue* pFromRef);
    void UpdateObjectMethods(KyvValue* pOwner, const JxStringC* pVar, int bRemove);

    // True when the table's invariants hold (tests and fuzzing): every key in
    // use sits in its window or the overflow list, no key twice, no link name
    // among the keys.
    bool CheckInvariants() const;
    long CountMembers() const;

    // Slot of the key, or -1 (the window only).
    long HashFindKey(const JxStringC& key) const;

    s32 mnTotalSize;
    KyvHashItem* mpData = nullptr;
    KyvValue* mp__proto__ = nullptr;
    KyvValue* mpPrototype = nullptr;
    u32 nEventHandlers = 0;
    KyvHashOverflowItem* mpOverflow = nullptr;

private:
    enum class Place
    {
        Stored,
        Full,
        NoMemory,
    };
    Place HashSet(const JxStringC& key, KyvValue* pValue, bool takeReference);
    bool Expand();
    bool AddOverflow(const JxStringC& key, KyvValue* pValue, bool takeReference);
    KyvHashOverflowItem* FindOverflow(const JxStringC& key) const;
    void Window(s32 home, s32& lo, s32& hi) const;
    bool WindowSharesHash(s32 lo, s32 hi, u16 hash) const;
    static KyvHashItem* NewSlots(s32 n);
    static void FreeSlots(KyvHashItem* items, s32 n);
};

// 0 for an ordinary name, 1 for "prototype", 2 for "__proto__" (any case).
int KyvLinkName(const JxStringC& key);
