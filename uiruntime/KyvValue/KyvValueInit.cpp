// The value start-up and shutdown, and the allocation sizes by kind.
#include "uiruntime/KyvValue/KyvValueInit.h"

#include "uiruntime/KyvObject/KyvBuiltInObjects.h"
#include "uiruntime/KyvObject/KyvLoaders.h"
#include "uiruntime/KyvObject/KyvTextFormat.h"
#include "uiruntime/KyvValue/HULVA_PoolManager.h"
#include "uiruntime/KyvValue/KyvObject.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"
#include "uiruntime/KyvValue/KyvScriptFunction.h"
#include "uiruntime/Movie/KyvCIH.h"
#include "uiruntime/SDK/KyvExtObject.h"
#include "uiruntime/String/StringPool.h"

namespace
{
// The size table stores bytes, so a class that outgrows 255 bytes stops the build here instead of
// having its size cut down silently.
template <class T> constexpr u8 SizeOf()
{
    static_assert(sizeof(T) <= 255, "a value class must fit the one-byte size table");
    return static_cast<u8>(sizeof(T));
}

// Indexed by value kind, so an entry's position is its meaning: inserting or dropping a line
// shifts every later kind. The extra slot lets KyvVFT_NumVFTs itself be used as an index. A 0
// marks a kind with no fixed size here.
constexpr u8 kSizes[KyvVFT_NumVFTs + 1] = {
    0,                           // 0
    SizeOf<KyvString>(),         // 1
    0,                           // 2 Property
    SizeOf<KyvNone>(),           // 3
    SizeOf<KyvRegister>(),       // 4
    SizeOf<KyvBoolean>(),        // 5
    SizeOf<KyvFloat>(),          // 6
    SizeOf<KyvInteger>(),        // 7
    SizeOf<KyvLookup>(),         // 8
    SizeOf<KyvNativeFunction>(), // 9
    SizeOf<KyvFrameStack>(),     // 10
    SizeOf<KyvExtern>(),         // 11
    SizeOf<KyvCIH>(),            // 12
    SizeOf<KyvSound>(),          // 13
    SizeOf<KyvArray>(),          // 14
    SizeOf<KyvMathObj>(),        // 15
    SizeOf<KyvKey>(),            // 16
    SizeOf<KyvGlobal>(),         // 17
    SizeOf<KyvScriptColour>(),   // 18
    SizeOf<KyvObject>(),         // 19
    SizeOf<KyvPrototype>(),      // 20
    SizeOf<KyvDate>(),
    0,                  // 21 Date, 22 MovieClip
    SizeOf<KyvMouse>(), // 23
    SizeOf<KyvXmlNode>(),
    SizeOf<KyvXml>(),
    SizeOf<KyvXmlAttributes>(),
    SizeOf<KyvLoadVars>(),
    SizeOf<KyvTextFormat>(),                  // 24-28
    0,                                        // 29 Extension: each records its size
    SizeOf<KyvGlobalExtensionObject>(),       // 30
    SizeOf<KyvStage>(),                       // 31
    SizeOf<KyvError>(),                       // 32
    SizeOf<KyvStringObject>(),                // 33
    SizeOf<KyvScriptFunction1>(),             // 34
    SizeOf<KyvScriptFunction2>(),             // 35
    SizeOf<KyvScriptFunctionByteCodeBlock>(), // 36
    SizeOf<KyvCIHNone>(),                     // 37
    SizeOf<KyvMovieClipLoader>(),
    0, // 38, 39
    0, // 40
};

// Each object gets one root count and one reference, the pair that ShutdownObject later takes
// back. When the allocation gives null the slot stays null, and the caller tests for that.
template <class T> void CreateRooted(T*& slot)
{
    slot = new T();
    if (slot)
    {
        slot->setGCRoot(1);
        slot->AddRef();
    }
}

// Undoes CreateRooted. The object's own pointers go first, while its reference still holds it,
// then the root count and last the reference. A slot that was never filled is just left null, so a
// start-up that stopped halfway can be shut down too.
template <class T> void ShutdownObject(T*& slot)
{
    if (slot)
    {
        slot->DestroyGCPointers();
        slot->decGCRoot();
        slot->Release();
    }
    slot = nullptr;
}
} // namespace

// Every S(i) is a constant expression, so the table is complete before any run-time initialiser
// reads it.
const u8 KyvValueSizesByVType[KyvVFT_NumVFTs + 1] = {
#define S(i) kSizes[i]
    S(0),  S(1),  S(2),  S(3),  S(4),  S(5),  S(6),  S(7),  S(8),  S(9),  S(10), S(11), S(12), S(13),
    S(14), S(15), S(16), S(17), S(18), S(19), S(20), S(21), S(22), S(23), S(24), S(25), S(26), S(27),
    S(28), S(29), S(30), S(31), S(32), S(33), S(34), S(35), S(36), S(37), S(38), S(39), S(40),
#undef S
};

