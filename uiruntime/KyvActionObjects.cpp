// Object creation and classes: new, object and array literals, inheritance,
// interfaces, type tests and for-in enumeration.
//
// Counts read from the stream (arguments, pairs, elements, interfaces) are
// held to the values above the running frame's base; a literal whose count
// passes them pops what is there and pushes undefined. Prototype walks stop
// after KyvHostLimits::kMaxProtoChain links.
#include "uiruntime/KyvObjectCreation.h"

#include "uiruntime/KyvArrayMethods.h"
#include "uiruntime/KyvInitParms.h"
#include "uiruntime/KyvObject/KyvBuiltInObjects.h"
#include "uiruntime/Movie/KyvCIH.h"
#include "uiruntime/detail/KyvActionHandlers.h"

namespace
{

// The values the running frame owns.
s32 Room(KyvIn& in)
{
    // With depth 7 and base 5 the frame owns 2 values. A depth below the base counts as none.
    const s32 room = in.stack.Depth() - in.mnStackFrameBase;
    return room < 0 ? 0 : room;
}

// Cuts a count from the stream down to the values really present, leaving out the topmost ones
// already spoken for. With 6 values in the frame and below 2, a count of 10 becomes 4; a negative
// count becomes 0.
s32 HeldTo(KyvIn& in, s32 n, s32 below)
{
    const s32 room = Room(in) - below;
    if (n > room)
        n = room;
    return n < 0 ? 0 : n;
}

// The record keeps the bare pointer to scope, so the string must outlive the matching PopRecord.
void PushRecord(const char* scope, KyvValue* context)
{
    if (gKyvOptCallStack)
        gKyvOptCallStack->Push("<constructor>", "<native>", context, scope);
}

void PopRecord()
{
    if (gKyvOptCallStack)
        gKyvOptCallStack->Pop();
}

bool WholeNumber(const KyvValue* v, s32& n)
{
    if (v->GetKind() == KyvVFT_Integer)
    {
        n = v->toInteger();
        return true;
    }
    if (v->GetKind() == KyvVFT_Float && v->getIsDefined())
    {
        const float f = v->toFloat();
        // The round trip through s64 drops the fraction: 4.0 compares equal and gives 4, while 3.5
        // becomes 3 and is refused. The upper bound shuts out 2147483648, one more than an s32
        // holds.
        if (f == static_cast<float>(static_cast<s64>(f)) && f < 2147483648.0f)
        {
            n = static_cast<s32>(f);
            return true;
        }
    }
    return false;
}

// The array of new Array(args): the topmost argument is element 0.
KyvArray* NewArray(KyvIn& in, s32 nParams)
{
    KyvArray* a = KyvArray::Create();
    if (!a)
        return nullptr;
    s32 length = 0;
    // A single whole argument that is not negative is a length: new Array(5) sets index 4, the
    // last of five. The arguments stay on the stack for the caller to pop.
    if (nParams == 1 && WholeNumber(in.stackAt(0), length) && length >= 0)
    {
        // quirk: new Array(3.5) and new Array(-1) take the value as element 0
        if (length > 0)
            a->SetAt(length - 1, gpUndefinedValue);
        return a;
    }
    for (s32 i = 0; i < nParams; ++i)
        a->Push(in.stackAt(i));
    return a;
}

// The prototype of a constructor, made (linked back to it) when missing.
KyvObject* AsObjectWithInterfaces(KyvValue* v)
{
    // Answers the object view of script functions, native functions and defined objects. Other
    // kinds give null, and _createObject then hands on no interfaces.
    if (v->isScriptFunction() || (v->GetKind() == KyvVFT_Object && v->getIsDefined()) ||
        v->GetKind() == KyvVFT_NativeFunction)
        return v->c_object();
    return nullptr;
}

// True when the __proto__ chain from table meets p.
bool ChainHolds(const KyvNativeHash* table, const KyvValue* p)
{
    // The bound ends the walk even when the links form a circle. Only links are compared with p,
    // not the starting table itself.
    for (u32 n = 0; table && n < KyvHostLimits::kMaxProtoChain; ++n)
    {
        const KyvValue* link = table->mp__proto__;
        if (!link)
            return false;
        if (link == p)
            return true;
        table = KyvTableOf(link);
    }
    return false;
}

// Replaces the top values the frame owns (at most n) by v.
void ReplaceOwned(KyvIn& in, s32 n, KyvValue* v)
{
    KyvReplaceTop(in, HeldTo(in, n, 0), v);
}

KyvValue* ExtensionNew(KyvIn& in, KyvValue* ext, const JxStringC& name, s32 nParams)
{
    const JxStringC newName("__New__");
    KyvValue* fn = ext->objectMemberLookup(ext, &newName);
    if (!fn)
        fn = KyvTableOf(ext)->Lookup(&newName);
    // Nothing has been popped yet, so the caller still has the arguments to deal with.
    if (!fn)
        return nullptr;
    PushRecord(name.c_str(), ext);
    // The depth expected once the arguments are gone; anything above it is the result. With depth
    // 9 and 2 arguments this is 7, and a result makes it 8.
    const s32 depth = in.stack.Depth() - nParams;
    in.callFunction(ext, fn, nParams, nullptr, nullptr, true);
    KyvValue* result = nullptr;
    if (!in.Stopped() && in.stack.Depth() > depth)
    {
        result = in.stackAt(0);
        // Taken before the Pop so the value survives it; the reference passes to the caller.
        result->AddRef();
        in.stack.Pop(1);
        result->SetClassName(name.c_str());
    }
    PopRecord();
    return result;
}

} // namespace

