// Calls, function definitions, registers and exceptions.
#include "foundation/core/ByteReader.h"
#include "platform/os/OSMemory.h"
#include "uiruntime/KyvRuntime.h"
#include "uiruntime/Movie/KyvActionStream.h"
#include "uiruntime/Movie/KyvCIH.h"
#include "uiruntime/Movie/KyvLoader.h"
#include "uiruntime/Movie/KyvMovieFrames.h"
#include "uiruntime/String/StringPool.h"
#include "uiruntime/detail/KyvActionHandlers.h"

namespace
{
// Decides whether callFunction may run a function's body in this clip. A null pointer or a value
// that is no clip counts as alive, so a function without a clip still runs.
bool DeadClip(const KyvValue* clip)
{
    if (!clip || !clip->isCIH(true))
        return false;
    // This has to come before the cast below: an undefined clip or one of the None kind is dead
    // already and is never read as a KyvCIH.
    if (clip->GetKind() == KyvVFT_CIHNone || !clip->getIsDefined())
        return true;
    const KyvCIH* h = static_cast<const KyvCIH*>(clip);
    // A zombie's movie went with its content: its functions do not run.
    return h->IsUnloaded() || h->GetType() == KyvCIH::kLevelHolder || h->meState == KyvCIH::kZombie;
}

const char* ClassNameOf(const KyvValue* v)
{
    const char* s = v ? v->GetClassName() : nullptr;
    return s && *s ? s : nullptr;
}

// Each Record needs one matching Unrecord on the way out, in reverse order. Both do nothing when
// no call stack is kept.
void Record(const char* name, KyvValue* context)
{
    if (!gKyvOptCallStack)
        return;
    gKyvOptCallStack->Push(name, "<native>", context, ClassNameOf(context));
}

void Unrecord()
{
    if (gKyvOptCallStack)
        gKyvOptCallStack->Pop();
}

// Drops n arguments (no more than the stream owns) and pushes undefined.
void Consume(KyvIn& in, s32 n)
{
    const s32 depth = in.stack.Depth();
    if (n > depth)
        n = depth;
    if (n > 0)
        in.stack.Pop(n);
    in.stackPushNoInc(gpUndefinedValue);
}

// A count from data: no more than the values above the running stream's base.
s32 CutCount(KyvIn& in, s32 n, s32 below)
{
    // Here below is how many values still lie above the arguments. With a depth of 10, a frame
    // base of 4 and 3 values not yet popped, room is 3, so a count of 5 becomes 3. A negative
    // count or room gives 0, so a call cannot eat values of the stream that called it.
    const s32 room = in.stack.Depth() - below - in.mnStackFrameBase;
    if (n > room)
        n = room;
    return n < 0 ? 0 : n;
}
} // namespace

