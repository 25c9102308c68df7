// Script functions, their activation scopes and the register file.
//
// A script function wraps compiled code of a movie: a DefineFunction or
// DefineFunction2 record of a loaded image (the body follows the record) or a
// loose byte-code block, together with the clip it was made in, that clip's
// root movie and the local scope of the function that made it. Records are
// read in place, big-endian, through console addresses.
//
// Registers of DefineFunction2 functions live in one register file of
// iRegArraySize slots used in frames: each host entry and each DefineFunction2
// call opens a frame above its caller's. Register numbers count from the
// frame's base; a number whose slot lies past the file reads undefined, is
// not written and is reported (REGISTERARRAY), and a call whose frame does not
// fit is refused.
#pragma once

#include "uiruntime/KyvValue/KyvObject.h"

struct KyvInitParmsT;

// A constant pool: nItems entries of 32-bit big-endian value addresses.
struct KyvConstantPool
{
    s32 nItems = 0;
    const u8* pItems = nullptr;
    // Entry n, or null outside the pool.
    KyvValue* At(s32 n) const;
};

// The local scope of one function activation.
class KyvFrameStack final : public KyvValueWithHash
{
public:
    KyvFrameStack(KyvFrameStack* parent, long nSlots);
    static KyvFrameStack* Create(KyvFrameStack* parent, long nSlots = 4);
    KyvValue* GetInScopeChain(const JxStringC* name) const;
    bool SetWhereExistsInScopeChain(const JxStringC* name, KyvValue* value);
    void DestroyGCPointers() override;
    void RegisterReferences() override;

    KyvFrameStack* mpParentScope = nullptr;
};

// The per-call save area.
struct KyvScriptFunctionState
{
    KyvFrameStack* mpFrameStack = nullptr;
    s32 mnRegBlockPreviousFrameBase = 0;
    bool mbOpenedFrame = false;
};

class KyvScriptFunctionBase : public KyvObject
{
public:
    KyvScriptFunctionBase(KyvVirtualFunctionTable_Indices kind, KyvScriptFunctionBase* pCreator,
                          KyvValue* pCurCIH, bool bNeedsPrototype);
    KyvScriptFunctionBase(KyvVirtualFunctionTable_Indices kind, const KyvScriptFunctionBase* pOrig,
                          KyvValue* pCurCIH);

    const char* GetClassName() const override { return nullptr; }
    void SetClassName(const char*) override {}
    void DestroyGCPointers() override;
    void RegisterReferences() override;

    virtual KyvScriptFunctionBase* Duplicate(KyvValue* pCurCIH) = 0;
    // A handler of another clip run for pClip: a copy bound to pClip whose
    // movie is pParentAnim, a collector root while it lives; null when the
    // function cannot be copied (the caller then uses it as it is).
    KyvScriptFunctionBase* BoundCopy(KyvValue* pClip, KyvValue* pParentAnim);
    virtual const char* GetName() const = 0;
    virtual s32 GetNumArguments() const = 0;
    virtual const u8* GetByteCodeBase() const = 0;
    virtual s32 GetByteCodeSize() const = 0;
    virtual KyvConstantPool GetConstantPool() const = 0;
    // False when the call cannot open its register frame.
    virtual bool SetupBeforeExecution(KyvScriptFunctionState* pState, KyvValue* pThis,
                                      KyvValue* pOverrideThis, KyvValue* pOverrideSuper);
    virtual void SetArgument(KyvValue* pValue, s32 nIndex) = 0;
    virtual void CleanupAfterExecution(KyvScriptFunctionState* pState);
    void CreatingNestedFunction();

    // The running function's local scope, made on first need.
    void CreateFrameStack();
    static KyvValue* GetInScopeChain(const KyvScriptFunctionBase* fn, const JxStringC* name);
    static bool SetWhereExistsInScopeChain(const KyvScriptFunctionBase* fn, const JxStringC* name,
                                           KyvValue* v);
    static bool ExistsInLocalScope(const KyvScriptFunctionBase* fn, const JxStringC* name);
    // Stores a local of the running activation (its scope made when needed).
    bool SetLocal(const JxStringC* name, KyvValue* v);

