// The methods of movie clips: one shared native function per method, made on
// first lookup and released at shutdown. A method reads only the arguments it
// was given (argument 0 on top of the stack); a wrong count or kind does
// nothing and answers undefined. Script depths are stored + 16384 and must lie
// in -16384..16383; a depth outside does nothing.
#include "uiruntime/KyvClipMethods.h"

#include <bit>
#include <cstring>

#include "platform/os/OSMemory.h"
#include "uiruntime/Display/KyvCharacterInst.h"
#include "uiruntime/Display/KyvDisplayList.h"
#include "uiruntime/KyvActionInterpreter.h"
#include "uiruntime/KyvAnimationTarget.h"
#include "uiruntime/KyvClipControl.h"
#include "uiruntime/KyvGlobalFunctions.h"
#include "uiruntime/KyvObject/KyvTextField.h"
#include "uiruntime/KyvRuntime.h"
#include "uiruntime/KyvSharedMethods.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"
#include "uiruntime/Movie/KyvCIH.h"
#include "uiruntime/Movie/KyvLoader.h"
#include "uiruntime/Movie/KyvMovieLayout.h"
#include "uiruntime/Movie/KyvTarget.h"
#include "uiruntime/Render/KyvRenderItem.h"
#include "uiruntime/Render/KyvRenderingContext.h"
#include "uiruntime/String/StringPool.h"