// Arguments lie on the stack with the first on top. A finished native call, a dead clip or a value
// that is no function replaces them with exactly one result. After a stop nothing is left above
// base, so callers must test Stopped() before they pop or use a result.
void KyvActionInterpreter::callFunction(KyvValue* pContext, KyvValue* pFuncDef, int nStackParams,
                                        KyvValue* pOverrideThis, KyvValue* pOverrideSuper, bool bTrackCall)
{
    if (nStackParams < 0)
        nStackParams = 0;
    if (nStackParams > stack.Depth())
        nStackParams = stack.Depth();
    const s32 base = stack.Depth() - nStackParams;
    if (!pContext)
        pContext = gpUndefinedValue;
    if (pFuncDef && pFuncDef->GetKind() == KyvVFT_NativeFunction && pFuncDef->getIsDefined())
    {
        // The pool is saved because native code can change it, and the calling stream still reads
        // its own items from it afterwards.
        const KyvConstantPool saved = constantPool;
        if (bTrackCall)
            Record("<native function>", pContext);
        KyvValue* result;
        {
            KyvNativeCallScope scope(nStackParams);
            result = pFuncDef->c_nativefunction()->pFunc(pContext, nStackParams);
        }
        if (bTrackCall)
            Unrecord();
        constantPool = saved;
        if (!Stopped())
        {
            if (!result)
                result = gpUndefinedValue;
            // The reference is taken before the pop, since the result may be one of the arguments
            // and the stack might hold its last reference.
            result->AddRef();
            // Popping down to base, rather than by nStackParams, also drops whatever the native
            // function left above its arguments.
            stack.Pop(stack.Depth() - base);
            stackPushNoInc(result);
        }
    }
    else if (pFuncDef && pFuncDef->isScriptFunction())
    {
        KyvScriptFunctionBase* fn = static_cast<KyvScriptFunctionBase*>(pFuncDef);
        if (DeadClip(fn->mpCIH))
        {
            // The call yields undefined, and the function gives up its dead clip for
            // gpUndefinedCIH so that it stops referring to it.
            Consume(*this, nStackParams);
            KyvAssignRef(fn->mpCIH, gpUndefinedCIH);
            return;
        }
        const KyvConstantPool savedPool = constantPool;
        KyvScriptFunctionBase* savedFunction = mpCurrentFunction;
        if (bTrackCall)
        {
            Record(fn->GetName(), pContext);
            // The record just pushed gets the name of the movie file the function came from, when
            // its root is a live clip handle with a file.
            if (gKyvOptCallStack && fn->mpParentAnim &&
                fn->mpParentAnim->GetKind() == KyvVFT_CharacterInstHandle)
            {
                KyvCIH* root = static_cast<KyvCIH*>(fn->mpParentAnim);
                if (KyvFile* file = root->GetFile())
                    gKyvOptCallStack->Top().file = file->GetName().c_str();
            }
        }
        if (scopePush(thisStack, pContext))
        {
            // The body may overwrite the variable that holds this very function, so a reference
            // keeps it until the cleanup is done.
            fn->AddRef();
            mpCurrentFunction = fn;
            constantPool = fn->GetConstantPool();
            KyvScriptFunctionState state;
            if (!fn->SetupBeforeExecution(&state, pContext, pOverrideThis, pOverrideSuper))
            {
                Abort(KyvAbort_Registers, nullptr);
            }
            else
            {
                const s32 n = fn->GetNumArguments();
                // With 3 declared and 2 passed, arguments 0 and 1 come from the stack and 2 is set
                // to undefined. With 1 declared and 3 passed, only the first is bound and the pop
                // below drops them all.
                const s32 k = n < nStackParams ? n : nStackParams;
                for (s32 i = 0; i < k; ++i)
                    fn->SetArgument(stackAt(i), i);
                for (s32 i = k; i < n && i < 256; ++i)
                    fn->SetArgument(gpUndefinedValue, i);
                // The arguments leave the stack before the body runs, so it starts at base. This
                // branch pushes no result of its own; that is left to runStream.
                stack.Pop(stack.Depth() - base);
                KyvValue* root = fn->mpParentAnim;
                runStream(fn->GetByteCodeBase(), fn->mpCIH, fn->GetByteCodeSize(), root);
            }
            // Runs after a failed setup as well as after the body, with the function still current
            // and its pool still in place.
            fn->CleanupAfterExecution(&state);
            mpCurrentFunction = savedFunction;
            constantPool = savedPool;
            fn->Release();
            thisStack.pop();
        }
        mpCurrentFunction = savedFunction;
        constantPool = savedPool;
        if (bTrackCall)
            Unrecord();
    }
    else
    {
        // Calling something that is no function is no error: the arguments go and the result is
        // undefined.
        Consume(*this, nStackParams);
    }
    if (Stopped() && stack.Depth() > base)
        stack.Pop(stack.Depth() - base);
}

// Definitions ------------------------------------------------------------------