KyvValue* KyvConstructorPrototype(KyvValue* ctor)
{
    KyvNativeHash* table = KyvTableOf(ctor);
    if (!table)
        return nullptr;
    // The prototype is made on first request and then kept in the table, so later calls answer the
    // same one. Null means that the value has no table or that no memory was found. Callers here
    // use the pointer without releasing it.
    if (!table->mpPrototype)
    {
        KyvPrototype* proto = KyvPrototype::Create();
        if (!proto)
            return nullptr;
        proto->SetSuperConstructor(ctor);
        table->SetPrototype(proto);
    }
    return table->mpPrototype;
}

// Finds the constructor by name, builds the object, links it to the prototype and then runs the
// constructor on it. A non-null answer carries one reference that the caller must release, as
// PushCreated does. Null stands for a name that cannot construct, for missing memory or for a
// stopped run.
KyvValue* _createObject(KyvValue* pCurrentContext, KyvValue* pWith, const JxStringC* szObject, int nParams,
                        bool bRunConstructor)
{
    KyvIn& in = gKyvActionInterpreter;
    const s32 count = HeldTo(in, nParams, 0);
    KyvValue* ctor = getVariable(pCurrentContext, pWith, szObject, 1, 1, 0);
    if (ctor && ctor->GetKind() == KyvVFT_Extension && ctor->getIsDefined())
    {
        // The call may run script that rebinds the name, so the constructor is held for its
        // duration.
        KyvHeld hold(ctor);
        if (KyvValue* r = ExtensionNew(in, ctor, *szObject, count))
            return r;
        if (in.Stopped())
            return nullptr;
    }
    if (!ctor || !ctor->getIsDefined() || !ctor->CanCreateScriptObject())
    {
        in.stack.Pop(count);
        return nullptr;
    }
    KyvHeld holdCtor(ctor);
    bool bBuiltIn = false;
    KyvObject* obj = szObject->EqualNoCase("Array")
                         ? NewArray(in, count)
                         : KyvCreateBuiltInObject(*szObject, pCurrentContext, pWith, count, bBuiltIn);
    if (szObject->EqualNoCase("String"))
    {
        // The String member of _global constructs string objects.
        const JxStringC stringName("String");
        if (KyvValue* global = gpGlobalGlobalObject->Lookup(&stringName))
            ctor = global;
    }
    // Any name that neither the built-in factory nor Array covers gets a plain object. A null
    // array is left as it is, so that it counts as lack of memory below.
    if (!bBuiltIn && !szObject->EqualNoCase("Array"))
        obj = KyvObject::Create();
    KyvValue* proto = obj ? KyvConstructorPrototype(ctor) : nullptr;
    if (!obj || !proto)
    {
        in.stack.Pop(count);
        in.Abort(KyvAbort_Memory, nullptr);
        return nullptr;
    }
    // This is the reference handed to the caller, and it also keeps the object alive while its
    // constructor runs.
    obj->AddRef();
    ctor->SetClassName(szObject->c_str());
    obj->SetHasClass(1);
    obj->SetIsInMainInst(true);
    // Set before the constructor runs, so its body can already reach inherited members.
    obj->Set__Proto__(proto);
    obj->SetClassName(szObject->c_str());
    if (KyvObject* source = AsObjectWithInterfaces(ctor))
    {
        int n = 0;
        if (KyvArray* interfaces = source->GetImplementedObjects(&n))
            obj->SetImplementedObjects(interfaces, n);
    }
    if (!bRunConstructor)
    {
        in.stack.Pop(count);
    }
    else if (in.scopePush(in.withStack, obj))
    {
        PushRecord(szObject->c_str(), obj);
        if (in.scopePush(in.createdObjectsStack, obj))
        {
            const s32 depth = in.stack.Depth() - count;
            in.callFunction(obj, ctor, count, nullptr, nullptr, false);
            in.createdObjectsStack.pop();
            // Whatever the constructor returned is dropped, because the new expression yields the
            // object itself.
            if (in.stack.Depth() > depth)
                in.stack.Pop(in.stack.Depth() - depth);
        }
        PopRecord();
        in.withStack.pop();
    }
    obj->SetIsInMainInst(false);
    return obj;
}

