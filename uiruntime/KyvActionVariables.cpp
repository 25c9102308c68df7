// Variables, members, properties, with-objects, targets and clip paths.
#include <cstring>

#include "platform/os/OSMemory.h"
#include "uiruntime/KyvRuntime.h"
#include "uiruntime/KyvScriptBudget.h"
#include "uiruntime/Movie/KyvCIH.h"
#include "uiruntime/String/StringPool.h"
#include "uiruntime/detail/KyvActionHandlers.h"

namespace
{
// Longest path segment in bytes that getContext collects. Its buffer has one byte more for the
// terminating zero, so a segment of exactly 255 bytes still fits.
constexpr u32 kMaxSegment = 255;

// The position is the property number that GetProperty and SetProperty take from the stack: 0 is
// _x, 21 is _ymouse. Both handlers test the number against a literal 22, so the table and those
// two tests have to change together.
const char* const kPropertyNames[22] = {
    "_x",          "_y",     "_xscale",      "_yscale",    "_currentframe", "_totalframes",  "_alpha",
    "_visible",    "_width", "_height",      "_rotation",  "_target",       "_framesloaded", "_name",
    "_droptarget", "_url",   "_highquality", "_focusrect", "_soundbuftime", "_quality",      "_xmouse",
    "_ymouse",
};

KyvValue* LevelRoot(long n)
{
    return gKyvInterpreterView.pfnAnimationAtLevel ? gKyvInterpreterView.pfnAnimationAtLevel(n) : nullptr;
}

KyvScriptFunctionBase* Running()
{
    return gKyvActionInterpreter.mpCurrentFunction;
}

bool IsSimple(const JxStringC& name)
{
    return KyvIsSimpleName(name);
}
} // namespace

// Tells whether a name can skip path splitting. A byte below '0' (0x30) fails, which covers '.',
// '/', '$' and the space, and ':' is tested by itself. "_x" passes, "a.b" stops at its dot, and an
// empty name passes since the loop never runs. Failing only sends the name through getContext,
// which may still find a single segment.
bool KyvIsSimpleName(const JxStringC& name)
{
    // The whole length is charged before the loop, even when the first byte already decides the
    // answer.
    KyvScriptBudget::ChargeWalk(name.GetLength());
    const char* s = name.c_str();
    for (u32 i = 0, n = name.GetLength(); i < n; ++i)
        // quirk: bytes 0x80 and above compare as signed and fail the test
        if (static_cast<signed char>(s[i]) < '0' || s[i] == ':')
            return false;
    return true;
}

namespace
{

// Turns a null lookup result into the shared undefined value, so callers that push the result have
// a value to push.
KyvValue* Found(KyvValue* v)
{
    return v ? v : gpUndefinedValue;
}

void NotFound(const JxStringC* name)
{
    if (gKyvFuncs.pfnUninitializedVarAccess)
        gKyvFuncs.pfnUninitializedVarAccess(name->c_str());
}

// Used by setVariable, which refuses to store variables on a shape clip.
bool IsShapeClip(const KyvValue* v)
{
    return v->GetKind() == KyvVFT_CharacterInstHandle &&
           static_cast<const KyvCIH*>(v)->GetType() == KyvCIH::kShape;
}
} // namespace

// Path splitting ---------------------------------------------------------------