namespace
{
void Define(KyvIn& in, KyvCtx& ctx, bool two)
{
    const u32 size =
        two ? KyvRecordSize(KyvOperand::RecordFunction2) : KyvRecordSize(KyvOperand::RecordFunction);
    const u8* rec = KyvAlignedRecord(ctx, size);
    // The record is followed by the body. Its size is read here so that the instruction pointer
    // can step over it: defining a function does not run it.
    const u32 codeSize = KyvRecordWord(rec + (two ? KyvStream::kFunc2CodeSize : KyvStream::kFuncCodeSize));
    ctx.pInstruction += codeSize;
    // The body runs with the pool in force where it was defined.
    u8* pool = const_cast<u8*>(rec) + (two ? KyvStream::kFunc2Pool : KyvStream::kFuncPool);
    // The pool is written into the record itself, as a big-endian count followed by the console
    // address of the items (0 for no items). Running the same definition again overwrites both
    // words.
    const u32 count = static_cast<u32>(in.constantPool.nItems);
    const u32 items = in.constantPool.pItems ? OSHostToConsole(in.constantPool.pItems) : 0;
    Bytes::StoreBE32(pool, count);
    Bytes::StoreBE32(pool + 4, items);
    KyvValue* clip = ctx.pCurrentContext;
    KyvScriptFunctionBase* fn =
        two ? static_cast<KyvScriptFunctionBase*>(new KyvScriptFunction2(in.mpCurrentFunction, rec, clip))
            : new KyvScriptFunction1(in.mpCurrentFunction, rec, clip);
    if (!fn)
    {
        in.Abort(KyvAbort_Memory, nullptr);
        return;
    }
    const char* name = KyvRecordString(rec + KyvStream::kFuncName);
    // A nameless function is an expression and goes on the stack as a value. A named one becomes a
    // variable and pushes nothing.
    if (!name[0])
    {
        in.stackPush(fn);
        return;
    }
    const JxStringC n(name);
    KyvHeld hold(fn);
    setVariable(ctx.pCurrentContext, ctx.pCurWith, &n, fn, 1, 1, 0);
}
} // namespace

KYV_HANDLER(DefineFunction)
{
    Define(in, ctx, false);
}

KYV_HANDLER(DefineFunction2)
{
    Define(in, ctx, true);
}

// CallFunction -----------------------------------------------------------------

void KyvDoCallFunction(KyvIn& in, KyvCtx& ctx)
{
    // From the top down the stack holds the function or its name, the argument count, then the
    // arguments.
    KyvValue* a = in.stackAt(0);
    s32 count = in.stackAt(1)->toInteger();
    KyvValue* fnValue = a;
    // For an array, its first element is what gets called.
    if (a->GetKind() == KyvVFT_Array && a->getIsDefined())
        fnValue = a->c_array()->GetAt(0);
    KyvValue* context = nullptr;
    const char* nameText = "<anonymous>";
    if (fnValue->isString())
    {
        const JxStringC& path = fnValue->c_string()->str;
        nameText = path.c_str();
        JxStringC name;
        const JxStringC* final = &path;
        // A plain name outside any with block belongs to the current clip. Otherwise getContext
        // splits the path into the object to search and the final name.
        if (ctx.pCurWith || !KyvIsSimpleName(path))
        {
            getContext(ctx.pCurrentContext, ctx.pCurWith, &path, &context, name);
            final = &name;
        }
        else
        {
            context = ctx.pCurrentContext;
        }
        // A path that leads nowhere gives undefined, so callFunction still clears the arguments
        // and leaves a result.
        fnValue = context ? getVariable(context, ctx.pCurWith, final, 1, 1, 0) : gpUndefinedValue;
    }
    KyvHeld hold(fnValue), holdName(a); // the name stays readable in the call record
    in.stack.Pop(in.stack.Depth() >= 2 ? 2 : in.stack.Depth());
    count = CutCount(in, count, 0);
    // callFunction adds a record of its own, so a call shows up twice: first under the name as
    // written, then under the function's own name.
    Record(nameText, nullptr);
    in.callFunction(context ? context : ctx.pCurrentContext, fnValue, count, nullptr, nullptr, true);
    Unrecord();
}

KYV_HANDLER(CallFunction)
{
    KyvDoCallFunction(in, ctx);
}

// CallMethod -------------------------------------------------------------------