namespace
{
using namespace KyvLayout;

// Maps script depths -16384..16383 to stored depths 0..32767. A stored script depth is therefore
// never negative, which lets SwapDepths use -1 for no depth.
constexpr s32 kScriptDepthBase = 16384;

// Index 0 is the first argument. Callers must check nParams before asking for an index, because a
// value beyond the count does not belong to this call.
KyvValue* Arg(int i)
{
    return gKyvActionInterpreter.stackAt(i);
}

KyvCIH* Self(KyvValue* pThis)
{
    return KyvDefinedClip(pThis);
}

// A script depth as stored, or false outside -16384..16383 (or not a number).
bool ScriptDepth(KyvValue* v, s32& stored)
{
    // Written as a negated range test so that NaN, which fails both comparisons, is refused. The
    // range is checked on the float before converting, so 16383.5 is out as well. Script depth 5
    // is stored as 16389, and stored is not written on failure.
    const float f = v->toFloat();
    if (!(f >= -16384.0f && f <= 16383.0f))
        return false;
    stored = static_cast<s32>(v->toInteger()) + kScriptDepthBase;
    return true;
}

KyvValue* Undefined()
{
    return gpUndefinedValue;
}

// Accepts null, so callers can pass the result of Self straight in. A true answer also guarantees
// a character instance, which Step relies on.
bool IsSprite(const KyvCIH* c)
{
    return c && c->GetCharacterInst() && c->GetCharacterInst()->IsSpriteBased();
}

// Frames ----------------------------------------------------------------------

KyvValue* Goto(KyvValue* pThis, int nParams, bool bPlay)
{
    KyvCIH* c = Self(pThis);
    if (!c || nParams < 1 || c->IsLevelRoot() || !IsSprite(c))
        return Undefined();
    KyvValue* a = Arg(0);
    s32 n;
    // A label's frame counts from 0, so 1 is added to match numeric arguments. A label on frame 4
    // gives 5, and a missing one gives -1 + 1 = 0, which fails the test below.
    if (a->isString())
        n = gpKyvClipOperations->labelToFrame(c, a->c_string()->str) + 1;
    else
        n = a->toInteger();
    // An argument below 1 changes nothing: the clip keeps both its frame and its play state.
    if (n >= 1)
    {
        gpKyvClipOperations->jumpToFrame(c, n - 1);
        gpKyvClipOperations->SetIsPlaying(c, bPlay);
    }
    return Undefined();
}

KyvValue* GotoAndPlay(KyvValue* pThis, int nParams)
{
    return Goto(pThis, nParams, true);
}

KyvValue* GotoAndStop(KyvValue* pThis, int nParams)
{
    return Goto(pThis, nParams, false);
}

KyvValue* SetPlaying(KyvValue* pThis, bool bPlay)
{
    if (KyvCIH* c = Self(pThis); IsSprite(c))
        gpKyvClipOperations->SetIsPlaying(c, bPlay);
    return Undefined();
}

KyvValue* Play(KyvValue* pThis, int)
{
    return SetPlaying(pThis, true);
}

KyvValue* Stop(KyvValue* pThis, int)
{
    return SetPlaying(pThis, false);
}

KyvValue* Step(KyvValue* pThis, s32 by)
{
    KyvCIH* c = Self(pThis);
    if (!IsSprite(c))
        return Undefined(); // a clip without frames has none to move through
    // The frame count is read from the sprite's character record; it bounds the move below.
    const s32 frames = static_cast<s32>(c->GetCharacterInst()->GetCharacterConst().W(kMovieFrameCount));
    const s32 to = gpKyvClipOperations->CurrentFrame(c) + by;
    // A move past either end is dropped, but the clip stops all the same: with 10 frames,
    // nextFrame on frame 9 works out 10, stays on 9 and stops.
    if (to >= 0 && to < frames)
        gpKyvClipOperations->jumpToFrame(c, to);
    gpKyvClipOperations->SetIsPlaying(c, false);
    return Undefined();
}

KyvValue* NextFrame(KyvValue* pThis, int)
{
    return Step(pThis, 1);
}

KyvValue* PrevFrame(KyvValue* pThis, int)
{
    return Step(pThis, -1);
}

// Clips on the tree -------------------------------------------------------------

KyvCIH* Place(KyvCIH* parent, s32 storedDepth, KyvCharacter character, const JxStringC& name, KyvValue* init)
{
    // The common path of the methods that add a clip. An invalid character ends here, so an
    // unknown symbol or a failed allocation reaches the caller as null.
    KyvDisplayList* list = parent ? parent->GetDisplayList() : nullptr;
    if (!list || !character.IsValid())
        return nullptr;
    // Unlike a duplicate, the new clip gets no clip-event actions. No reference is taken for the
    // caller either; the pointer rests on the display list holding the clip.
    KyvCIH* made = list->placeObject(nullptr, storedDepth, character, &name, parent, true, -1, nullptr,
                                     nullptr, 0, 0.0f, init, -1, 0, 0);
    if (made)
        gpKyvClipOperations->TickNewInsts();
    return made;
}

KyvValue* AttachMovie(KyvValue* pThis, int nParams)
{
    KyvCIH* c = Self(pThis);
    s32 depth;
    // The count is tested before Arg(2) is read. The arguments are symbol, name, depth and an
    // optional init object, and a depth out of range attaches nothing.
    if (!c || nParams < 3 || !ScriptDepth(Arg(2), depth))
        return Undefined();
    JxStringC symbol, name;
    Arg(0)->toString(symbol);
    Arg(1)->toString(name);
    KyvCIH* from = c;
    // A clip marked dynamic may show the built-in movie character, which comes from no movie file,
    // so the search for the symbol starts at its parent.
    if (KyvCharacterSpriteInstBase* s = c->SpriteInst(); s && s->GetCreatedDynamic() && c->GetParent())
        from = c->GetParent();
    const KyvCharacter found = findCharacterInLibrary(from, symbol, true);
    KyvCIH* made = Place(c, depth, found, name, nParams >= 4 ? Arg(3) : nullptr);
    return made ? static_cast<KyvValue*>(made) : Undefined();
}

KyvValue* DuplicateMovieClip(KyvValue* pThis, int nParams)
{
    KyvCIH* c = Self(pThis);
    s32 depth;
    if (!c || nParams < 2 || !ScriptDepth(Arg(1), depth))
        return Undefined();
    // The clip is both context and target, so the copy lands in its parent's list. The stored
    // depth goes in, as _doCloneSprite adds no offset.
    return _doCloneSprite(c, nullptr, c, Arg(0), depth, nParams >= 3 ? Arg(2) : nullptr);
}

// Also the body of removeTextField, so it must keep working for clips that are not sprites.
KyvValue* RemoveMovieClip(KyvValue* pThis, int)
{
    if (KyvCIH* c = Self(pThis))
        gpKyvClipOperations->removeClonedObject(c);
    return Undefined();
}

KyvValue* CreateEmptyMovieClip(KyvValue* pThis, int nParams)
{
    KyvCIH* c = Self(pThis);
    s32 depth;
    if (!c || nParams != 2 || !c->GetCharacterInst() || !ScriptDepth(Arg(1), depth))
        return Undefined();
    JxStringC name;
    Arg(0)->toString(name);
    // Every clip made here shows the same shared character, an empty sprite record, so nothing may
    // be written to that record on behalf of one clip.
    KyvCIH* made = Place(c, depth, KyvCharacterHelper::MovieCharacter(), name, nullptr);
    if (!made)
        return Undefined();
    // Set on the instance because the character is shared. Place has already ticked new instances
    // by this point.
    if (KyvCharacterSpriteInstBase* s = made->SpriteInst())
        s->SetCreatedDynamic(true);
    return made;
}

KyvValue* CreateTextField(KyvValue* pThis, int nParams)
{
    KyvCIH* c = Self(pThis);
    s32 depth;
    // The six arguments are name, depth, x, y, width and height. Any other count creates nothing.
    if (!c || nParams != 6 || !ScriptDepth(Arg(1), depth))
        return Undefined();
    JxStringC name;
    Arg(0)->toString(name);
    const float x = Arg(2)->toFloat(), y = Arg(3)->toFloat();
    const float width = Arg(4)->toFloat(), height = Arg(5)->toFloat();
    KyvCIH* made = Place(c, depth, KyvCharacterHelper::TextCharacter(), name, nullptr);
    KyvCharacterInst* inst = made ? made->GetCharacterInst() : nullptr;
    KyvRenderItemDynamicText* text =
        inst && inst->IsText() ? static_cast<KyvCharacterTextInst*>(inst)->Text() : nullptr;
    if (!text)
        return Undefined();
    text->mbCreatedDynamic = true;
    inst->SetIsVisible(true);
    // Drops the mark for being current and sets those for changed and new, leaving the field's
    // other flags alone.
    text->meFlags = (text->meFlags & ~KyvTextFlags::kCurrent) | KyvTextFlags::kChanged | KyvTextFlags::kNew;
    // The box starts at (-2, -2): the field's origin moves by 2 so that _x
    // and _y, which add the box edge, read x and y.
    made->SetProceduralProperty(KyvCIH::kPropX, x + 2.0f, false);
    made->SetProceduralProperty(KyvCIH::kPropY, y + 2.0f, false);
    // Width and height are measured from the box's own corner: with the left edge at -2, a width
    // of 100 puts the right edge at 98.
    text->mrBounds.fRight = text->mrBounds.fLeft + width;
    text->mrBounds.fBottom = text->mrBounds.fTop + height;
    // The placement may have listed it already.
    if (KyvAnimationTarget* t = gpKyvAnimationTarget; t && bDefaultMouseWheel)
    {
        // Both sets are asked first so that the field is not entered twice.
        if (!t->mMouseListenerSet.has(made))
            t->mMouseListenerSet.add(made);
        if (!t->mInputSet.has(made))
            t->mInputSet.add(made);
    }
    return Undefined();
}

KyvValue* GetDepth(KyvValue* pThis, int)
{
    KyvCIH* c = Self(pThis);
    // Undoes the storage offset: stored 16389 reads as 5, and a clip stored at depth 3 reads as
    // -16381.
    return c ? static_cast<KyvValue*>(KyvInteger::Create(c->GetDepth() - kScriptDepthBase)) : Undefined();
}

KyvValue* SwapDepths(KyvValue* pThis, int nParams)
{
    KyvCIH* c = Self(pThis);
    KyvCIH* parent = c ? c->GetParent() : nullptr;
    KyvDisplayList* list = parent ? parent->GetDisplayList() : nullptr;
    KyvDisplayListState* state = list ? list->getState() : nullptr;
    if (!state || nParams != 1)
        return Undefined();
    KyvValue* a = Arg(0);
    KyvCIH* other = nullptr;
    // Stays -1 when the argument is a clip or a name. That keeps a name without a match from being
    // taken as a move to a free depth at the end.
    s32 depth = -1;
    if (KyvCIH* clip = KyvDefinedClip(a))
        other = clip;
    else if (a->isString())
    {
        // Takes the first defined sibling with that name; clips elsewhere on the tree are not
        // searched.
        for (KyvCIH* k = state->pHead; k && !other; k = k->mpNext)
            if (k->getIsDefined() && k->mName == a->c_string()->str)
                other = k;
    }
    else
    {
        if (!ScriptDepth(a, depth))
            return Undefined();
        // Moving a clip to the depth it already has is no change, and findInst would otherwise
        // find the clip itself.
        if (depth == c->GetDepth())
            return Undefined();
        state->findInst(depth, nullptr, &other);
    }
    // Both clips must have the same parent, as depths are exchanged within one display list. A
    // number gives two outcomes: for script depth 5, an occupant of 16389 is swapped, while a free
    // 16389 simply receives the clip.
    if (other && other != c && other->getIsDefined() && other->GetParent() == parent)
        state->swapDepths(c, other);
    else if (!other && depth >= 0)
        state->ChangeDepth(depth, c);
    return Undefined();
}

KyvValue* SetMaskMethod(KyvValue* pThis, int nParams)
{
    KyvCIH* c = Self(pThis);
    // quirk: setMask(null) leaves an existing mask.
    if (c && nParams == 1)
        if (KyvCIH* mask = KyvDefinedClip(Arg(0)))
            SetMask(c, mask);
    return Undefined();
}

// Geometry ----------------------------------------------------------------------

bool PointOf(KyvValue* point, float& x, float& y)
{
    // Both members must exist. x and y are written only on success, so callers may leave them
    // uninitialised and must not use them after false.
    KyvNativeHash* table = point ? point->GetNativeHashVirtual() : nullptr;
    if (!table)
        return false;
    const JxStringC nx("x"), ny("y");
    KyvValue* vx = table->Lookup(&nx);
    KyvValue* vy = table->Lookup(&ny);
    if (!vx || !vy)
        return false;
    x = vx->toFloat();
    y = vy->toFloat();
    return true;
}

void SetPoint(KyvValue* point, float x, float y)
{
    // The table is not tested for null: callers get here only after PointOf has found one on the
    // same object.
    KyvNativeHash* table = point->GetNativeHashVirtual();
    const JxStringC nx("x"), ny("y");
    table->Set(&nx, KyvFloat::Create(x));
    table->Set(&ny, KyvFloat::Create(y));
}

void Apply(const KyvMatrix& m, float& x, float& y)
{
    // The new x is kept aside because the line for y still needs the old one. With a=2, d=3,
    // tx=10, ty=20 and b=c=0, the point (1, 1) becomes (12, 23).
    const float nx = m.a * x + m.c * y + m.tx;
    y = m.b * x + m.d * y + m.ty;
    x = nx;
}

KyvValue* LocalToGlobal(KyvValue* pThis, int nParams)
{
    KyvCIH* c = Self(pThis);
    float x, y;
    if (!c || nParams < 1 || !PointOf(Arg(0), x, y))
        return Undefined();
    KyvMatrix m;
    c->GetGlobalMatrix(m);
    Apply(m, x, y);
    // The result goes back into the object the script passed in; the method itself answers
    // undefined.
    SetPoint(Arg(0), x, y);
    return Undefined();
}

KyvValue* GlobalToLocal(KyvValue* pThis, int nParams)
{
    KyvCIH* c = Self(pThis);
    float x, y;
    if (!c || nParams < 1 || !PointOf(Arg(0), x, y))
        return Undefined();
    // From the root down to the clip, each matrix inverted (one without an
    // inverse is passed over); the chain is walked, not gathered.
    u32 height = 0;
    // Counts the clip and its ancestors, so height is at least 1 and the top level stands for the
    // root.
    for (const KyvCIH* p = c; p; p = p->GetParent())
        ++height;
    for (u32 level = height; level > 0; --level)
    {
        const KyvCIH* p = c;
        // Climbs level - 1 parents from the clip. With a height of 3 the passes climb 2, 1 and 0
        // steps, visiting root, parent and clip: the outermost transform has to be undone first.
        for (u32 k = 1; k < level; ++k)
            p = p->GetParent();
        if (!p->GetCharacterInst())
            continue;
        KyvMatrix inv;
        if (inv.KyvMatrixInverse(&p->GetCharacterInst()->GetPositionMatrixConst()))
            Apply(inv, x, y);
    }
    SetPoint(Arg(0), x, y);
    return Undefined();
}

KyvValue* GetBounds(KyvValue* pThis, int nParams)
{
    KyvCIH* c = Self(pThis);
    if (!c || nParams > 1)
        return Undefined();
    // Without an argument the bounds are given in the clip's own coordinates.
    KyvCIH* target = c;
    if (nParams == 1)
    {
        target = KyvDefinedClip(Arg(0));
        if (!target)
            return Undefined(); // a target must be a clip
    }
    KyvRect r;
    c->GetGlobalBoundingRect(&r);
    KyvMatrix toStage, inv;
    target->GetGlobalMatrix(toStage);
    // A target scaled to nothing, for example, has no inverse, so stage coordinates cannot be
    // mapped into it and the answer is undefined.
    if (!inv.KyvMatrixInverse(&toStage))
        return Undefined();
    // Starts inside out, with the largest float as minimum and its negative as maximum, so that
    // the first point added replaces all four edges.
    KyvRect out{3.4028235e38f, 3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
    KyvRenderingContext::expandBoundingRect(r, &inv, out);
    KyvObject* o = KyvObject::Create();
    if (!o)
        return Undefined();
    const char* names[4] = {"xMax", "xMin", "yMax", "yMin"};
    // Paired with names by index, so both arrays must keep the same order.
    const float values[4] = {out.fRight, out.fLeft, out.fBottom, out.fTop};
    for (int i = 0; i < 4; ++i)
    {
        const JxStringC n(names[i]);
        o->Set(&n, KyvFloat::Create(values[i]));
    }
    return o;
}

bool Inside(const KyvRect& r, float x, float y)
{
    return x >= r.fLeft && x <= r.fRight && y >= r.fTop && y <= r.fBottom;
}

KyvValue* HitTest(KyvValue* pThis, int nParams)
{
    KyvCIH* c = Self(pThis);
    bool hit = false;
    if (c && nParams == 1)
    {
        if (KyvCIH* other = KyvDefinedClip(Arg(0)))
        {
            KyvRect a, b;
            c->GetBoundingRect(&a);
            other->GetBoundingRect(&b);
            // Two rectangles overlap when each begins no later than the other ends, on both axes.
            // Touching counts: 0..10 and 10..20 hit.
            hit = a.fLeft <= b.fRight && b.fLeft <= a.fRight && a.fTop <= b.fBottom && b.fTop <= a.fBottom;
        }
    }
    else if (c && nParams >= 2)
    {
        const float x = Arg(0)->toFloat(), y = Arg(1)->toFloat();
        // The third argument asks for a test against the shape; it takes effect only when the host
        // has supplied the callback.
        const bool shape = nParams >= 3 && Arg(2)->toBool();
        if (shape && gKyvFuncs.pfnPointHitTest)
            hit = gKyvFuncs.pfnPointHitTest(x, y, 0) != 0;
        else
        {
            // Without the host's shape test the bounds answer.
            KyvRect r;
            c->GetBoundingRect(&r);
            hit = Inside(r, x, y);
        }
    }
    // quirk: the answer is the integer 1 or 0, not a boolean.
    return KyvInteger::Create(hit ? 1 : 0);
}

KyvValue* StartDrag(KyvValue* pThis, int nParams)
{
    KyvCIH* c = Self(pThis);
    KyvAnimationTarget* t = gpKyvAnimationTarget;
    if (!c || !t)
        return Undefined();
    // Referenced before the previous drag is released, so that restarting a drag on the same clip
    // cannot free it in between.
    c->AddRef();
    if (t->mpDragMC)
        t->mpDragMC->Release();
    t->mpDragMC = c;
    KyvMatrix& pos = t->mDragPos;
    pos = KyvMatrix{-9999.0f, -9999.0f, -9999.0f, -9999.0f, 0.0f, 0.0f};
    if (nParams < 1 || !Arg(0)->toBool())
    {
        // A clip without an instance has no matrix of its own; the identity makes its position (0,
        // 0), and the offset is then the pointer position.
        const KyvMatrix& m =
            c->GetCharacterInst() ? c->GetCharacterInst()->GetPositionMatrixConst() : gIdentityMatrix;
        pos.tx = static_cast<float>(KyvAnimationTarget::snXMousePos) - m.tx;
        pos.ty = static_cast<float>(KyvAnimationTarget::snYMousePos) - m.ty;
    }
    if (nParams >= 2)
    {
        pos.a = Arg(1)->toFloat();
        // Once a left bound is given, bounds left out become 0 instead of keeping -9999:
        // startDrag(true, 10, 20) ends with a=10, b=20, c=0 and d=0.
        pos.b = pos.c = pos.d = 0.0f;
    }
    if (nParams >= 3)
        pos.b = Arg(2)->toFloat();
    if (nParams >= 4)
        pos.c = Arg(3)->toFloat();
    if (nParams >= 5)
        pos.d = Arg(4)->toFloat();
    return Undefined();
}

// Loading -------------------------------------------------------------------------

KyvValue* LoadInto(KyvCIH* c, const JxStringC& base)
{
    JxStringC path;
    // The loader is addressed by path and not by pointer, so a clip for which no path can be built
    // is left alone.
    if (KyvClipPath(c, path, false))
        KyvLoadAnimation(base.c_str(), path.c_str());
    return Undefined();
}

KyvValue* LoadMovie(KyvValue* pThis, int nParams)
{
    KyvCIH* c = Self(pThis);
    if (!c || nParams < 1)
        return Undefined();
    JxStringC url;
    Arg(0)->toString(url);
    const u32 n = url.GetLength();
    if (n == 0)
        return LoadInto(c, url);
    // The length test comes first because n is unsigned: with fewer than 4 characters, n - 4 would
    // wrap and point outside the string. The extension matches in any letter case.
    if (n < 4 || !JxStringC(url.c_str() + n - 4).EqualNoCase(".kyv"))
        return Undefined();
    // The loader takes the name without its extension: "menu.kyv" has 8 characters, of which the
    // first 4 are passed on.
    return LoadInto(c, JxStringC(url.c_str(), n - 4));
}

KyvValue* LoadVariables(KyvValue* pThis, int nParams)
{
    KyvCIH* c = Self(pThis);
    if (!c || nParams < 1)
        return Undefined();
    JxStringC url;
    Arg(0)->toString(url);
    loadVariables(c, nullptr, &url);
    return Undefined();
}

KyvValue* UnloadMovie(KyvValue* pThis, int)
{
    if (KyvCIH* c = Self(pThis))
        LoadInto(c, JxStringC(""));
    return Undefined();
}

KyvValue* Bytes(KyvValue* pThis, bool bTotal)
{
    KyvCIH* c = Self(pThis);
    // Only a clip with an animation instance is asked for its file. Others keep a null file and
    // report 0 bytes, as does a host without the callback.
    KyvFile* file = c && c->AnimationInst() ? c->GetFile() : nullptr;
    auto* fn = bTotal ? gKyvFuncs.pfnGetBytesTotal : gKyvFuncs.pfnGetBytesLoaded;
    const s32 n = file && fn ? fn(file->GetName().c_str(), static_cast<KyvGetBytesEnum>(0)) : 0;
    return KyvFloat::Create(static_cast<float>(n));
}

KyvValue* GetBytesTotal(KyvValue* pThis, int)
{
    return Bytes(pThis, true);
}

KyvValue* GetBytesLoaded(KyvValue* pThis, int)
{
    return Bytes(pThis, false);
}

// Ties a script-visible name to the native function that runs for it.
struct Method
{
    const char* name;
    KyvNativeFunctionPtr body;
};
// A row's index is also its slot in psMethods. Rows may be reordered or added freely, as the count
// and the first-byte filter are derived from this table.
constexpr Method kMethods[] = {
    {"gotoAndPlay", GotoAndPlay},
    {"gotoAndStop", GotoAndStop},
    {"play", Play},
    {"stop", Stop},
    {"nextFrame", NextFrame},
    {"prevFrame", PrevFrame},
    {"attachMovie", AttachMovie},
    {"duplicateMovieClip", DuplicateMovieClip},
    {"removeMovieClip", RemoveMovieClip},
    {"removeTextField", RemoveMovieClip},
    {"createEmptyMovieClip", CreateEmptyMovieClip},
    {"createTextField", CreateTextField},
    {"getDepth", GetDepth},
    {"swapDepths", SwapDepths},
    {"setMask", SetMaskMethod},
    {"getBounds", GetBounds},
    {"hitTest", HitTest},
    {"startDrag", StartDrag},
    {"loadMovie", LoadMovie},
    {"unloadMovie", UnloadMovie},
    {"loadVariables", LoadVariables},
    {"localToGlobal", LocalToGlobal},
    {"globalToLocal", GlobalToLocal},
    {"getBytesTotal", GetBytesTotal},
    {"getBytesLoaded", GetBytesLoaded},
};
constexpr int kMethodCount = static_cast<int>(sizeof kMethods / sizeof kMethods[0]);
// Slots start null and are filled by KyvSharedMethod. removeMovieClip and removeTextField run the
// same body but have separate slots.
KyvNativeFunction* psMethods[kMethodCount] = {};
// The bytes some method name starts with: most member names are no method.
constexpr KyvFirstBytes kMethodFirstBytes(kMethods);

// The built-in characters: zeroed records in pool memory, marked dynamic.
u8* spMovieCharacter = nullptr;
// Unlike the movie character, this record is updated after creation, whenever level 0 shows a
// different movie.
u8* spTextCharacter = nullptr;

u8* NewCharacter(u32 size, u32 kind)
{
    u8* p = static_cast<u8*>(KyvNonGCAlloc(size));
    if (!p)
        return nullptr;
    // Fields that are not set afterwards must read as 0, which fresh pool memory does not promise.
    std::memset(p, 0, size);
    const KyvCharacter c(OSHostToConsole(p));
    c.SetW(kCharType, kind);
    c.SetFlags(kFlagHigh); // dynamic: from no movie file
    return p;
}

// The size must be the one given to NewCharacter. Clearing the pointer makes a second call
// harmless and lets the next request create a new record.
void FreeCharacter(u8*& p, u32 size)
{
    if (p)
        KyvNonGCFree(p, size);
    p = nullptr;
}

// The movie shown on level 0, or null.
KyvCharacterAnimationInst* LevelZeroMovie()
{
    KyvTarget* target = GetTargetSim();
    u32 n = 0;
    // The walk ends after 32 levels at the latest. A level 0 without an animation instance also
    // gives null.
    for (KyvCIH* l = target ? target->FirstLevel() : nullptr; l && n < 32; l = l->mpNext, ++n)
        if (l->mnLevel == 0)
            return l->AnimationInst();
    return nullptr;
}

// The text character belongs to the movie on level 0 and uses the first font
// character of its table (-1 for none). When level 0 shows another movie
// than last time, the character follows it; until then a font id negated by
// setTextFormat stays so. A field holds the file it was made under while it
// lives.
void FollowLevelZero(const KyvCharacter& text)
{
    const KyvCharacterAnimationInst* movie = LevelZeroMovie();
    const KyvCharacter main = movie ? movie->GetCharacterConst() : KyvCharacter();
    // Refreshed on each call, even when the movie is the same and the early return below skips the
    // rest.
    text.SetAnimFile(movie ? movie->mpFile.get() : nullptr);
    // An unchanged parent means the font was already chosen; searching again would overwrite a
    // font id that has been altered since.
    if (text.ParentAnim() == main.Address())
        return;
    s32 font = -1;
    const u32 count = main.IsValid() ? main.W(kAnimCharCount) : 0;
    // Stops at the first font, so for a table of sprite, font, font the result is 1. Without a
    // movie the count is 0 and font stays -1.
    for (u32 i = 0; i < count && font < 0; ++i)
        if (KyvCharacter::InTable(main.Address(), static_cast<s32>(i)).GetType() == KyvCharacterType_Font)
            font = static_cast<s32>(i);
    text.SetW(kCharParent, main.Address());
    text.SetW(kTextFontId, static_cast<u32>(font));
}
} // namespace

KyvValue* KyvClipMethod(const JxStringC& name)
{
    // A cheap refusal before the string comparisons. A matching first byte proves nothing yet, so
    // the loop can still end in null.
    if (!kMethodFirstBytes.Has(name.c_str()[0]))
        return nullptr;
    for (int i = 0; i < kMethodCount; ++i)
        if (name == kMethods[i].name)
            return KyvSharedMethod(psMethods[i], kMethods[i].body);
    return nullptr;
}

void KyvCleanClipMethods()
{
    KyvReleaseSharedMethods(psMethods, kMethodCount);
    KyvCharacterHelper::Shutdown();
}

KyvCharacter KyvCharacterHelper::MovieCharacter()
{
    // Created on first use. A failed allocation gives an invalid character and leaves the pointer
    // null, so the next call tries again.
    if (!spMovieCharacter)
        spMovieCharacter = NewCharacter(kSpriteSize, kSprite);
    return spMovieCharacter ? KyvCharacter(OSHostToConsole(spMovieCharacter)) : KyvCharacter();
}

bool KyvCharacterHelper::IsMovieCharacter(KyvCharacter c)
{
    // False until the record has been made, since no clip can be showing it before then. Identity
    // is decided by address, not by content.
    return spMovieCharacter && c == KyvCharacter(OSHostToConsole(spMovieCharacter));
}

KyvCharacter KyvCharacterHelper::TextCharacter()
{
    if (!spTextCharacter)
    {
        spTextCharacter = NewCharacter(kTextSize, kText);
        if (!spTextCharacter)
            return KyvCharacter();
        // Left alignment, colour 0, single line, no wrap, text or variable.
        const KyvCharacter c(OSHostToConsole(spTextCharacter));
        const float bounds[4] = {-2.0f, -2.0f, 2.0f, 2.0f};
        // Record fields are 32-bit words, so the floats are stored by bit pattern, 4 bytes apart;
        // a numeric conversion would lose what they encode.
        for (u32 i = 0; i < 4; ++i)
            c.SetW(kTextBounds + 4 * i, std::bit_cast<u32>(bounds[i]));
        c.SetW(kTextFontHeight, std::bit_cast<u32>(12.0f));
        // The record's font id is still 0 from the zeroing. A parent that matches no movie keeps
        // FollowLevelZero from returning early, so the id gets its proper value.
        c.SetW(kCharParent, 1); // not yet following level 0
    }
    const KyvCharacter text(OSHostToConsole(spTextCharacter));
    // Done on every request, not just at creation, so a field made after level 0 changes gets the
    // new movie's font.
    FollowLevelZero(text);
    return text;
}

// The records are freed outright, so no clip may still be showing either character; a KyvCharacter
// kept past this point would refer to freed memory.
void KyvCharacterHelper::Shutdown()
{
    FreeCharacter(spMovieCharacter, kSpriteSize);
    FreeCharacter(spTextCharacter, kTextSize);
}

KyvCharacter findCharacterInLibrary(KyvCIH* pThis, const JxStringC& sIDName, bool bSearchImports)
{
    // The placement nesting limit bounds the climb.
    for (KyvCIH* c = pThis; c; c = c->GetParent())
    {
        // The climb goes on to the parent when there is no movie or the symbol is not in its
        // tables, so a clip can use symbols of the movies around it.
        KyvCharacterAnimationInst* movie = c->RootMovie();
        if (!movie)
            continue;
        const KyvCharacter main = movie->GetCharacterConst();
        const u32 nExports = main.W(kAnimExportCount), exports = main.W(kAnimExports);
        for (u32 i = 0; exports && i < nExports; ++i)
        {
            const KyvCharacter e(exports + i * kExportSize);
            const char* name = e.Text(kExportName);
            // Symbol names match in any letter case. The first match ends the whole search, and a
            // movie's exports come before its imports.
            if (name && JxStringC(name).EqualNoCase(sIDName.c_str()))
            {
                // A negative export id refers to the same character as its magnitude: -7 is looked
                // up as 7.
                s32 id = e.S(kExportId);
                return main.Sibling(id < 0 ? -id : id);
            }
        }
        if (!bSearchImports)
            continue;
        const u32 nImports = main.W(kAnimImportCount), imports = main.W(kAnimImports);
        for (u32 i = 0; imports && i < nImports; ++i)
        {
            const KyvCharacter im(imports + i * kImportSize);
            const char* name = im.Text(kImportName);
            if (name && JxStringC(name).EqualNoCase(sIDName.c_str()))
                return main.Sibling(im.S(kImportId));
        }
        bSearchImports = true;
    }
    return KyvCharacter();
}

void SetMask(KyvCIH* clip, KyvCIH* mask)
{
    // A null mask is allowed and takes the mask off; a mask that is no longer defined changes
    // nothing.
    if (!clip || (mask && !mask->getIsDefined()))
        return;
    const JxStringC& slave = StringPool::GetHidden(HSC_MaskSlave);
    // A mask serves one clip at a time. Its hidden slave member names the clip it masks now, and
    // that clip loses it before the new link is made.
    if (mask)
        if (KyvCIH* other = KyvDefinedClip(mask->Lookup(&slave)); other && other != clip)
            KyvSetClipMask(other, nullptr); // it masked another clip
    KyvSetClipMask(clip, mask);
    if (!mask || !mask->GetCharacterInst() || !mask->GetCharacterInst()->GetRenderItem())
        return;
    KyvMatrix parent;
    // A clip without a parent leaves the matrix as constructed.
    if (KyvCIH* p = clip->GetParent())
        p->GetGlobalMatrix(parent);
    mask->GetCharacterInst()->GetRenderItem()->SetMaskMatrix(&parent);
}

KyvCIH* GetMask(KyvCIH* clip)
{
    const KyvRenderItem* item =
        clip && clip->GetCharacterInst() ? clip->GetCharacterInst()->GetRenderItem() : nullptr;
    // The render item's flag decides before the hidden member is read, so a member left behind
    // without the flag does not count as a mask.
    if (!item || !item->GetHasMask())
        return nullptr;
    return KyvDefinedClip(clip->Lookup(&StringPool::GetHidden(HSC_MaskMaster)));
}
