// Focus and directional navigation: grid positions read from instance names,
// the best neighbour in a direction, explicit "_up"/"_down"/"_left"/"_right"
// members, and the primary input pressing and releasing the focus button.
#include "uiruntime/Display/KyvCharacterInst.h"
#include "uiruntime/KyvActionInterpreter.h"
#include "uiruntime/KyvAnimationTarget.h"
#include "uiruntime/KyvValue/KyvPrimitives.h"
#include "uiruntime/Movie/KyvCIH.h"

namespace
{
// These are compared with or passed as a button's state. StateOf answers 0 for a clip that is no
// button, so 0 must stay different from all three.
constexpr u32 kStateUp = 1, kStateOver = 2, kStateDown = 4;
constexpr u32 kRollOverCond = 0x1, kRollOutCond = 0x2, kPressCond = 0x4, kReleaseCond = 0x8,
              kReleaseOutsideCond = 0x40;
// Containers the search enters or climbs before it answers none.
constexpr u32 kMaxNavigationDepth = 32;
constexpr long kMaxGridNumber = 1000000000;

bool IsDirection(s32 type)
{
    return type == KyvInputType_Up || type == KyvInputType_Down || type == KyvInputType_Left ||
           type == KyvInputType_Right;
}

const char* DirectionMember(s32 type)
{
    switch (type)
    {
    case KyvInputType_Up:
        return "_up";
    case KyvInputType_Down:
        return "_down";
    case KyvInputType_Left:
        return "_left";
    case KyvInputType_Right:
        return "_right";
    default:
        return nullptr;
    }
}

// Sprites count as well as buttons, because the search can enter a sprite and look for a button
// inside it. A null clip gives false.
bool Navigable(const KyvCIH* c)
{
    const KyvCharacterInst* inst = c ? c->GetCharacterInst() : nullptr;
    return inst && (inst->IsSpriteBased() || inst->IsButton());
}

u32 StateOf(KyvCIH* clip)
{
    KyvCharacterInst* inst = clip ? clip->GetCharacterInst() : nullptr;
    return inst && inst->IsButton() ? static_cast<KyvCharacterButtonInst*>(inst)->mnState : 0;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The number of the digit run ending at end (inclusive); start gets the run's
// first index.
long DigitRun(const char* s, long end, long& start)
{
    start = end;
    while (start > 0 && IsDigit(s[start - 1]))
        --start;
    long v = 0;
    for (long i = start; i <= end; ++i)
        v = v >= kMaxGridNumber ? kMaxGridNumber : v * 10 + (s[i] - '0');
    return v;
}
} // namespace

// Reads the last two numbers of a name that ends in "_x_y" or "x_y". For "btn_2_13" the trailing
// run gives y = 13 and the run before the underscore gives x = 2. *pY is written before the x part
// is checked, so a false answer can leave it changed; callers go by the result.
bool GetCharacterGridPosition(const JxStringC& strText, long* pX, long* pY)
{
    const char* s = strText.c_str();
    const long n = s ? static_cast<long>(strText.GetLength()) : 0;
    if (n == 0 || !IsDigit(s[n - 1]))
        return false;
    long start;
    *pY = DigitRun(s, n - 1, start);
    // The test start < 2 comes first because the next two read s[start - 1] and s[start - 2]. "_5"
    // has start 1 and is refused here.
    if (start < 2 || s[start - 1] != '_' || !IsDigit(s[start - 2]))
        return false;
    *pX = DigitRun(s, start - 2, start);
    return true;
}

// Lower is better, and -1 means the cell does not lie in that direction. Distance across the
// direction weighs ten times the distance along it. Going up from (2, 3), the cell (2, 1) scores 2
// while the nearer diagonal (3, 2) scores 1 + 10 = 11, so the straight one wins.
float _getButtonScore(s32 dir, int curX, int curY, int x, int y)
{
    const long dx = static_cast<long>(x) - curX, dy = static_cast<long>(y) - curY;
    const auto abs = [](long v) { return static_cast<float>(v < 0 ? -v : v); };
    switch (dir)
    {
    case KyvInputType_Up:
        return dy < 0 ? abs(dy) + 10.0f * abs(dx) : -1.0f;
    case KyvInputType_Down:
        return dy > 0 ? abs(dy) + 10.0f * abs(dx) : -1.0f;
    case KyvInputType_Left:
        return dx < 0 ? abs(dx) + 10.0f * abs(dy) : -1.0f;
    case KyvInputType_Right:
        return dx > 0 ? abs(dx) + 10.0f * abs(dy) : -1.0f;
    default:
        return -1.0f;
    }
}

namespace
{
// Searches the members of pCIH. With a start clip it takes the lowest score from that clip's grid
// position; without one it takes the first usable member. A chosen sprite is entered without a
// start, and a container with no match is left for its parent. The answer is not AddRef'd, so a
// caller that keeps it must do so.
KyvCIH* BestButton(const KyvAnimationTarget& target, s32 dir, KyvCIH* pCIH, KyvCIH* pInstStart, u32 depth)
{
    if (!pCIH || depth >= kMaxNavigationDepth)
        return nullptr;
    long curX = 0, curY = 0;
    if (pInstStart)
        GetCharacterGridPosition(pInstStart->mName, &curX, &curY);
    KyvCIH* chosen = nullptr;
    float best = 1e9f;
    const KyvNativeHash& table = pCIH->mNativeHash;
    for (KyvHashItem* item = table.GetFirstItem(); item; item = table.GetNextItem(item))
    {
        KyvCIH* c = KyvDefinedClip(item->mValue);
        long x = 0, y = 0;
        if (!c || c == pInstStart || !Navigable(c) || !GetCharacterGridPosition(item->Key, &x, &y) ||
            target.IsInputMasked(c))
            continue;
        // Without a start there is no position to measure from, so the first member in table order
        // that passed the tests above is taken and dir plays no part.
        if (!pInstStart)
        {
            chosen = c;
            break;
        }
        const float score = _getButtonScore(dir, static_cast<int>(curX), static_cast<int>(curY),
                                            static_cast<int>(x), static_cast<int>(y));
        // quirk: ties keep the member met first in table order.
        if (score >= 0.0f && score < best)
        {
            best = score;
            chosen = c;
        }
    }
    if (chosen)
    {
        if (chosen->GetCharacterInst()->mnCharInstType == KyvCharacterType_Sprite)
            return BestButton(target, dir, chosen, nullptr, depth + 1);
        return chosen;
    }
    // The container just searched becomes the start, so its own grid name gives the position one
    // level up. A sprite entered in vain is thus left again and the search goes on past it in the
    // same direction. Each step in or out adds to depth, which bounds the walk.
    return BestButton(target, dir, pCIH->GetParent(), pCIH, depth + 1);
}
} // namespace

KyvCIH* GetBestButton(s32 eType, KyvCIH* pCIH, KyvCIH* pInstStart)
{
    return gpKyvAnimationTarget ? BestButton(*gpKyvAnimationTarget, eType, pCIH, pInstStart, 0) : nullptr;
}

// Keeps the present focus while its name is still a grid position. Otherwise the old button is
// rolled out and the first button of mButtonSet with a grid name takes over, or the focus stays
// null if there is none. mpFocusButton owns a reference.
void KyvAnimationTarget::SetValidFocusButton()
{
    long x, y;
    if (mpFocusButton && GetCharacterGridPosition(mpFocusButton->mName, &x, &y))
        return;
    if (KyvCIH* old = mpFocusButton)
    {
        GotoButtonState(old, kStateUp);
        DoButtonActions(old, kRollOutCond);
        // The member is cleared before the reference goes, so it does not point at a clip that the
        // Release may have freed.
        mpFocusButton = nullptr;
        old->Release();
    }
    for (u16 slot = 0; slot < mButtonSet.Capacity(); ++slot)
    {
        KyvCIH* b = KyvDefinedClip(mButtonSet.At(slot));
        if (!b || b->mName.IsEmpty() || !GetCharacterGridPosition(b->mName, &x, &y))
            continue;
        mpFocusButton = b;
        b->AddRef();
        GotoButtonState(b, kStateOver);
        DoButtonActions(b, kRollOverCond);
        return;
    }
}

// Looks in the focus button's parent for a member named after the direction, which may be a clip,
// a path text or a function. The answer 1 means a function used up the input. With 0, *ppNewButton
// is either null or a clip carrying a reference that the caller must release.
int KyvAnimationTarget::HandleFocusButton(s32 type, s32 state, KyvCIH** ppNewButton)
{
    *ppNewButton = nullptr;
    KyvCIH* focus = mpFocusButton;
    if (!focus || state != KyvInputState_Pressed || !IsDirection(type))
        return 0;
    KyvCIH* parent = focus->GetParent();
    if (!parent)
        return 0;
    const JxStringC memberName(DirectionMember(type));
    KyvValue* member = parent->Lookup(&memberName);
    if (!member)
        return 0;
    KyvValue* result = nullptr; // a function's answer, held
    if (member->isString())
    {
        KyvValue* object = nullptr;
        JxStringC rest;
        const JxStringC path(member->c_string()->str);
        getContext(parent, nullptr, &path, &object, rest); // a simple name: parent and the name
        if (object && object->getIsDefined())
        {
            // An empty rest means the path led all the way to a clip. Otherwise the remaining name
            // is looked up inside the clip reached, and what is found replaces the text as the
            // member examined below.
            KyvCIH* clip = KyvDefinedClip(object);
            if (rest.IsEmpty() && Navigable(clip) && !IsInputMasked(clip))
            {
                *ppNewButton = clip;
                clip->AddRef();
                return 0;
            }
            if (!rest.IsEmpty() && clip && clip->GetCharacterInst()->IsSpriteBased())
                if (KyvValue* found = clip->Lookup(&rest))
                    member = found;
        }
    }
    if (member->isScriptFunction())
    {
        KyvActionInterpreter& in = gKyvActionInterpreter;
        KyvActionInterpreter::Entry e;
        // The script may replace the member or remove the parent while it runs, so both are held
        // until the call is over.
        parent->AddRef();
        member->AddRef();
        in.BeginEntry(e, nullptr);
        const s32 base = in.stack.Depth();
        if (in.scopePush(in.thisStack, parent))
        {
            in.callFunction(parent, member, 0, nullptr, nullptr, true);
            in.thisStack.pop();
        }
        // Only a depth above base shows that the call left an answer. It is referenced before
        // EndEntry closes the entry it was made in.
        if (!in.Stopped() && in.stack.Depth() > base)
        {
            result = in.stackAt(0);
            result->AddRef();
        }
        in.EndEntry(e);
        member->Release();
        parent->Release();
        if (!KyvDefinedClip(result))
        {
            if (result)
                result->Release();
            return 1; // the function consumed the input
        }
        member = result;
    }
    KyvCIH* clip = KyvDefinedClip(member);
    if (clip && Navigable(clip) && !IsInputMasked(clip))
    {
        *ppNewButton = clip;
        clip->AddRef();
    }
    // Released only now: until the clip has its own reference for the caller, this one may be what
    // keeps it alive.
    if (result)
        result->Release();
    return 0;
}

// A direction moves the focus, and the primary button presses or releases it. pNewButton is the
// explicit target, if there is one: a sprite is searched for its first usable button, a button is
// taken as it is, and null starts the grid search from the focus.
void KyvAnimationTarget::HandleAutoNav(KyvCIH* pNewButton, s32 type, s32 state)
{
    if (IsDirection(type))
    {
        if (mbButtonDown || state != KyvInputState_Pressed)
            return;
        // This may give the focus to a first button. The same key press then moves on from that
        // button.
        SetValidFocusButton();
        KyvCIH* focus = mpFocusButton;
        if (!focus)
            return;
        KyvCIH* next;
        if (!pNewButton)
            next = BestButton(*this, type, focus->GetParent(), focus, 0);
        else if (pNewButton->GetCharacterInst()->IsSpriteBased())
            next = BestButton(*this, type, pNewButton, nullptr, 0);
        else
            next = pNewButton;
        if (!next)
            return;
        GotoButtonState(focus, kStateUp);
        GotoButtonState(next, kStateOver);
        DoButtonActions(focus, kRollOutCond);
        DoButtonActions(next, kRollOverCond);
        // next can be the focus button itself, so its new reference is taken before the old one is
        // released.
        next->AddRef();
        mpFocusButton = next;
        focus->Release();
        return;
    }
    if (type != KyvInputType_MouseButton0)
        return;
    KyvCIH* focus = mpFocusButton;
    if (!focus)
    {
        // With no focus the flag still follows the input, so a direction pressed during the hold
        // is ignored above.
        mbButtonDown = state != KyvInputState_Released;
        return;
    }
    if (!mbButtonDown && state == KyvInputState_Pressed)
    {
        mbButtonDown = true;
        GotoButtonState(focus, kStateDown);
        DoButtonActions(focus, kPressCond);
    }
    else if (mbButtonDown && state == KyvInputState_Released)
    {
        mbButtonDown = false;
        // A press set the state to down, so finding it over means something else changed it during
        // the hold.
        if (StateOf(focus) == kStateOver)
        {
            // quirk: a release after the pointer left the held button is a
            // release outside followed by a roll-over (a release when the
            // button's parent is being dragged).
            GotoButtonState(focus, kStateUp);
            DoButtonActions(focus, kReleaseOutsideCond);
            GotoButtonState(focus, kStateOver);
            DoButtonActions(focus, mpDragMC && mpDragMC == focus->GetParent() ? kReleaseCond : kRollOverCond);
        }
        else
        {
            GotoButtonState(focus, kStateOver);
            DoButtonActions(focus, kReleaseCond);
        }
    }
}