// Extension objects differ in size within one kind, so they answer with the size each one
// recorded. Other kinds read the table: kind 22 gives 0, and a kind above KyvVFT_NumVFTs also
// gives 0 instead of reading past the end.
u32 KyvGetSizeOfKyvValue(const KyvValue* v)
{
    const u32 kind = v->GetKind();
    if (kind == KyvVFT_Extension)
        return static_cast<const KyvExtObject*>(v)->mnObjectSize;
    return kind <= KyvVFT_NumVFTs ? KyvValueSizesByVType[kind] : 0;
}

// Builds the shared values before the global objects, and the built-in constructors last. A false
// return leaves whatever was already made in its slots; nothing is rolled back here.
bool KyvValueInitialize()
{
    gpUndefinedValue = new KyvNone();
    if (!gpUndefinedValue)
        return false;
    KyvBoolean::Initialize();
    // The tests run left to right, so the lookup and register set-up is reached only when both
    // boolean singletons exist.
    if (!KyvBoolean::spBooleanFalse || !KyvBoolean::spBooleanTrue || !KyvLookup::Initialize() ||
        !KyvRegister::Initialize())
        return false;
    // The two cached dynamic characters and the rendering context come with
    // the character and rendering classes.
    gpUndefinedCIH = new KyvCIHNone();
    if (!gpUndefinedCIH)
        return false;
    gpUndefinedCIH->mName = "EmptyCIH";
    // Held as a root so that a collection never takes the shared empty clip.
    gpUndefinedCIH->setGCRoot(1);
    gpExternValue = new KyvExtern();
    if (!gpExternValue)
        return false;
    // The six objects are all attempted first; one combined test further down catches any slot
    // that stayed null.
    CreateRooted(gpGlobalMathObject);
    CreateRooted(gpGlobalKeyObject);
    CreateRooted(gpGlobalMouseObject);
    CreateRooted(gpGlobalStageObject);
    CreateRooted(gpGlobalGlobalObject);
    CreateRooted(gpGlobalExtensionObject);
    // The shared string comes from a factory and not from new, so CreateRooted can't be used and
    // its two counts are taken by hand.
    gpGlobalStringObject = KyvString::Create("");
    if (gpGlobalStringObject)
    {
        gpGlobalStringObject->setGCRoot(1);
        gpGlobalStringObject->AddRef();
    }
    if (!gpGlobalMathObject || !gpGlobalKeyObject || !gpGlobalMouseObject || !gpGlobalStageObject ||
        !gpGlobalGlobalObject || !gpGlobalExtensionObject || !gpGlobalStringObject)
        return false;
    // Cleared before the built-ins are made, because KyvValueShutdown destroys whatever non-null
    // pointer it finds here.
    gpObjRegistrationHash = nullptr;
    _constructBuiltInObjects();
    // The global functions' native objects come with the global functions.
    KyvReleaseDeferredValues();
    // No result of _constructBuiltInObjects is looked at, so success is judged by two of the
    // globals being set.
    return gpObjectPrototype != nullptr && gpObjRegistrationFunc != nullptr;
}

void KyvValueShutdown(int)
{
    if (gpObjRegistrationHash)
    {
        // KyvNonGCFree is given only an address and a byte count, so the destructor has to be run
        // by hand before the memory goes back.
        gpObjRegistrationHash->~KyvNativeHash();
        KyvNonGCFree(gpObjRegistrationHash, sizeof(KyvNativeHash));
        gpObjRegistrationHash = nullptr;
    }
    ShutdownObject(gpGlobalExtensionObject);
    ShutdownObject(gpGlobalGlobalObject);
    ShutdownObject(gpGlobalMathObject);
    ShutdownObject(gpGlobalKeyObject);
    ShutdownObject(gpGlobalMouseObject);
    ShutdownObject(gpGlobalStageObject);
    if (gpGlobalStringObject)
    {
        gpGlobalStringObject->setGCRoot(0);
        gpGlobalStringObject->Release();
        gpGlobalStringObject = nullptr;
    }
    ShutdownObject(gpObjRegistrationFunc);
    // The constructors and prototypes are pinned by root counts only; the
    // collector's final sweep (CleanAll) takes them.
    gpObjectPrototype = nullptr;
    gpGlobalObjectPrototype = nullptr;
    gpGlobalMovieclipPrototype = nullptr;
}

// Runs after KyvValueShutdown. Once the undefined value is gone, stack reads outside the depth and
// KyvNativeArgument answer null, so script code must no longer run.
void KyvValueShutdownRemaining()
{
    // The qualified name calls KyvValue's own ForceDelete directly, without virtual dispatch.
    if (gpUndefinedValue)
        gpUndefinedValue->KyvValue::ForceDelete();
    gpUndefinedValue = nullptr;
    KyvBoolean::Shutdown();
    KyvLookup::Shutdown();
    KyvRegister::Shutdown();
    if (gpExternValue)
        gpExternValue->KyvValue::ForceDelete();
    gpExternValue = nullptr;
}