bool isObjectOfType(KyvValue* pObject, KyvValue* pInterface)
{
    const KyvNativeHash* objTable = KyvTableOf(pObject);
    const KyvNativeHash* typeTable = KyvTableOf(pInterface);
    // Without a table on both sides there is no chain to follow. Script functions and defined
    // objects then fail, and other values match by equal kind.
    if (!objTable || !typeTable)
    {
        if (pObject->isScriptFunction() || (pObject->GetKind() == KyvVFT_Object && pObject->getIsDefined()))
            return false;
        return pObject->GetKind() == pInterface->GetKind();
    }
    // Read directly and not through KyvConstructorPrototype, so a mere type test creates no
    // prototype; a type without one matches nothing.
    const KyvValue* p = typeTable->mpPrototype;
    if (!p)
        return false;
    if (pObject->GetKind() == KyvVFT_Object && pObject->getIsDefined())
        return pObject->c_object()->DoesImplementObject(const_cast<KyvValue*>(p));
    return ChainHolds(objTable, p);
}

namespace
{
void PushCreated(KyvIn& in, KyvValue* obj)
{
    if (!obj)
    {
        in.stackPushNoInc(gpUndefinedValue);
        return;
    }
    in.stackPush(obj);
    // Gives up the creator's reference. The stack holds its own, and if the push was refused this
    // lets the object go.
    obj->Release();
}
} // namespace

KYV_HANDLER(NewObject)
{
    // The name lies on top with the argument count below it, so two values are the minimum; the
    // arguments follow beneath.
    if (Room(in) < 2)
    {
        ReplaceOwned(in, 2, gpUndefinedValue);
        return;
    }
    JxStringC buf;
    const JxStringC name = KyvTextOf(in.stackAt(0), buf);
    const s32 count = in.stackAt(1)->toInteger();
    // Name and count are read out first, since popping may free the values they came from.
    in.stack.Pop(2);
    PushCreated(in, _createObject(ctx.pCurrentContext, ctx.pCurWith, &name, count, true));
}

