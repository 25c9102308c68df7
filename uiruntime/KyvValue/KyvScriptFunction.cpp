#include "uiruntime/KyvValue/KyvScriptFunction.h"

#include "platform/os/OSMemory.h"
#include "uiruntime/KyvActionInterpreter.h"
#include "uiruntime/KyvInitParms.h"
#include "uiruntime/KyvValue/HULVA_PoolManager.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"
#include "uiruntime/KyvValue/KyvValueStack.h"
#include "uiruntime/Movie/KyvActionStream.h"
#include "uiruntime/Movie/KyvCIH.h"
#include "uiruntime/Movie/KyvMovieFrames.h"

KyvValue** KyvScriptFunctionBase::spRegBlockBase = nullptr;
s32 KyvScriptFunctionBase::snRegisterBlockSize = 0;
s32 KyvScriptFunctionBase::snRegBlockCurrentFrameBase = 0;
s32 KyvScriptFunctionBase::snRegBlockCurrentFrameCount = 0;
KyvFrameStack* KyvScriptFunctionBase::spFrameStack = nullptr;

const char* KyvRecordString(const u8* p)
{
    const u32 a = KyvRecordWord(p);
    return a ? static_cast<const char*>(OSConsoleToHost(a)) : "";
}

KyvValue* KyvConstantPool::At(s32 n) const
{
    if (n < 0 || n >= nItems || !pItems)
        return nullptr;
    const u32 a = KyvRecordWord(pItems + 4 * n);
    return a ? static_cast<KyvValue*>(OSConsoleToHost(a)) : nullptr;
}

// Activation scopes ----------------------------------------------------------

KyvFrameStack::KyvFrameStack(KyvFrameStack* parent, long nSlots)
    : KyvValueWithHash(KyvVFT_FrameStack, nSlots), mpParentScope(parent)
{
    if (mpParentScope)
        mpParentScope->AddRef();
}

KyvFrameStack* KyvFrameStack::Create(KyvFrameStack* parent, long nSlots)
{
    return new KyvFrameStack(parent, nSlots < 4 ? 4 : nSlots);
}

KyvValue* KyvFrameStack::GetInScopeChain(const JxStringC* name) const
{
    const KyvFrameStack* f = this;
    for (u32 n = 0; f && n < KyvHostLimits::kMaxProtoChain; ++n, f = f->mpParentScope)
        if (KyvValue* v = f->Lookup(name))
            return v;
    return nullptr;
}

bool KyvFrameStack::SetWhereExistsInScopeChain(const JxStringC* name, KyvValue* value)
{
    KyvFrameStack* f = this;
    for (u32 n = 0; f && n < KyvHostLimits::kMaxProtoChain; ++n, f = f->mpParentScope)
        if (f->Lookup(name))
        {
            if (value)
                f->Set(name, value);
            else
                f->mNativeHash.Unset(name);
            return true;
        }
    return false;
}

void KyvFrameStack::DestroyGCPointers()
{
    if (KyvFrameStack* p = mpParentScope)
    {
        mpParentScope = nullptr;
        p->Release();
    }
    KyvValueWithHash::DestroyGCPointers();
}

void KyvFrameStack::RegisterReferences()
{
    KyvValue* p = mpParentScope;
    RegisterReference(this, p, "ParentScope", 0);
    mpParentScope = static_cast<KyvFrameStack*>(p);
    KyvValueWithHash::RegisterReferences();
}

// Functions ------------------------------------------------------------------

namespace
{
KyvValue* LevelZero()
{
    return gKyvInterpreterView.pfnAnimationAtLevel ? gKyvInterpreterView.pfnAnimationAtLevel(0) : nullptr;
}

KyvValue* RootAnimationOf(KyvValue* cih)
{
    if (!cih || cih->GetKind() != KyvVFT_CharacterInstHandle || !cih->getIsDefined() ||
        gKyvActionInterpreter.bRunningInitActions)
        return LevelZero();
    // The nearest clip a movie was loaded into, else the level root.
    KyvCIH* h = static_cast<KyvCIH*>(cih);
    if (KyvCIH* movie = h->RootMovieClip(); movie && movie->GetParent())
        return movie;
    return h->GetRoot();
}

void Hold(KyvValue*& slot, KyvValue* v)
{
    slot = v;
    if (v)
        v->AddRef();
}

void Drop(KyvValue*& slot)
{
    if (KyvValue* v = slot)
    {
        slot = nullptr;
        v->Release();
    }
}
// The parent-animation link counts itself in its clip's zombie counter.
void HoldAnim(KyvValue*& slot, KyvValue* v)
{
    Hold(slot, v);
    if (v && v->GetKind() == KyvVFT_CharacterInstHandle)
        static_cast<KyvCIH*>(v)->IncZombieCount();
}

void DropAnim(KyvValue*& slot)
{
    KyvValue* v = slot;
    if (v && v->GetKind() == KyvVFT_CharacterInstHandle)
        static_cast<KyvCIH*>(v)->DecZombieCount();
    Drop(slot);
}

} // namespace