bool getContext(KyvValue* pCurrentContext, KyvValue* pWith, const JxStringC* pVarName, KyvValue** ppContext,
                JxStringC& sName)
{
    *ppContext = nullptr;
    // Without a with-object a simple name belongs to the current context as it stands. With one,
    // even a simple name goes through the splitting below, because the with-object may have to
    // take the place of the context.
    if (!pWith && IsSimple(*pVarName))
    {
        *ppContext = pCurrentContext;
        sName = *pVarName;
        return false;
    }
    const char* s = pVarName->c_str();
    const u32 n = pVarName->GetLength();
    KyvScriptBudget::ChargeWalk(n);
    u32 i = 0;
    bool rooted = false;
    KyvValue* context = pCurrentContext;
    // A leading slash restarts at level 0 and is what the return value reports. LevelRoot gives
    // null when no hook is set; the lookups then find nothing, as they test their starting point.
    if (n > 0 && s[0] == '/')
    {
        rooted = true;
        context = LevelRoot(0);
        i = 1;
    }
    // The with-object takes part in the first child search only. Later segments are searched in
    // whatever the previous one found, so "a.b" inside a with can find a through it, but b has to
    // belong to a.
    bool first = true;
    char seg[kMaxSegment + 1] = {};
    u32 len = 0;
    // Closes the collected segment and looks it up under from. A null from returns before first is
    // cleared, so first means that no child has been searched for yet.
    auto lookup = [&](KyvValue* from) -> KyvValue*
    {
        if (!from)
            return nullptr;
        seg[len] = 0;
        const JxStringC name(seg, len);
        KyvValue* found = from->findChild(&name, first ? pWith : nullptr);
        first = false;
        return found;
    };
    for (; i < n; ++i)
    {
        const char c = s[i];
        // A pair of dots is part of a segment and not two separators, so ".." reaches findChild as
        // a name. In "..:x" the segment ".." is looked up at the colon, and "x" is left as the
        // variable name.
        if (c == '.' && i + 1 < n && s[i + 1] == '.')
        {
            if (len + 2 > kMaxSegment)
                return rooted; // a segment over 255 bytes: no context
            seg[len++] = '.';
            seg[len++] = '.';
            ++i;
            continue;
        }
        if (c == '.')
        {
            if (i + 1 >= n)
                return rooted; // a path ending in a dot: no context
            // Each segment before a dot has to resolve. "a.b.c" looks up a, then b inside a, and
            // leaves c as the name. When one is missing, the return leaves a null context and does
            // not touch sName.
            KyvValue* next = lookup(context);
            if (!next)
                return rooted;
            context = next;
            len = 0;
            continue;
        }
        if (c == ':')
        {
            // A colon ends the path: when its segment resolves, all the text behind it is the
            // name, later dots included. "a.b:c.d" gives the context b and the name "c.d". An
            // empty segment, as in "/:x", keeps the context reached so far.
            KyvValue* next = len ? lookup(context) : context;
            if (next)
            {
                *ppContext = next;
                sName = JxStringC(s + i + 1, n - i - 1);
                return rooted;
            }
            // Scanning goes on with the context unchanged, so "a:b" with no a ends as the name "b"
            // in the starting context.
            len = 0; // not found: the segment is dropped
            continue;
        }
        if (len >= kMaxSegment)
            return rooted;
        seg[len++] = c;
    }
    // What remains after the last separator is the name. If no child was searched for on the way,
    // the with-object is offered as the context, so a plain x inside a with is tried there first.
    sName = JxStringC(seg, len);
    *ppContext = first && pWith ? pWith : context;
    return rooted;
}

// getVariable ------------------------------------------------------------------