namespace
{
KyvValue* NextProto(KyvValue* v)
{
    KyvNativeHash* t = v ? v->GetNativeHashVirtual() : nullptr;
    return t ? t->mp__proto__ : nullptr;
}

// A prototype is searched in its own table, but a clip or plain object in the table of its
// __proto__. A function stored directly on an instance therefore does not count, and other kinds
// of value give false.
bool HasMethodImplementation(KyvValue* v, const JxStringC& name)
{
    KyvValue* from = nullptr;
    if (v->GetKind() == KyvVFT_Prototype && v->getIsDefined())
        from = v;
    else if (v->isCIH(true) || (v->GetKind() == KyvVFT_Object && v->getIsDefined()))
        from = NextProto(v);
    KyvNativeHash* t = from ? from->GetNativeHashVirtual() : nullptr;
    return t && t->Lookup(&name);
}

KyvValue* FindSuperImplementor(KyvValue* v, const JxStringC& name)
{
    // The search begins one step above v and is bounded, so a prototype chain that loops back on
    // itself still ends.
    KyvValue* p = NextProto(v);
    for (u32 n = 0; p && n < KyvHostLimits::kMaxProtoChain; ++n, p = NextProto(p))
        if (HasMethodImplementation(p, name))
            return p;
    return nullptr;
}

bool InProtoChainOf(KyvValue* from, KyvValue* target)
{
    // The starting object itself is not compared, only what lies above it.
    KyvValue* p = NextProto(from);
    for (u32 n = 0; p && n < KyvHostLimits::kMaxProtoChain; ++n, p = NextProto(p))
        if (p == target)
            return true;
    return false;
}

// super(...) while a constructor of the object under construction runs (its
// prototype lies on the object's chain): the constructor its class extends,
// which Extends put in that prototype's super-constructor link; null when
// the class extends nothing. The prototype super names is its class's base
// prototype, whose own link names the base's base (or nothing), so taking the
// constructor from there would lose the base's initialisation.
bool ExtendedConstructor(KyvIn& in, KyvValue* object, KyvValue*& fn)
{
    KyvScriptFunctionBase* running = in.mpCurrentFunction;
    KyvNativeHash* table = running ? running->GetNativeHashVirtual() : nullptr;
    KyvValue* proto = table ? table->mpPrototype : nullptr;
    if (!proto || proto->GetKind() != KyvVFT_Prototype || !InProtoChainOf(object, proto))
        return false;
    fn = proto->c_prototype()->mp__constructor__;
    // A constructor linked to itself would call itself without end. With fn null the result is
    // still true, and callFunction then just drops the arguments.
    if (fn == running)
        fn = nullptr;
    return true;
}
} // namespace