KyvScriptFunctionBase::KyvScriptFunctionBase(KyvVirtualFunctionTable_Indices kind,
                                             KyvScriptFunctionBase* pCreator, KyvValue* pCurCIH,
                                             bool bNeedsPrototype)
    : KyvObject(kind, 8)
{
    if (pCreator)
    {
        pCreator->CreatingNestedFunction();
        mpCreatorScope = spFrameStack;
        if (mpCreatorScope)
            mpCreatorScope->AddRef();
    }
    Hold(mpCIH, pCurCIH);
    HoldAnim(mpParentAnim, RootAnimationOf(pCurCIH));
    if (bNeedsPrototype)
        if (KyvPrototype* proto = KyvPrototype::Create())
        {
            mNativeHash.SetPrototype(proto);
            proto->mNativeHash.Set__Proto__(gpObjectPrototype);
        }
}

KyvScriptFunctionBase::KyvScriptFunctionBase(KyvVirtualFunctionTable_Indices kind,
                                             const KyvScriptFunctionBase* pOrig, KyvValue* pCurCIH)
    : KyvObject(kind, 8)
{
    Hold(mpCIH, pCurCIH);
    HoldAnim(mpParentAnim, RootAnimationOf(pCurCIH));
    mpCreatorScope = pOrig->mpCreatorScope;
    if (mpCreatorScope)
        mpCreatorScope->AddRef();
    mNativeHash.SetPrototype(pOrig->mNativeHash.mpPrototype);
    mNativeHash.Set__Proto__(pOrig->mNativeHash.mp__proto__);
}

KyvScriptFunctionBase* KyvScriptFunctionBase::BoundCopy(KyvValue* pClip, KyvValue* pParentAnim)
{
    KyvScriptFunctionBase* copy = Duplicate(pClip);
    if (!copy)
        return nullptr;
    DropAnim(copy->mpParentAnim);
    HoldAnim(copy->mpParentAnim, pParentAnim);
    copy->incGCRoot();
    return copy;
}

void KyvScriptFunctionBase::DestroyGCPointers()
{
    if (KyvFrameStack* s = mpCreatorScope)
    {
        mpCreatorScope = nullptr;
        s->Release();
    }
    Drop(mpCIH);
    DropAnim(mpParentAnim);
    KyvObject::DestroyGCPointers();
}

void KyvScriptFunctionBase::RegisterReferences()
{
    KyvObject::RegisterReferences();
    KyvValue* scope = mpCreatorScope;
    RegisterReference(this, scope, "ParentScope", 0);
    mpCreatorScope = static_cast<KyvFrameStack*>(scope);
    RegisterReference(this, mpCIH, "CIH", 1);
    RegisterReference(this, mpParentAnim, "ParentAnim", 1);
}

bool KyvScriptFunctionBase::SetupBeforeExecution(KyvScriptFunctionState* pState, KyvValue*, KyvValue*,
                                                 KyvValue*)
{
    pState->mpFrameStack = spFrameStack;
    spFrameStack = nullptr;
    return true;
}

void KyvScriptFunctionBase::CleanupAfterExecution(KyvScriptFunctionState* pState)
{
    if (KyvFrameStack* s = spFrameStack)
    {
        mnFrameStackReserve = static_cast<u16>(s->mNativeHash.mnTotalSize);
        spFrameStack = nullptr;
        s->Release();
    }
    spFrameStack = pState->mpFrameStack;
}