KyvValue* getVariable(KyvValue* pCurrentContext, KyvValue* pWith, const JxStringC* pVarName, int bGlobal,
                      int bLookInFunctionScope, int bIsMember)
{
    // The test comes before any splitting or scope search, so a read through such a context is
    // undefined even if a local of that name exists.
    if (pCurrentContext && pCurrentContext->GetKind() == KyvVFT_CIHNone)
        return gpUndefinedValue;
    if (pVarName->GetLength() > 0 && pVarName->c_str()[0] == '$')
    {
        // quirk: "$" names read as their own text
        KyvValue* s = KyvString::Create(*pVarName);
        return Found(s);
    }
    KyvValue* context = pCurrentContext;
    JxStringC nameBuf;
    const JxStringC* name = pVarName;
    bool rooted = false;
    // Member reads keep the name whole: a key "a.b" on an object is one member and is not taken as
    // a path.
    if (!bIsMember && (pWith || !IsSimple(*pVarName)))
    {
        rooted = getContext(pCurrentContext, pWith, pVarName, &context, nameBuf);
        name = &nameBuf;
    }
    // An empty name stands for the context itself: "/" alone yields the root of level 0. A path
    // that failed to resolve also arrives here, with an empty name and a null context, and reads
    // as undefined.
    if (name->IsEmpty())
        return Found(context);
    // A rooted path asks its own context before the scope chain, so "/x" is not hidden by a local
    // x of the running function.
    if (rooted && context)
        if (KyvValue* v = context->findChild(name, nullptr))
            return v;
    KyvScriptFunctionBase* fn = Running();
    // Locals and enclosing scopes come before the context. KyvDoGetMember passes 0 for this flag,
    // otherwise a local x would answer a read of obj.x.
    if (bLookInFunctionScope && fn)
        if (KyvValue* v = KyvScriptFunctionBase::GetInScopeChain(fn, name))
            return v;
    // With no usable context, a with-object earns one more try without it. The second call passes
    // a null pWith, so the recursion cannot go deeper than one step.
    if (!context || !context->getIsDefined())
    {
        if (pWith)
            return getVariable(pCurrentContext, nullptr, name, bGlobal, 1, 0);
        return gpUndefinedValue;
    }
    // The object's own member lookup is asked before the child search, so whatever it answers
    // hides a child of the same name.
    if (KyvValue* v = context->objectMemberLookup(context, name))
        return v;
    KyvValue* v = bGlobal && bIsMember ? context->findChild(name, context) : context->findChild(name, pWith);
    if (v)
        return v;
    // The with-object did not have the name. The search starts again on the current context, this
    // time with the function scope switched on whatever the caller passed.
    if (pWith)
        return getVariable(pCurrentContext, nullptr, name, bGlobal, 1, 0);
    // Last resort for a plain variable whose context is not a clip: the variables of the animation
    // that the running function belongs to. setVariable falls back to the same table, so a value
    // stored there can be read back.
    if (!context->isCIH(true) && fn && !bIsMember && fn->mpParentAnim)
        if (KyvNativeHash* t = fn->mpParentAnim->GetNativeHashVirtual())
            if (KyvValue* found = t->Lookup(name))
                return found;
    NotFound(name);
    return gpUndefinedValue;
}

// setVariable ------------------------------------------------------------------