// From the top down the stack holds the method name, the object, the argument count, then the
// arguments. Once thisStack is pushed, control must reach the end of the function, where the
// scopes and held references are given back.
void KyvDoCallMethod(KyvIn& in, KyvCtx& ctx)
{
    KyvValue* a = in.stackAt(0);
    KyvValue* b = in.stackAt(1);
    KyvValue* c = in.stackAt(2);
    s32 count = c->toInteger();
    JxStringC name;
    KyvValue* fn = nullptr;
    KyvValue* overrideThis = nullptr;
    // An undefined method name means that B itself is called: as a super constructor when it is a
    // prototype, else as a plain function.
    if (a == gpUndefinedValue || (!a->getIsDefined() && a->GetKind() == KyvVFT_None))
    {
        name = "super";
        if (b->GetKind() == KyvVFT_Prototype && b->getIsDefined())
        {
            fn = b->c_prototype()->mp__constructor__;
            // The base constructor must fill the object being built, not the prototype named by
            // super, so that object becomes its this.
            KyvValue* top = in.createdObjectsStack.at(0);
            if (top && top->GetKind() == KyvVFT_Object && top->getIsDefined())
            {
                overrideThis = top;
                ExtendedConstructor(in, top, fn);
            }
        }
        else
        {
            fn = b;
        }
    }
    if (!b->getIsDefined())
    {
        // Name, object and count are still on the stack, hence the 3. With a count of 2, five
        // values are popped and one undefined is pushed.
        const s32 n = CutCount(in, count, 3);
        in.stack.Pop(3 + n);
        in.stackPushNoInc(gpUndefinedValue);
        return;
    }
    // This pushes the caller's context, so at(1) further down is the this that was in force before
    // the call.
    if (!in.scopePush(in.thisStack, ctx.pCurrentContext ? ctx.pCurrentContext : gpUndefinedValue))
        return;
    if (!fn && name.IsEmpty())
    {
        JxStringC buf;
        name = KyvTextOf(a, buf);
        if (b->GetKind() == KyvVFT_Extension)
        {
            KyvNativeHash* t = b->GetNativeHashVirtual();
            fn = t ? t->Lookup(&name) : nullptr;
        }
        else
        {
            fn = getVariable(b, nullptr, &name, 1, 1, 0);
        }
    }
    // These references replace the ones the stack is about to drop. They are released at the end,
    // and slot 1 may by then hold a different this object.
    KyvValue* held[3] = {fn ? fn : gpUndefinedValue, b, c};
    for (KyvValue* v : held)
        v->AddRef();
    in.stack.Pop(3); // A, B and C; the arguments stay
    count = CutCount(in, count, 0);
    KyvValue* self = b;
    // Only reached when the object has no such member, so a class that defines its own call or
    // apply keeps it. B is then the function to run, with undefined as its this unless one is
    // passed.
    if ((!fn || !fn->getIsDefined()) && (name.EqualNoCase("apply") || name.EqualNoCase("call")))
    {
        fn = b;
        self = gpUndefinedValue;
        const bool cNumber =
            c->GetKind() == KyvVFT_Integer || (c->GetKind() == KyvVFT_Float && c->getIsDefined());
        if (cNumber)
        {
            // In f.call(obj, 1, 2) the count is 3: obj is taken off as this and 2 arguments
            // remain.
            if (count > 0)
            {
                KyvValue* first = in.stackAt(0);
                self = first->getIsDefined() ? first : gpUndefinedValue;
                self->AddRef();
                in.stackPop();
                --count;
                held[1]->Release();
                held[1] = self; // released in place of B
            }
        }
        else
        {
            // When C is no number, it is taken as the this object and the count is the next value
            // on the stack.
            self = c;
            s32 n = CutCount(in, in.stackAt(0)->toInteger(), 1);
            // With a count of 2 or more, a defined first argument replaces C as this. It lies
            // under the count, so both are popped and the count is pushed back. A count of 2 thus
            // leaves one argument.
            if (n > 1 && in.stackAt(1)->getIsDefined())
            {
                KyvValue* t = in.stackAt(1);
                t->AddRef();
                held[1]->Release();
                held[1] = t;
                self = t;
                KyvValue* top = in.stackAt(0);
                top->AddRef();
                in.stack.Pop(2);
                in.stackPushNoInc(top);
                --n;
            }
            in.stackPop();
            count = n;
        }
        if (name.EqualNoCase("apply") && in.stackAt(0)->GetKind() == KyvVFT_Array &&
            in.stackAt(0)->getIsDefined() && count > 0)
        {
            KyvValue* arr = in.stackAt(0);
            KyvHeld harr(arr);
            in.stackPop();
            const s32 len = arr->c_array()->GetLength();
            // Elements are pushed last to first, so element 0 ends on top as the first argument.
            // They take the array's place in the count: a count of 1 with 3 elements becomes 3,
            // with none it becomes 0.
            for (s32 i = len - 1; i >= 0 && !in.Stopped(); --i)
                in.stackPush(arr->c_array()->GetAt(i));
            count += len - 1;
        }
    }
    bool entered = false;
    if (!in.Stopped() && self->GetHasClass())
    {
        KyvValue* enter = self;
        // A call through super outside any with block enters the real this object instead of the
        // super reference.
        if (in.withStack.empty() && self == in.SuperOf(ctx))
        {
            enter = getVariable(ctx.pCurrentContext, ctx.pCurWith, &StringPool::GetString(SC_this), 1, 1, 0);
        }
        KyvValue* top = in.withStack.at(0);
        // If the innermost scope already inherits from self, it stays, so the more derived object
        // is still searched first. The entered flag makes the pop below match.
        if (!(top && InProtoChainOf(top, self)))
        {
            if (in.scopePush(in.withStack, enter))
            {
                entered = true;
                if (enter->GetKind() == KyvVFT_Object && enter->getIsDefined())
                    enter->c_object()->SetIsInMainInst(true);
            }
        }
    }
    KyvValue* overrideSuper = nullptr;
    // Tells an inherited method where its own super starts. For C extends B extends A with the
    // method in B, the search finds B's prototype and passes the one above it, A's. A method found
    // at the first level needs no override.
    if (!name.EqualNoCase("super") && !HasMethodImplementation(self, name))
        if (KyvValue* impl = FindSuperImplementor(self, name))
            overrideSuper = NextProto(impl);
    // If one reference is all that keeps self alive, the call gets a second. The decision is
    // stored because the count may have changed by the time it is released.
    const bool keep = self->getRefCount() == 1;
    if (keep)
        self->AddRef();
    if (!in.Stopped())
    {
        Record(name.c_str(), self);
        if (self->isCIH(true) || self->isMCInParentChain())
        {
            KyvValue* callThis = self;
            // The global clip prototype is no real target, so the call goes to the previous this.
            if (self == gpGlobalMovieclipPrototype)
                callThis = in.thisStack.at(1) ? in.thisStack.at(1) : gpUndefinedValue;
            KyvValue* savedClip = nullptr;
            KyvScriptFunctionBase* sfn =
                fn && fn->isScriptFunction() ? static_cast<KyvScriptFunctionBase*>(fn) : nullptr;
            // A clip method called through super runs in the current clip, so the function's own
            // clip is swapped for the call and put back afterwards.
            if (self == in.SuperOf(ctx) && sfn)
            {
                savedClip = sfn->mpCIH;
                sfn->mpCIH = ctx.pCurrentContext;
            }
            in.callFunction(callThis, fn, count, overrideThis, overrideSuper, true);
            if (savedClip)
                sfn->mpCIH = savedClip;
        }
        else
        {
            // For other objects self is passed as an explicit this, unless a super constructor
            // call already chose the object under construction.
            in.callFunction(self, fn, count, overrideThis ? overrideThis : self, overrideSuper, true);
        }
        Unrecord();
    }
    if (entered)
    {
        KyvValue* e = in.withStack.at(0);
        if (e && e->GetKind() == KyvVFT_Object && e->getIsDefined())
            e->c_object()->SetIsInMainInst(false);
        in.withStack.pop();
    }
    if (keep)
        self->Release();
    in.thisStack.pop();
    for (KyvValue* v : held)
        v->Release();
}