void KyvScriptFunctionBase::CreateFrameStack()
{
    if (spFrameStack)
        return;
    spFrameStack = KyvFrameStack::Create(mpCreatorScope, mnFrameStackReserve ? mnFrameStackReserve : 4);
    if (spFrameStack)
        spFrameStack->AddRef();
    else
        gKyvActionInterpreter.Abort(KyvAbort_Memory, nullptr);
}

void KyvScriptFunctionBase::CreatingNestedFunction()
{
    CreateFrameStack();
}

bool KyvScriptFunctionBase::SetLocal(const JxStringC* name, KyvValue* v)
{
    CreateFrameStack();
    if (!spFrameStack)
        return false;
    if (v)
        return spFrameStack->Set(name, v);
    spFrameStack->mNativeHash.Unset(name);
    return true;
}

KyvValue* KyvScriptFunctionBase::GetInScopeChain(const KyvScriptFunctionBase* fn, const JxStringC* name)
{
    if (spFrameStack)
        return spFrameStack->GetInScopeChain(name);
    return fn && fn->mpCreatorScope ? fn->mpCreatorScope->GetInScopeChain(name) : nullptr;
}

bool KyvScriptFunctionBase::SetWhereExistsInScopeChain(const KyvScriptFunctionBase* fn, const JxStringC* name,
                                                       KyvValue* v)
{
    if (spFrameStack)
        return spFrameStack->SetWhereExistsInScopeChain(name, v);
    return fn && fn->mpCreatorScope ? fn->mpCreatorScope->SetWhereExistsInScopeChain(name, v) : false;
}

bool KyvScriptFunctionBase::ExistsInLocalScope(const KyvScriptFunctionBase* fn, const JxStringC* name)
{
    if (spFrameStack)
        return spFrameStack->Lookup(name) != nullptr;
    return fn && fn->mpCreatorScope ? fn->mpCreatorScope->Lookup(name) != nullptr : false;
}

// The register file ----------------------------------------------------------

bool KyvScriptFunctionBase::InitializeStaticData(const KyvInitParmsT& parms)
{
    const s32 n = parms.iRegArraySize > 0 ? parms.iRegArraySize : 1;
    spRegBlockBase = static_cast<KyvValue**>(KyvNonGCAlloc(static_cast<u32>(n) * sizeof(KyvValue*)));
    if (!spRegBlockBase)
        return false;
    for (s32 i = 0; i < n; ++i)
        spRegBlockBase[i] = gpUndefinedValue;
    snRegisterBlockSize = n;
    snRegBlockCurrentFrameBase = 0;
    snRegBlockCurrentFrameCount = 0;
    spFrameStack = nullptr;
    return true;
}

void KyvScriptFunctionBase::ShutdownStaticData()
{
    // Every entry has put its registers back by now: the slots hold undefined.
    if (spRegBlockBase)
        KyvNonGCFree(spRegBlockBase, static_cast<u32>(snRegisterBlockSize) * sizeof(KyvValue*));
    spRegBlockBase = nullptr;
    snRegisterBlockSize = 0;
    snRegBlockCurrentFrameBase = 0;
    snRegBlockCurrentFrameCount = 0;
}

s32 KyvScriptFunctionBase::PushStaticData()
{
    const s32 saved = snRegBlockCurrentFrameBase;
    s32 base = saved + snRegBlockCurrentFrameCount;
    if (base > snRegisterBlockSize)
        base = snRegisterBlockSize;
    snRegBlockCurrentFrameBase = base;
    snRegBlockCurrentFrameCount = 0;
    return saved;
}

void KyvScriptFunctionBase::PopStaticData(s32 nSavedBase)
{
    const s32 base = snRegBlockCurrentFrameBase;
    for (s32 i = 0; i < snRegBlockCurrentFrameCount && base + i < snRegisterBlockSize; ++i)
        KyvAssignRef(spRegBlockBase[base + i], gpUndefinedValue);
    if (nSavedBase > base)
        nSavedBase = base;
    snRegBlockCurrentFrameBase = nSavedBase;
    snRegBlockCurrentFrameCount = base - nSavedBase;
}

KyvValue* KyvScriptFunctionBase::RegisterOutOfRange()
{
    gKyvActionInterpreter.ReportRegister();
    return gpUndefinedValue;
}