bool setVariable(KyvValue* pCurrentContext, KyvValue* pWith, const JxStringC* pVarName, KyvValue* pValue,
                 int bGlobal, int bLookInFunctionScope, int bIsMember)
{
    KyvValue* target = pCurrentContext;
    JxStringC nameBuf;
    const JxStringC* name = pVarName;
    // The name is split as in getVariable, but the rooted result is dropped: for a write a leading
    // slash only changes the target.
    if (!bIsMember && (pWith || !IsSimple(*pVarName)))
    {
        getContext(pCurrentContext, pWith, pVarName, &target, nameBuf);
        name = &nameBuf;
    }
    // A path that did not resolve leaves a null target. This is the one place that returns false;
    // the later paths return true even where no table was there to take the value.
    if (!target || IsShapeClip(target))
        return false;
    // The object gets the first chance to take the assignment itself. If it accepts, neither the
    // scope chain nor a variable table is touched. Deletes come this way too, with a null value.
    if (target->getIsDefined() && target->objectMemberSet(target, name, pValue))
        return true;
    KyvScriptFunctionBase* fn = Running();
    KyvNativeHash* table = target->getIsDefined() ? target->GetNativeHashVirtual() : nullptr;
    // A null value means remove. UpdateObjectMethods runs after the table has changed and is told
    // that the member is gone both for a removal and for an undefined value.
    auto store = [&](KyvNativeHash* t, KyvValue* owner)
    {
        if (pValue)
            t->Set(name, pValue);
        else
            t->Unset(name);
        t->UpdateObjectMethods(owner, name, !pValue || !pValue->getIsDefined());
    };
    // bGlobal 0 means a definition, not an assignment: it goes to the running function's locals
    // without looking for an existing variable further out. Outside a function the target's table
    // takes it.
    if (!bGlobal)
    {
        if (fn)
            fn->SetLocal(name, pValue);
        else if (table)
            store(table, target);
        return true;
    }
    // An assignment changes the variable where the scope chain already has it. Only a name found
    // nowhere in the chain goes on to the target.
    if (bLookInFunctionScope && fn && KyvScriptFunctionBase::SetWhereExistsInScopeChain(fn, name, pValue))
        return true;
    if (table)
    {
        // A delete inside a with whose object lacks the name is passed on to the current context.
        // With o holding no x, deleting x inside with(o) removes the x of the surrounding clip.
        if (!pValue && pWith && pWith == target && !table->Lookup(name) && pCurrentContext &&
            pCurrentContext->GetNativeHashVirtual())
            store(pCurrentContext->GetNativeHashVirtual(), pCurrentContext);
        else
            store(table, target);
        // pValue is tested before it is used because deletes come through here with null. For a
        // script function stored on this prototype, the function's own prototype object loses its
        // __proto__ entry.
        if (target == gpGlobalObjectPrototype && pValue && pValue->isScriptFunction())
            if (KyvValue* proto = pValue->GetNativeHashVirtual()->mpPrototype)
                if (KyvNativeHash* pt = proto->GetNativeHashVirtual())
                    pt->Unset__Proto__();
        return true;
    }
    if (!target->isCIH(true) && fn && !bIsMember && fn->mpParentAnim)
        if (KyvNativeHash* t = fn->mpParentAnim->GetNativeHashVirtual())
            store(t, fn->mpParentAnim);
    return true;
}

// Resolves a path to something that can hold members: a clip or a value with a variable table.
// Another kind of value, such as a number, gives null. An empty path returns the current context
// unchecked, so the result may be null there as well.
KyvValue* getObject(KyvValue* pCurrentContext, KyvValue* pWith, const JxStringC* pPathName)
{
    if (pPathName->IsEmpty())
        return pCurrentContext;
    KyvValue* context = nullptr;
    JxStringC name;
    getContext(pCurrentContext, pWith, pPathName, &context, name);
    if (!context)
        return nullptr;
    // A path may end at a context without naming a child, as "/" does; the context is then the
    // answer.
    if (name.IsEmpty())
        return context->GetNativeHashVirtual() || context->isCIH(true) ? context : nullptr;
    KyvValue* v = context->findChild(&name, pWith);
    return v && (v->GetNativeHashVirtual() || v->isCIH(true)) ? v : nullptr;
}

// Writes *ppInst only for an object or a string and leaves it alone for other values, so callers
// set it to null beforehand. A string is taken as a path and may itself resolve to null.
void valueToObject(KyvValue* pCurrentContext, KyvValue* pWith, KyvValue* pVal, KyvValue** ppInst)
{
    if (pVal->isCIH(true) || pVal->GetNativeHashVirtual())
    {
        *ppInst = pVal;
        return;
    }
    if (pVal->isString())
        *ppInst = getObject(pCurrentContext, pWith, &pVal->c_string()->str);
}

bool getName(KyvCIH* clip, JxStringC& out)
{
    return KyvClipPath(clip, out, false);
}

bool getName2(KyvCIH* clip, JxStringC& out)
{
    return KyvClipPath(clip, out, true);
}

// Opcodes ----------------------------------------------------------------------