KYV_HANDLER(CallMethod)
{
    KyvDoCallMethod(in, ctx);
}

// The compact call forms -------------------------------------------------------

KYV_HANDLER(CallFuncAndPop)
{
    KyvDoCallFunction(in, ctx);
    // A stopped call has left no result, so popping here would take a value that belongs to
    // someone else.
    if (!in.Stopped())
        in.stackPop();
    KyvFlushIfEmpty(in);
}

KYV_HANDLER(CallFuncSetVar)
{
    // The result of the call, left on the stack, is the value that gets stored. After a stop there
    // is none and the store is skipped.
    KyvDoCallFunction(in, ctx);
    if (!in.Stopped())
        KyvDoSetVariable(in, ctx);
}

KYV_HANDLER(CallMethodPop)
{
    KyvDoCallMethod(in, ctx);
    if (!in.Stopped())
        in.stackPop();
    KyvFlushIfEmpty(in);
}

KYV_HANDLER(CallMethodSetVar)
{
    KyvDoCallMethod(in, ctx);
    if (!in.Stopped())
        KyvDoSetVariable(in, ctx);
}

KYV_HANDLER(DictCallFuncPop)
{
    // The pool item is pushed as the function's name, as if a separate push had come first. If the
    // push fails, the call is skipped. The three forms below work alike.
    if (in.stackPush(KyvPoolItem(in, KyvInline1(ctx))))
        Op_CallFuncAndPop(in, ctx);
}