KYV_HANDLER(NewMethod)
{
    if (Room(in) < 3)
    {
        ReplaceOwned(in, 3, gpUndefinedValue);
        return;
    }
    JxStringC buf;
    const JxStringC name = KyvTextOf(in.stackAt(0), buf);
    // The object serves as the lookup context after its stack slot is gone, so it needs a
    // reference of its own.
    KyvHeld object(in.stackAt(1));
    const s32 count = in.stackAt(2)->toInteger();
    in.stack.Pop(3);
    PushCreated(in, _createObject(object.get(), ctx.pCurWith, &name, count, true));
}

KYV_HANDLER(InitObject)
{
    if (Room(in) < 1)
    {
        in.stackPushNoInc(gpUndefinedValue);
        return;
    }
    const s32 pairs = in.stackAt(0)->toInteger();
    in.stack.Pop(1);
    // Doubled in 64 bits: 1500000000 pairs make 3000000000 values, which an s32 cannot hold. Once
    // the count has passed the test against Room, the narrowing cast further down is exact.
    const s64 values = pairs > 0 ? 2 * static_cast<s64>(pairs) : 0;
    if (values > Room(in))
    {
        ReplaceOwned(in, Room(in), gpUndefinedValue);
        return;
    }
    const JxStringC objectName("object");
    // Called with no arguments, so the pairs stay on the stack to be read afterwards.
    KyvValue* obj = _createObject(ctx.pCurrentContext, ctx.pCurWith, &objectName, 0, true);
    if (obj && obj->GetKind() != KyvVFT_Extension)
    {
        for (s32 i = 0; i < pairs; ++i)
        {
            JxStringC buf;
            // Pair i has its value at 2i and its name at 2i + 1, counted from the top: two pairs
            // use values 0 and 2 and names 1 and 3.
            const JxStringC name = KyvTextOf(in.stackAt(2 * i + 1), buf);
            if (KyvNativeHash* table = KyvTableOf(obj))
                table->Set(&name, in.stackAt(2 * i));
        }
    }
    // The pairs are removed even when no object came about, and the push below then yields
    // undefined.
    in.stack.Pop(static_cast<s32>(values));
    PushCreated(in, obj);
}

KYV_HANDLER(InitArray)
{
    (void)ctx;
    if (Room(in) < 1)
    {
        in.stackPushNoInc(gpUndefinedValue);
        return;
    }
    const s32 n = in.stackAt(0)->toInteger();
    in.stack.Pop(1);
    if (n > Room(in))
    {
        ReplaceOwned(in, Room(in), gpUndefinedValue);
        return;
    }
    KyvArray* a = KyvArray::Create();
    if (!a)
    {
        in.Abort(KyvAbort_Memory, nullptr);
        return;
    }
    // Matches the Release in PushCreated.
    a->AddRef();
    // Element 0 is the topmost value. A negative count skips both this loop and the Pop, which
    // leaves an empty array as the result.
    for (s32 i = 0; i < n; ++i)
        a->Push(in.stackAt(i));
    if (n > 0)
        in.stack.Pop(n);
    PushCreated(in, a);
}

KYV_HANDLER(Extends)
{
    (void)ctx;
    if (Room(in) < 2)
    {
        in.stack.Pop(Room(in));
        return;
    }
    KyvValue* super = in.stackAt(0);
    KyvValue* sub = in.stackAt(1);
    // The superclass is on top and the subclass beneath it. If the pair does not qualify or a
    // prototype cannot be made, nothing is linked, but both values are popped all the same.
    if (KyvTableOf(super) && sub->isScriptFunction())
    {
        KyvValue* superProto = KyvConstructorPrototype(super);
        KyvValue* subProto = KyvConstructorPrototype(sub);
        if (superProto && subProto)
        {
            superProto->SetClassName(super->GetClassName());
            subProto->SetClassName(sub->GetClassName());
            // A prototype just made by KyvConstructorPrototype names its own constructor here;
            // this replaces it by the superclass.
            if (subProto->GetKind() == KyvVFT_Prototype)
                subProto->c_prototype()->SetSuperConstructor(super);
            super->SetHasClass(1);
            sub->SetHasClass(1);
            KyvTableOf(subProto)->Set__Proto__(superProto);
        }
    }
    in.stack.Pop(2);
}