namespace
{
// A variable's value for a name value: pushes it in place of the top n.
void ReplaceByVariable(KyvIn& in, KyvCtx& ctx, s32 n, KyvValue* nameValue)
{
    // An undefined name gives undefined at once; otherwise its text form would be searched for as
    // a variable name.
    if (!nameValue->getIsDefined())
    {
        KyvReplaceTop(in, n, gpUndefinedValue);
        return;
    }
    JxStringC buf;
    const JxStringC name = KyvTextOf(nameValue, buf);
    KyvReplaceTop(in, n, getVariable(ctx.pCurrentContext, ctx.pCurWith, &name, 1, 1, 0));
}

KyvValue* CurWith(KyvCtx& ctx)
{
    return ctx.pCurWith;
}

// ctx owns one reference on its with-object. removeAt is the instruction at which a With block
// ends; the target opcodes pass null, since theirs is not bound to a block.
void SetWith(KyvCtx& ctx, KyvValue* v, const u8* removeAt)
{
    // A with or target replaces the one in force; none leaves no with-object.
    if (v)
        v->AddRef();
    // The new reference is taken before the old one is given up, so setting the same object again
    // cannot free it in between.
    KyvValue* was = ctx.pCurWith;
    ctx.pCurWith = v;
    ctx.pRemoveWithAt = v ? removeAt : nullptr;
    if (was)
        was->Release();
}
} // namespace

KYV_HANDLER(GetVariable)
{
    KyvValue* a = in.stackAt(0);
    if (!a->getIsDefined())
        return;
    // Keeps the name value alive until the exchange is done, whatever becomes of its stack slot.
    KyvHeld hold(a);
    ReplaceByVariable(in, ctx, 1, a);
}

// Expects the value on top and the name below it. The compact opcodes push the value themselves
// and then call this, so the order must stay the same for them all.
void KyvDoSetVariable(KyvIn& in, KyvCtx& ctx)
{
    KyvValue* a = in.stackAt(0);
    KyvValue* b = in.stackAt(1);
    JxStringC buf;
    const JxStringC name = KyvTextOf(b, buf);
    setVariable(ctx.pCurrentContext, CurWith(ctx), &name, a, 1, 1, 0);
    // Pops two entries, or what there is: a stack holding a single entry loses just that one.
    in.stack.Pop(in.stack.Depth() >= 2 ? 2 : in.stack.Depth());
    KyvFlushIfEmpty(in);
}

KYV_HANDLER(SetVariable)
{
    KyvDoSetVariable(in, ctx);
}

KYV_HANDLER(DefineLocal)
{
    KyvValue* a = in.stackAt(0);
    KyvValue* b = in.stackAt(1);
    JxStringC buf;
    const JxStringC name = KyvTextOf(b, buf);
    // Inside a function the name is used whole, without path splitting, and becomes a local.
    // Outside, setVariable gets bGlobal 0 and writes to the table of the target that the path
    // names.
    if (KyvScriptFunctionBase* fn = Running())
        fn->SetLocal(&name, a);
    else
        setVariable(ctx.pCurrentContext, ctx.pCurWith, &name, a, 0, 1, 0);
    in.stack.Pop(in.stack.Depth() >= 2 ? 2 : in.stack.Depth());
}

// Declares a variable without a value. One that already exists keeps its value, which is why
// existence is tested before undefined is stored.
KYV_HANDLER(DefineLocal2)
{
    JxStringC buf;
    const JxStringC name = KyvTextOf(in.stackAt(0), buf);
    if (KyvScriptFunctionBase* fn = Running())
    {
        if (!KyvScriptFunctionBase::ExistsInLocalScope(fn, &name))
            fn->SetLocal(&name, gpUndefinedValue);
    }
    else if (!getVariable(ctx.pCurrentContext, ctx.pCurWith, &name, 0, 1, 0)->getIsDefined())
    {
        setVariable(ctx.pCurrentContext, ctx.pCurWith, &name, gpUndefinedValue, 0, 1, 0);
    }
    in.stackPop();
}