KyvValue* KyvScriptFunctionBase::UndefinedValue()
{
    return gpUndefinedValue;
}

// DefineFunction -------------------------------------------------------------

KyvScriptFunction1::KyvScriptFunction1(KyvScriptFunctionBase* pCreator, const u8* pRecord, KyvValue* pCurCIH)
    : KyvScriptFunctionBase(KyvVFT_ScriptFunction1, pCreator, pCurCIH, true), mpFunction(pRecord)
{
}

KyvScriptFunction1::KyvScriptFunction1(const KyvScriptFunction1* pOrig, KyvValue* pCurCIH)
    : KyvScriptFunctionBase(KyvVFT_ScriptFunction1, pOrig, pCurCIH), mpFunction(pOrig->mpFunction)
{
}

KyvScriptFunctionBase* KyvScriptFunction1::Duplicate(KyvValue* pCurCIH)
{
    return new KyvScriptFunction1(this, pCurCIH);
}

const char* KyvScriptFunction1::GetName() const
{
    return KyvRecordString(mpFunction + KyvStream::kFuncName);
}

s32 KyvScriptFunction1::GetNumArguments() const
{
    return static_cast<s32>(KyvRecordWord(mpFunction + KyvStream::kFuncParamCount));
}

const u8* KyvScriptFunction1::GetByteCodeBase() const
{
    return mpFunction + KyvRecordSize(KyvOperand::RecordFunction);
}

s32 KyvScriptFunction1::GetByteCodeSize() const
{
    return static_cast<s32>(KyvRecordWord(mpFunction + KyvStream::kFuncCodeSize));
}

KyvConstantPool KyvScriptFunction1::GetConstantPool() const
{
    KyvConstantPool pool;
    pool.nItems = static_cast<s32>(KyvRecordWord(mpFunction + KyvStream::kFuncPool));
    const u32 a = KyvRecordWord(mpFunction + KyvStream::kFuncPool + 4);
    pool.pItems = a ? static_cast<const u8*>(OSConsoleToHost(a)) : nullptr;
    return pool;
}

void KyvScriptFunction1::SetArgument(KyvValue* pValue, s32 nIndex)
{
    const u32 params = KyvRecordWord(mpFunction + KyvStream::kFuncParams);
    if (!params || nIndex < 0 || nIndex >= GetNumArguments())
        return;
    const JxStringC name(KyvRecordString(static_cast<const u8*>(OSConsoleToHost(params)) + 4 * nIndex));
    SetLocal(&name, pValue);
}

// DefineFunction2 ------------------------------------------------------------

namespace
{
constexpr u32 kFunc2RegisterCount = 8;
constexpr u32 kFunc2Flags = 10;

u16 Half(const u8* p)
{
    return static_cast<u16>((p[0] << 8) | p[1]);
}
} // namespace

KyvScriptFunction2::KyvScriptFunction2(KyvScriptFunctionBase* pCreator, const u8* pRecord, KyvValue* pCurCIH)
    : KyvScriptFunctionBase(KyvVFT_ScriptFunction2, pCreator, pCurCIH, true), mpFunction(pRecord)
{
}

KyvScriptFunction2::KyvScriptFunction2(const KyvScriptFunction2* pOrig, KyvValue* pCurCIH)
    : KyvScriptFunctionBase(KyvVFT_ScriptFunction2, pOrig, pCurCIH), mpFunction(pOrig->mpFunction)
{
}

KyvScriptFunctionBase* KyvScriptFunction2::Duplicate(KyvValue* pCurCIH)
{
    return new KyvScriptFunction2(this, pCurCIH);
}

const char* KyvScriptFunction2::GetName() const
{
    return KyvRecordString(mpFunction + KyvStream::kFuncName);
}

s32 KyvScriptFunction2::GetNumArguments() const
{
    return static_cast<s32>(KyvRecordWord(mpFunction + KyvStream::kFunc2ParamCount));
}

const u8* KyvScriptFunction2::GetByteCodeBase() const
{
    return mpFunction + KyvRecordSize(KyvOperand::RecordFunction2);
}

s32 KyvScriptFunction2::GetByteCodeSize() const
{
    return static_cast<s32>(KyvRecordWord(mpFunction + KyvStream::kFunc2CodeSize));
}