KYV_HANDLER(ImplementsOp)
{
    (void)ctx;
    if (Room(in) < 2)
    {
        in.stack.Pop(Room(in));
        return;
    }
    KyvValue* ctor = in.stackAt(0);
    // The constructor and the count still occupy two slots, hence the 2: with 5 values in the
    // frame, a count of 9 is cut to 3.
    const s32 n = HeldTo(in, in.stackAt(1)->toInteger(), 2);
    if (ctor->isScriptFunction() || (ctor->GetKind() == KyvVFT_NativeFunction && ctor->getIsDefined()))
    {
        KyvArray* list = KyvArray::Create();
        if (!list)
        {
            in.Abort(KyvAbort_Memory, nullptr);
            return;
        }
        KyvHeld hold(list);
        for (s32 i = 0; i < n; ++i)
        {
            KyvValue* iface = in.stackAt(2 + i);
            // Entries without a table are skipped, so the list can be shorter than n; that is why
            // its own length is passed on below.
            if (iface == gpUndefinedValue || !KyvTableOf(iface))
                continue;
            if (KyvValue* proto = KyvConstructorPrototype(iface))
                list->Push(proto);
        }
        ctor->c_object()->SetImplementedObjects(list, list->GetLength());
    }
    in.stack.Pop(2 + n);
}

KYV_HANDLER(InstanceOf)
{
    (void)ctx;
    if (Room(in) < 2)
    {
        ReplaceOwned(in, 2, gpUndefinedValue);
        return;
    }
    // The type is on top and the object below it, the reverse of CastOp.
    KyvReplaceTop(in, 2, KyvBoolean::Create(isObjectOfType(in.stackAt(1), in.stackAt(0))));
}

KYV_HANDLER(CastOp)
{
    (void)ctx;
    if (Room(in) < 2)
    {
        ReplaceOwned(in, 2, gpUndefinedValue);
        return;
    }
    KyvValue* a = in.stackAt(0);
    // A cast that fails yields undefined and does not throw.
    KyvReplaceTop(in, 2, isObjectOfType(a, in.stackAt(1)) ? a : gpUndefinedValue);
}

namespace
{
void Enumerate(KyvIn& in, KyvCtx& ctx)
{
    if (Room(in) < 1)
    {
        in.stackPushNoInc(gpUndefinedValue);
        return;
    }
    KyvValue* a = in.stackAt(0);
    // A string is taken as the name of a variable to enumerate; a name that does not resolve
    // leaves just the end marker.
    if (a->isString())
    {
        JxStringC buf;
        const JxStringC name = KyvTextOf(a, buf);
        a = getVariable(ctx.pCurrentContext, ctx.pCurWith, &name, 1, 1, 0);
        if (!a)
            a = gpUndefinedValue;
    }
    // The value loses its stack slot on the next line while its table is still being read, so it
    // is held here.
    KyvHeld hold(a);
    KyvReplaceTop(in, 1, gpUndefinedValue); // the end marker
    const KyvNativeHash* table = KyvTableOf(a);
    // Visits the object's own table first and then up to kMaxProtoChain links, so a circular chain
    // ends too. A key present on two levels is pushed twice.
    for (u32 n = 0; table && n <= KyvHostLimits::kMaxProtoChain; ++n)
    {
        for (const KyvHashItem* item = table->GetFirstItem(); item; item = table->GetNextItem(item))
        {
            if (KyvLinkName(item->Key) != 0)
                continue;
            // A failure here has already aborted the run, so the names pushed so far are left for
            // the entry to clear.
            if (!in.PushNew(KyvString::Create(item->Key)))
                return;
        }
        table = table->mp__proto__ ? KyvTableOf(table->mp__proto__) : nullptr;
    }
}
} // namespace

KYV_HANDLER(Enumerate)
{
    Enumerate(in, ctx);
}

KYV_HANDLER(Enumerate2)
{
    Enumerate(in, ctx);
}