KYV_HANDLER(Delete)
{
    KyvValue* a = in.stackAt(0);
    KyvValue* b = in.stackAt(1);
    // The name is on top and its object below. The null value passed on is what makes setVariable
    // remove the entry; a value with no table of its own is skipped.
    if (b->GetNativeHashVirtual())
    {
        JxStringC buf;
        const JxStringC name = KyvTextOf(a, buf);
        setVariable(b, ctx.pCurWith, &name, nullptr, 1, 1, 0);
    }
    // quirk: Delete answers 1 whatever happened
    KyvReplaceTop(in, 2, KyvInteger::Create(1));
}

KYV_HANDLER(Delete2)
{
    JxStringC buf;
    const JxStringC name = KyvTextOf(in.stackAt(0), buf);
    setVariable(ctx.pCurrentContext, ctx.pCurWith, &name, nullptr, 1, 1, 0);
    KyvReplaceTop(in, 1, KyvInteger::Create(1));
}

// Expects the member name on top and the object below, and replaces both with the value. The
// compact forms call it after pushing only the name.
void KyvDoGetMember(KyvIn& in, KyvCtx&)
{
    KyvValue* a = in.stackAt(0);
    KyvValue* b = in.stackAt(1);
    if (!a->getIsDefined() || !b->getIsDefined())
    {
        KyvReplaceTop(in, 2, gpUndefinedValue);
        return;
    }
    KyvHeld ha(a), hb(b);
    const bool number = a->GetKind() == KyvVFT_Integer || (a->GetKind() == KyvVFT_Float && a->getIsDefined());
    // A numeric index goes straight to the array slot. A string such as "3" is not a number here
    // and takes the route by name further down.
    if (b->GetKind() == KyvVFT_Array && number)
    {
        KyvReplaceTop(in, 2, b->c_array()->GetAt(a->toInteger()));
        return;
    }
    JxStringC buf;
    const JxStringC name = KyvTextOf(a, buf);
    if (b->GetKind() == KyvVFT_Extern)
    {
        KyvValue* v = gKyvFuncs.pfnGetExternVariable ? gKyvFuncs.pfnGetExternVariable(name.c_str()) : nullptr;
        KyvReplaceTop(in, 2, Found(v));
        return;
    }
    // No with-object and no function scope are passed, so nothing outside the object's own lookup
    // can answer.
    KyvReplaceTop(in, 2, getVariable(b, nullptr, &name, 1, 0, 1));
}

KYV_HANDLER(GetMember)
{
    KyvDoGetMember(in, ctx);
}

// Expects the value on top, then the member name, then the object. An object that is neither a
// clip, an extern nor a holder of a table takes no assignment, but its three entries are popped
// all the same.
void KyvDoSetMember(KyvIn& in, KyvCtx& ctx)
{
    KyvValue* a = in.stackAt(0);
    KyvValue* b = in.stackAt(1);
    KyvValue* c = in.stackAt(2);
    const bool number = b->GetKind() == KyvVFT_Integer || (b->GetKind() == KyvVFT_Float && b->getIsDefined());
    if (c->GetKind() == KyvVFT_Array && c->getIsDefined() && number)
    {
        c->c_array()->SetAt(b->toInteger(), a);
    }
    else
    {
        JxStringC buf;
        const JxStringC name = KyvTextOf(b, buf);
        if (!c->GetNativeHashVirtual() && c->GetKind() == KyvVFT_Extern)
        {
            JxStringC tb;
            if (gKyvFuncs.pfnSetExternVariable)
                gKyvFuncs.pfnSetExternVariable(name.c_str(), KyvTextOf(a, tb).c_str());
        }
        else if (c->GetNativeHashVirtual() || c->isCIH(true))
        {
            setVariable(c, ctx.pCurWith, &name, a, 1, 0, 1);
            if (name == "__proto__" && c->getIsDefined() && (c->GetKind() == KyvVFT_Object || c->isCIH(true)))
                c->SetHasClass(1);
        }
    }
    in.stack.Pop(in.stack.Depth() >= 3 ? 3 : in.stack.Depth());
    KyvFlushIfEmpty(in);
}