KyvConstantPool KyvScriptFunction2::GetConstantPool() const
{
    KyvConstantPool pool;
    pool.nItems = static_cast<s32>(KyvRecordWord(mpFunction + KyvStream::kFunc2Pool));
    const u32 a = KyvRecordWord(mpFunction + KyvStream::kFunc2Pool + 4);
    pool.pItems = a ? static_cast<const u8*>(OSConsoleToHost(a)) : nullptr;
    return pool;
}

bool KyvScriptFunction2::SetupBeforeExecution(KyvScriptFunctionState* pState, KyvValue* pThis,
                                              KyvValue* pOverrideThis, KyvValue* pOverrideSuper)
{
    KyvScriptFunctionBase::SetupBeforeExecution(pState, pThis, pOverrideThis, pOverrideSuper);
    pState->mnRegBlockPreviousFrameBase = snRegBlockCurrentFrameBase;
    const s32 base = snRegBlockCurrentFrameBase + snRegBlockCurrentFrameCount;
    const s32 need = Half(mpFunction + kFunc2RegisterCount);
    if (base + (need > 0 ? need : 1) > snRegisterBlockSize)
        return false; // the frame does not fit in the file
    snRegBlockCurrentFrameBase = base;
    snRegBlockCurrentFrameCount = 0;
    pState->mbOpenedFrame = true;

    const u16 flags = Half(mpFunction + kFunc2Flags);
    KyvValue* clip = mpCIH ? mpCIH : gpUndefinedValue;
    s32 r = 1;
    auto named = [&](const char* text) -> KyvValue*
    {
        const JxStringC name(text);
        KyvValue* v = clip->findChild(&name, nullptr);
        return v ? v : gpUndefinedValue;
    };
    if (flags & 0x1)
        SetRegisterValue(r++, pOverrideThis ? pOverrideThis : named("this"));
    if (flags & 0x4)
        SetRegisterValue(r++, gpUndefinedValue);
    if (flags & 0x10)
    {
        KyvValue* super = pOverrideSuper;
        if (!super && pThis && pThis->getIsDefined())
        {
            const JxStringC name("super");
            super = pThis->findChild(&name, nullptr);
        }
        if (!super || !super->getIsDefined())
            super = named("super");
        SetRegisterValue(r++, super);
    }
    if (flags & 0x40)
        SetRegisterValue(r++, named("_root"));
    if (flags & 0x80)
        SetRegisterValue(r++, named("_parent"));
    if (flags & 0x100)
        SetRegisterValue(r++, gpGlobalGlobalObject ? static_cast<KyvValue*>(gpGlobalGlobalObject)
                                                   : gpUndefinedValue);
    return true;
}

void KyvScriptFunction2::SetArgument(KyvValue* pValue, s32 nIndex)
{
    const u32 params = KyvRecordWord(mpFunction + KyvStream::kFunc2Params);
    if (!params || nIndex < 0 || nIndex >= GetNumArguments())
        return;
    const u8* p = static_cast<const u8*>(OSConsoleToHost(params)) + KyvStream::kRegisterParamSize * nIndex;
    const u32 reg = KyvRecordWord(p);
    if (reg != 0)
    {
        SetRegisterValue(static_cast<s32>(reg), pValue);
        return;
    }
    const JxStringC name(KyvRecordString(p + KyvStream::kRegisterParamName));
    SetLocal(&name, pValue);
}

void KyvScriptFunction2::CleanupAfterExecution(KyvScriptFunctionState* pState)
{
    KyvScriptFunctionBase::CleanupAfterExecution(pState);
    if (!pState->mbOpenedFrame)
        return;
    PopStaticData(pState->mnRegBlockPreviousFrameBase);
}

// Byte-code blocks -----------------------------------------------------------

KyvScriptFunctionByteCodeBlock::KyvScriptFunctionByteCodeBlock(const u8* pBase, s32 nSize,
                                                               KyvConstantPool pool, const char* pName,
                                                               KyvValue* pCIH,
                                                               KyvScriptFunctionBase* pCreator)
    : KyvScriptFunctionBase(KyvVFT_ScriptFunctionByteCodeBlock, pCreator, pCIH, false), mpByteCodeBase(pBase),
      mnByteCodeSize(nSize), mpName(pName ? pName : ""), mConstantPool(pool)
{
}