KYV_HANDLER(DictCallFuncSetVar)
{
    if (in.stackPush(KyvPoolItem(in, KyvInline1(ctx))))
        Op_CallFuncSetVar(in, ctx);
}

KYV_HANDLER(DictCallMethodPop)
{
    if (in.stackPush(KyvPoolItem(in, KyvInline1(ctx))))
        Op_CallMethodPop(in, ctx);
}

KYV_HANDLER(DictCallMethodSetVar)
{
    if (in.stackPush(KyvPoolItem(in, KyvInline1(ctx))))
        Op_CallMethodSetVar(in, ctx);
}

// Exceptions -------------------------------------------------------------------

KYV_HANDLER(Throw)
{
    (void)ctx;
    KyvValue* a = in.stackAt(0);
    // The new value is referenced before the old one is released and before the pop, so throwing
    // the same value again cannot free it. mpThrownValue owns this reference.
    a->AddRef();
    if (KyvValue* was = in.mpThrownValue)
        was->Release();
    in.mpThrownValue = a;
    in.stackPop();
}

KYV_HANDLER(Try)
{
    const u8* rec = KyvAlignedRecord(ctx, KyvRecordSize(KyvOperand::RecordTry));
    const u32 trySize = KyvRecordWord(rec);
    const u32 catchSize = KyvRecordWord(rec + 4);
    const u32 finallySize = KyvRecordWord(rec + 8);
    const u8 flags = rec[KyvStream::kTryFlags];
    const u8 reg = rec[KyvStream::kTryFlags + 3];
    // Remembered so that whatever the bodies leave on the stack can be dropped at the end.
    const s32 depth = in.stack.Depth();
    const u8* body = ctx.pInstruction;
    // The three bodies follow the record back to back, and the outer stream resumes behind them.
    // With sizes 40, 20 and 10, catch starts at body + 40, finally at body + 60 and the stream
    // goes on at body + 70.
    ctx.pInstruction = body + trySize + catchSize + finallySize;
    in.runStream(body, ctx.pCurrentContext, static_cast<int>(trySize), ctx.pParentCharacter);
    // Only thrown values can be caught. After an abort neither catch nor finally runs. Without a
    // catch body the value stays pending for an enclosing try.
    if (in.mpThrownValue && (flags & 0x01) && in.AbortReason() == KyvAbort_None)
    {
        KyvValue* thrown = in.mpThrownValue;
        if (flags & KyvStream::kTryCatchInRegister)
        {
            KyvScriptFunctionBase::SetRegisterValue(reg, thrown);
        }
        else
        {
            const JxStringC name(KyvRecordString(rec + KyvStream::kTryCaughtName));
            // Inside a function the caught value becomes a local; in frame code it becomes a
            // variable of the current clip.
            if (KyvScriptFunctionBase* fn = in.mpCurrentFunction)
                fn->SetLocal(&name, thrown);
            else
                setVariable(ctx.pCurrentContext, nullptr, &name, thrown, 1, 1, 0);
        }
        // The value is bound first and cleared next, so the catch body starts with nothing pending
        // and a new throw from it can be told apart.
        in.mpThrownValue = nullptr;
        thrown->Release();
        in.runStream(body + trySize, ctx.pCurrentContext, static_cast<int>(catchSize), ctx.pParentCharacter);
    }
    if ((flags & 0x02) && in.AbortReason() == KyvAbort_None)
    {
        // A value still pending is set aside while finally runs. Afterwards it is pending again,
        // unless finally threw a value of its own, which replaces it.
        KyvValue* held = in.mpThrownValue;
        in.mpThrownValue = nullptr;
        in.runStream(body + trySize + catchSize, ctx.pCurrentContext, static_cast<int>(finallySize),
                     ctx.pParentCharacter);
        if (held)
        {
            if (!in.mpThrownValue)
                in.mpThrownValue = held;
            else
                held->Release();
        }
    }
    // quirk: a return inside the bodies ends only that body
    if (in.stack.Depth() > depth)
        in.stack.Pop(in.stack.Depth() - depth);
}