KYV_HANDLER(SetMember)
{
    KyvDoSetMember(in, ctx);
}

KYV_HANDLER(GetProperty)
{
    KyvValue* inst = nullptr;
    valueToObject(ctx.pCurrentContext, ctx.pCurWith, in.stackAt(1), &inst);
    const s32 index = in.stackAt(0)->toInteger();
    // 21 is the last number accepted; -1 and 22 would read outside the name table.
    if (!inst || index < 0 || index >= 22)
    {
        KyvReplaceTop(in, 2, gpUndefinedValue);
        return;
    }
    KyvHeld hold(inst);
    const JxStringC name(kPropertyNames[index]);
    KyvReplaceTop(in, 2, getVariable(inst, ctx.pCurWith, &name, 1, 1, 0));
}

KYV_HANDLER(SetProperty)
{
    KyvValue* inst = nullptr;
    valueToObject(ctx.pCurrentContext, ctx.pCurWith, in.stackAt(2), &inst);
    const s32 index = in.stackAt(1)->toInteger();
    // A missing target or a number out of range writes nothing, yet the three operands still leave
    // the stack.
    if (inst && index >= 0 && index < 22)
    {
        const JxStringC name(kPropertyNames[index]);
        setVariable(inst, ctx.pCurWith, &name, in.stackAt(0), 1, 1, 0);
    }
    in.stack.Pop(in.stack.Depth() >= 3 ? 3 : in.stack.Depth());
}

KYV_HANDLER(With)
{
    const u8* rec = KyvAlignedRecord(ctx, 4);
    // The record's word is the address of the first instruction after the block, in console terms,
    // and is converted so that it can serve as an instruction pointer.
    const u32 end = KyvRecordWord(rec);
    const u8* pEnd = static_cast<const u8*>(OSConsoleToHost(end));
    KyvValue* a = in.stackAt(0);
    // An undefined operand skips the body by jumping to its end. The with-object in force is
    // dropped too.
    if (!a->getIsDefined())
    {
        SetWith(ctx, nullptr, nullptr);
        ctx.pInstruction = pEnd;
        in.stackPop();
        return;
    }
    KyvValue* obj = nullptr;
    // The operand is resolved without the with-object in force, so in a nested With a string path
    // starts from the current context.
    valueToObject(ctx.pCurrentContext, nullptr, a, &obj);
    SetWith(ctx, obj, pEnd);
    in.stackPop();
}

namespace
{
// Climbs one parent for each ".." and steps over a slash behind it: "../../" climbs twice. A clip
// without a parent stays where it is. Reading s[i + 2] stays within the string, since the byte
// before it is a dot and so not the terminator.
KyvValue* Climb(KyvValue* from, const char* s)
{
    KyvValue* v = from;
    for (u32 i = 0; s[i] == '.' && s[i + 1] == '.'; i += 2)
    {
        if (v && v->GetKind() == KyvVFT_CharacterInstHandle)
            if (KyvCIH* p = static_cast<KyvCIH*>(v)->GetParent())
                v = p;
        if (s[i + 2] == '/')
            ++i;
    }
    return v;
}
} // namespace

KYV_HANDLER(SetTarget)
{
    const u8* rec = KyvAlignedRecord(ctx, 4);
    const char* path = KyvRecordString(rec);
    (void)in;
    if (!path[0])
    {
        SetWith(ctx, nullptr, nullptr);
        return;
    }
    KyvValue* target = nullptr;
    if (path[0] == '.' || path[0] == '/')
    {
        target = Climb(ctx.pCurrentContext, path);
    }
    else
    {
        JxStringC p(path);
        u32 n = p.GetLength();
        // Trailing slashes would become part of the child name, so "clip/" is cut to "clip" before
        // the lookup.
        while (n > 0 && path[n - 1] == '/')
            --n;
        const JxStringC trimmed(path, n);
        target = getObject(ctx.pCurrentContext, nullptr, &trimmed);
    }
    SetWith(ctx, target, nullptr);
}