    // The register file.
    static bool InitializeStaticData(const KyvInitParmsT& parms);
    static void ShutdownStaticData();
    static s32 PushStaticData();
    static void PopStaticData(s32 nSavedBase);
    static KyvValue* GetRegisterValue(s32 n)
    {
        const s64 i = s64{snRegBlockCurrentFrameBase} + n;
        if (n < 0 || i >= snRegisterBlockSize) [[unlikely]]
            return RegisterOutOfRange();
        return spRegBlockBase[i];
    }
    static void SetRegisterValue(s32 n, KyvValue* v)
    {
        const s64 i = s64{snRegBlockCurrentFrameBase} + n;
        if (n < 0 || i >= snRegisterBlockSize) [[unlikely]]
        {
            RegisterOutOfRange();
            return;
        }
        KyvAssignRef(spRegBlockBase[i], v ? v : UndefinedValue());
        if (n + 1 > snRegBlockCurrentFrameCount)
            snRegBlockCurrentFrameCount = n + 1;
    }
    // Reports a register past the file (once per entry); answers undefined.
    static KyvValue* RegisterOutOfRange();
    static KyvValue* UndefinedValue();
    // Slots from the current frame's base to the end of the file.
    static s32 RegistersLeft() { return snRegisterBlockSize - snRegBlockCurrentFrameBase; }

    static KyvValue** spRegBlockBase;
    static s32 snRegisterBlockSize;
    static s32 snRegBlockCurrentFrameBase;
    static s32 snRegBlockCurrentFrameCount;
    static KyvFrameStack* spFrameStack;

    KyvValue* mpCIH = nullptr;
    KyvValue* mpParentAnim = nullptr;
    KyvFrameStack* mpCreatorScope = nullptr;
    u16 mnFrameStackReserve = 0;
};

class KyvScriptFunction1 final : public KyvScriptFunctionBase
{
public:
    KyvScriptFunction1(KyvScriptFunctionBase* pCreator, const u8* pRecord, KyvValue* pCurCIH);
    KyvScriptFunction1(const KyvScriptFunction1* pOrig, KyvValue* pCurCIH);
    KyvScriptFunctionBase* Duplicate(KyvValue* pCurCIH) override;
    const char* GetName() const override;
    s32 GetNumArguments() const override;
    const u8* GetByteCodeBase() const override;
    s32 GetByteCodeSize() const override;
    KyvConstantPool GetConstantPool() const override;
    void SetArgument(KyvValue* pValue, s32 nIndex) override;

    const u8* mpFunction;
};

class KyvScriptFunction2 final : public KyvScriptFunctionBase
{
public:
    KyvScriptFunction2(KyvScriptFunctionBase* pCreator, const u8* pRecord, KyvValue* pCurCIH);
    KyvScriptFunction2(const KyvScriptFunction2* pOrig, KyvValue* pCurCIH);
    KyvScriptFunctionBase* Duplicate(KyvValue* pCurCIH) override;
    const char* GetName() const override;
    s32 GetNumArguments() const override;
    const u8* GetByteCodeBase() const override;
    s32 GetByteCodeSize() const override;
    KyvConstantPool GetConstantPool() const override;
    bool SetupBeforeExecution(KyvScriptFunctionState* pState, KyvValue* pThis, KyvValue* pOverrideThis,
                              KyvValue* pOverrideSuper) override;
    void SetArgument(KyvValue* pValue, s32 nIndex) override;
    void CleanupAfterExecution(KyvScriptFunctionState* pState) override;

    const u8* mpFunction;
};

class KyvScriptFunctionByteCodeBlock final : public KyvScriptFunctionBase
{
public:
    KyvScriptFunctionByteCodeBlock(const u8* pBase, s32 nSize, KyvConstantPool pool, const char* pName,
                                   KyvValue* pCIH, KyvScriptFunctionBase* pCreator);
    KyvScriptFunctionBase* Duplicate(KyvValue*) override { return nullptr; }
    const char* GetName() const override { return mpName; }
    s32 GetNumArguments() const override { return 0; }
    const u8* GetByteCodeBase() const override { return mpByteCodeBase; }
    s32 GetByteCodeSize() const override { return mnByteCodeSize; }
    KyvConstantPool GetConstantPool() const override { return mConstantPool; }
    void SetArgument(KyvValue*, s32) override {}

    const u8* mpByteCodeBase;
    s32 mnByteCodeSize;
    const char* mpName;
    KyvConstantPool mConstantPool;
};

// Big-endian words of a record and the C strings they address.
inline u32 KyvRecordWord(const u8* p)
{
    return (u32{p[0]} << 24) | (u32{p[1]} << 16) | (u32{p[2]} << 8) | u32{p[3]};
}
const char* KyvRecordString(const u8* p);