KYV_HANDLER(SetTarget2)
{
    JxStringC buf;
    const JxStringC path = KyvTextOf(in.stackAt(0), buf);
    KyvValue* target = nullptr;
    // Unlike SetTarget, this resolves the path with the with-object in force. An empty path leaves
    // target null and so clears it.
    if (!path.IsEmpty())
        target = getObject(ctx.pCurrentContext, ctx.pCurWith, &path);
    SetWith(ctx, target, nullptr);
    in.stackPop();
}

KYV_HANDLER(TargetPath)
{
    KyvValue* inst = nullptr;
    valueToObject(ctx.pCurrentContext, ctx.pCurWith, in.stackAt(0), &inst);
    // The answer has three forms: undefined for something that is no object, an empty string for
    // an object that is not a live clip, and the clip's path otherwise.
    if (!inst)
    {
        KyvReplaceTop(in, 1, gpUndefinedValue);
        return;
    }
    JxStringC path;
    path.Validate();
    if (inst->GetKind() == KyvVFT_CharacterInstHandle && inst->getIsDefined())
        getName(static_cast<KyvCIH*>(inst), path);
    KyvReplaceTop(in, 1, KyvString::Create(path));
}

// The compact forms ------------------------------------------------------------

KYV_HANDLER(PushThisVariable)
{
    in.stackPush(getVariable(ctx.pCurrentContext, ctx.pCurWith, &StringPool::GetString(SC_this), 1, 1, 0));
}

KYV_HANDLER(PushZeroSetVar)
{
    // When the push fails the store must not run, as it would take older stack entries for its
    // value and name.
    if (in.PushNew(KyvInteger::Create(0)))
        KyvDoSetVariable(in, ctx);
}

KYV_HANDLER(PushStringGetVar)
{
    const u8* rec = KyvAlignedRecord(ctx, 4);
    gstrTempString = KyvRecordString(rec);
    // The lookup works with its own string, so a reuse of gstrTempString while it runs does not
    // change the name.
    const JxStringC name = gstrTempString;
    in.stackPush(getVariable(ctx.pCurrentContext, ctx.pCurWith, &name, 1, 1, 0));
}

KYV_HANDLER(PushStringGetMember)
{
    const u8* rec = KyvAlignedRecord(ctx, 4);
    // The record holds the member name; the object must already be on top of the stack before the
    // push.
    if (in.PushNew(KyvString::Create(KyvRecordString(rec))))
        KyvDoGetMember(in, ctx);
}

KYV_HANDLER(PushStringSetVar)
{
    const u8* rec = KyvAlignedRecord(ctx, 4);
    // Here the record's string is the value, and the variable name is what already lies on the
    // stack.
    if (in.PushNew(KyvString::Create(KyvRecordString(rec))))
        KyvDoSetVariable(in, ctx);
}

KYV_HANDLER(PushStringSetMember)
{
    const u8* rec = KyvAlignedRecord(ctx, 4);
    // The string is the value again; the member name and the object lie below it in the order
    // KyvDoSetMember reads them.
    if (in.PushNew(KyvString::Create(KyvRecordString(rec))))
        KyvDoSetMember(in, ctx);
}

KYV_HANDLER(StringDictByteGetVar)
{
    KyvValue* item = KyvPoolItem(in, KyvInline1(ctx));
    // A pool item that is not a string cannot be a name. Undefined is pushed so that the opcode
    // still adds its one result.
    if (!item->isString())
    {
        in.stackPush(gpUndefinedValue);
        return;
    }
    in.stackPush(getVariable(ctx.pCurrentContext, ctx.pCurWith, &item->c_string()->str, 1, 1, 0));
}

KYV_HANDLER(StringDictByteGetMember)
{
    if (in.stackPush(KyvPoolItem(in, KyvInline1(ctx))))
        KyvDoGetMember(in, ctx);
}
