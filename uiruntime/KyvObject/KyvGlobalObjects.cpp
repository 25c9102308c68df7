// The members of the global Key, Mouse, Stage and Math objects.
//
// Key answers about the input word the movie target is routing: its tag
// (bits 0-1: 1 for a button or key), the controller byte (bits 2-9, the
// controller number plus 2) and the input code (bits 17 and up). With no
// word being routed it answers as for the word 0. The per-controller stick
// and trigger records have ten entries: a controller byte of 10 or more
// answers only "controller".
#include <cmath>

#include "uiruntime/KyvAnimationTarget.h"
#include "uiruntime/KyvObject/KyvBuiltInObjects.h"
#include "uiruntime/KyvObject/KyvObjectMethods.h"
#include "uiruntime/KyvRand.h"
#include "uiruntime/Movie/KyvCIH.h"

namespace
{

// Key ----------------------------------------------------------------------

u32 CurrentInput()
{
    // Without a movie target, or with one that is routing no word, this answers 0, which decodes
    // to tag 0, controller byte 0 and input code 0.
    const KyvAnimationTarget* t = gpKyvAnimationTarget;
    return t && t->mbHasCurrentInput ? t->mnCurrentInput : 0;
}

// Tells "no input" from an input word that is itself 0; CurrentInput answers both alike. The stick
// and trigger queries choose their record by this difference.
bool HasCurrentInput()
{
    return gpKyvAnimationTarget && gpKyvAnimationTarget->mbHasCurrentInput;
}

u32 Tag(u32 word)
{
    return word & 3u;
}

u32 ControllerByte(u32 word)
{
    // A byte of 3 stands for controller 1. Byte 0, which is also what no input gives, makes
    // getController answer -2.
    return (word >> 2) & 0xFFu;
}

s32 InputCode(u32 word)
{
    // The word is unsigned, so the shift brings in zeros and the code is 0 to 32767, never
    // negative. KeyGetAscii relies on this: it checks only the upper bound before indexing
    // kKeyCodes.
    return static_cast<s32>(word >> 17);
}

// Indexed by input codes 0 to 19 and holding the key codes that kKeyConstants names: code 1 gives
// 37 (LEFT), code 19 gives 27 (ESCAPED). -1 marks a code without a key. KeyCode and KeyGetAscii
// test against a literal 20, which must follow the size of this table.
constexpr s32 kKeyCodes[20] = {-1, 37, 39, 36, 35, 45, 46, -1, 8, -1, -1, -1, -1, 13, 38, 40, 33, 34, 9, 27};

s32 KeyCode(u32 word)
{
    const s32 code = InputCode(word);
    // Letters are reported by their capitals: 'q' (113) answers 81, the same as 'Q', so isDown(81)
    // matches both.
    if (code >= 'a' && code <= 'z')
        return code - 'a' + 'A';
    if (code >= 0 && code < 20)
        return kKeyCodes[code];
    return code;
}

KyvValue* KeyIsDown(KyvValue*, int nParams)
{
    if (nParams < 1)
        return KyvBoolean::Create(false);
    // Only the one word being routed is compared, so a script that asks outside input routing gets
    // false, and of two keys held together just the routed one can match.
    const u32 word = CurrentInput();
    // quirk: the state is not looked at, so a release of the key answers true too
    return KyvBoolean::Create(HasCurrentInput() && Tag(word) == 1 && KeyCode(word) == KyvArg(0)->toInteger());
}

KyvValue* KeyIsToggled(KyvValue*, int)
{
    // No toggle state is kept, so the answer is false for CAPSLOCK as for every other key.
    return KyvBoolean::Create(false);
}

KyvValue* KeyGetCode(KyvValue*, int)
{
    // With no input word the code is 0, and entry 0 of kKeyCodes makes the answer -1.
    return KyvNewInt(KeyCode(CurrentInput()));
}

KyvValue* KeyGetAscii(KyvValue*, int)
{
    const u32 word = CurrentInput();
    const s32 code = InputCode(word);
    // The table is used only when the word carries a controller byte: input code 1 answers 37 with
    // byte 2 but 1 with byte 0. Letters keep their case here, unlike in getCode.
    if (code < 20 && ControllerByte(word) != 0)
        return KyvNewInt(kKeyCodes[code]);
    return KyvNewInt(code);
}

KyvValue* KeyGetController(KyvValue*, int)
{
    return KyvNewInt(static_cast<s32>(ControllerByte(CurrentInput())) - 2);
}

KyvValue* AddListenerTo(KyvValueSet* set, int nParams)
{
    // Shared by Key and Mouse. Every path answers undefined, so a script cannot see whether its
    // listener was taken. Exactly one argument is needed; extra ones make the call do nothing.
    if (!set || nParams != 1)
        return gpUndefinedValue;
    KyvValue* listener = KyvArg(0);
    // A listener already in the set is left as it is, so adding it twice makes no second entry.
    if (!listener->getIsDefined() || set->has(listener))
        return gpUndefinedValue;
    // The kind is tested before the cast, and the order of the two conditions must stay. A clip in
    // any state but kNormal is not taken as a listener.
    if (listener->GetKind() == KyvVFT_CharacterInstHandle &&
        static_cast<KyvCIH*>(listener)->meState != KyvCIH::kNormal)
        return gpUndefinedValue;
    set->add(listener);
    return gpUndefinedValue;
}

KyvValue* RemoveListenerFrom(KyvValueSet* set, int nParams)
{
    if (!set || nParams != 1)
        return KyvBoolean::Create(false);
    KyvValue* listener = KyvArg(0);
    // True only when the listener was in the set and has now left it; an unknown or undefined
    // listener answers false without remove being called.
    return KyvBoolean::Create(listener->getIsDefined() && set->has(listener) && set->remove(listener));
}

KyvValueSet* KeyListeners()
{
    // The set is a member of the target itself, so the pointer is good only as long as that target
    // lives and should be fetched anew for each call.
    return gpKyvAnimationTarget ? &gpKyvAnimationTarget->mListenerSet : nullptr;
}

KyvValueSet* MouseListeners()
{
    return gpKyvAnimationTarget ? &gpKyvAnimationTarget->mMouseListenerSet : nullptr;
}

KyvValue* KeyAddListener(KyvValue*, int nParams)
{
    return AddListenerTo(KeyListeners(), nParams);
}

KyvValue* KeyRemoveListener(KyvValue*, int nParams)
{
    return RemoveListenerFrom(KeyListeners(), nParams);
}

KyvValue* KeyGetAnalogStickInfo(KyvValue*, int)
{
    KyvObject* o = KyvNewPlainObject();
    if (!o)
        return nullptr;
    const u32 word = CurrentInput();
    const u32 controller = ControllerByte(word);
    KyvSetMember(o, "controller", KyvNewInt(static_cast<s32>(controller) - 2));
    // The byte can be as high as 255, so this test has to stay ahead of the indexing below.
    if (controller >= KyvAnimationTarget::kNumAnalogControllers)
        return o;
    const s32 code = InputCode(word);
    const KyvAnimationTarget::AnalogStick* stick = nullptr;
    // With no input word the left stick of record 0 is answered. While a word is routed, only code
    // 501 (left) or 502 (right) selects a stick; for any other code the object carries no axis
    // members.
    if (!HasCurrentInput() || code == 501)
        stick = &KyvAnimationTarget::sgAStickLeft[controller];
    else if (code == 502)
        stick = &KyvAnimationTarget::sgAStickRight[controller];
    if (stick)
    {
        KyvSetMember(o, "fXAxisValue", KyvNewFloat(stick->fXAxisValue));
        KyvSetMember(o, "fYAxisValue", KyvNewFloat(stick->fYAxisValue));
    }
    return o;
}

KyvValue* KeyGetAnalogTriggerInfo(KyvValue*, int)
{
    KyvObject* o = KyvNewPlainObject();
    if (!o)
        return nullptr;
    // Without an input word this falls back to byte 2, reported as controller 0, whereas the stick
    // query uses byte 0 and reports -2. The input code plays no part: both triggers are answered
    // for any key.
    const u32 controller = HasCurrentInput() ? ControllerByte(CurrentInput()) : 2u;
    KyvSetMember(o, "controller", KyvNewInt(static_cast<s32>(controller) - 2));
    if (controller < KyvAnimationTarget::kNumAnalogControllers)
    {
        const KyvAnimationTarget::AnalogTriggers& t = KyvAnimationTarget::sgATriggers[controller];
        KyvSetMember(o, "fLeftTrigger", KyvNewFloat(t.fLeft));
        KyvSetMember(o, "fRightTrigger", KyvNewFloat(t.fRight));
    }
    return o;
}

struct KeyConstant
{
    const char* name;
    s32 value;
};
// The numbers are those getCode answers, so a script can compare the two: input code 1 gives 37,
// which is Key.LEFT.
constexpr KeyConstant kKeyConstants[] = {
    {"BACKSPACE", 8}, {"CAPSLOCK", 20}, {"CONTROL", 17}, {"DELETEKEY", 46}, {"DOWN", 40}, {"END", 35},
    {"ENTER", 13},    {"ESCAPED", 27},  {"HOME", 36},    {"INSERT", 45},    {"LEFT", 37}, {"PGDN", 34},
    {"PGUP", 33},     {"RIGHT", 39},    {"SHIFT", 16},   {"SPACE", 32},     {"TAB", 9},   {"UP", 38},
};

constexpr KyvMethodRow kKeyMethods[] = {
    {"isDown", KeyIsDown},
    {"isToggled", KeyIsToggled},
    {"getCode", KeyGetCode},
    {"getAscii", KeyGetAscii},
    {"getController", KeyGetController},
    {"addListener", KeyAddListener},
    {"removeListener", KeyRemoveListener},
    {"getAnalogStickInfo", KeyGetAnalogStickInfo},
    {"getAnalogTriggerInfo", KeyGetAnalogTriggerInfo},
};
// One slot for each row of kKeyMethods, in the same order, since one row index serves both arrays.
// The method objects are shared by all lookups until CleanNativeFunctions releases them.
KyvNativeFunction* sKeySlots[std::size(kKeyMethods)] = {};

// Mouse --------------------------------------------------------------------

KyvValue* MouseAddListener(KyvValue*, int nParams)
{
    return AddListenerTo(MouseListeners(), nParams);
}

KyvValue* MouseRemoveListener(KyvValue*, int nParams)
{
    return RemoveListenerFrom(MouseListeners(), nParams);
}

constexpr KyvMethodRow kMouseMethods[] = {
    {"addListener", MouseAddListener},
    {"removeListener", MouseRemoveListener},
};
KyvNativeFunction* sMouseSlots[std::size(kMouseMethods)] = {};

// Math ---------------------------------------------------------------------

float F(int i)
{
    // Does not look at the argument count; each caller checks nParams first.
    return KyvArg(i)->toFloat();
}

// The function is a template argument, so each instance has the plain signature a method row
// needs. The work is done in double and the answer rounded to float. Too few arguments give
// undefined, but a value outside the function's domain gives NaN: sqrt of -1, for example.
template <double (*Fn)(double)> KyvValue* Unary(KyvValue*, int nParams)
{
    if (nParams < 1)
        return gpUndefinedValue;
    return KyvNewFloat(static_cast<float>(Fn(static_cast<double>(F(0)))));
}

// std::sin has several overloads; this wrapper and those after it each fix the double one under a
// name Unary can take.
double Sin(double x)
{
    return std::sin(x);
}
double Cos(double x)
{
    return std::cos(x);
}
double Tan(double x)
{
    return std::tan(x);
}
double Asin(double x)
{
    return std::asin(x);
}
double Acos(double x)
{
    return std::acos(x);
}
double Atan(double x)
{
    return std::atan(x);
}
double Exp(double x)
{
    return std::exp(x);
}
double Log(double x)
{
    return std::log(x);
}
double Sqrt(double x)
{
    return std::sqrt(x);
}
double Ceil(double x)
{
    return std::ceil(x);
}
double Floor(double x)
{
    return std::floor(x);
}

KyvValue* MathAtan2(KyvValue*, int nParams)
{
    if (nParams < 2)
        return gpUndefinedValue;
    // The first argument is y and the second x: atan2(1, 0) is about 1.5708, atan2(0, 1) is 0.
    return KyvNewFloat(static_cast<float>(std::atan2(static_cast<double>(F(0)), static_cast<double>(F(1)))));
}

KyvValue* MathPow(KyvValue*, int nParams)
{
    if (nParams < 2)
        return gpUndefinedValue;
    return KyvNewFloat(static_cast<float>(std::pow(static_cast<double>(F(0)), static_cast<double>(F(1)))));
}

KyvValue* MathMin(KyvValue*, int nParams)
{
    if (nParams < 2)
        return gpUndefinedValue;
    const float a = F(0), b = F(1);
    // Any comparison with NaN is false, so the second argument is answered: min(NaN, 3) is 3 but
    // min(3, NaN) is NaN. MathMax behaves the same way. Arguments after the second are ignored.
    return KyvNewFloat(a < b ? a : b);
}

KyvValue* MathMax(KyvValue*, int nParams)
{
    if (nParams < 2)
        return gpUndefinedValue;
    // quirk: of two equal values the second is answered, as a float
    const float a = F(0), b = F(1);
    return KyvNewFloat(a > b ? a : b);
}

KyvValue* MathAbs(KyvValue*, int nParams)
{
    if (nParams < 1)
        return gpUndefinedValue;
    KyvValue* a = KyvArg(0);
    if (a->GetKind() == KyvVFT_Integer && a->getIsDefined())
    {
        // quirk: an integer stays an integer (the smallest one stays itself)
        const s32 n = a->toInteger();
        // The negation is unsigned because negating the smallest s32 would overflow, which is
        // undefined for signed numbers. For -5 it computes 0 - 4294967291, which wraps to 5.
        return KyvNewInt(n < 0 ? static_cast<s32>(0u - static_cast<u32>(n)) : n);
    }
    return KyvNewFloat(std::fabs(a->toFloat()));
}

s32 Truncate(double d)
{
    // NaN is the one value unequal to itself. It and the out-of-range values are caught before the
    // cast, because converting them to s32 is undefined.
    if (!(d == d))
        return 0;
    if (d >= 2147483647.0)
        return 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int, and the minus sign would
    // apply only afterwards.
    if (d <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<s32>(d);
}

KyvValue* MathRound(KyvValue*, int nParams)
{
    if (nParams < 1)
        return gpUndefinedValue;
    // quirk: halves go away from zero (-2.5 gives -3)
    const double x = static_cast<double>(F(0));
    // Truncate cuts toward zero after the shift by a half: 2.4 becomes 2.9 and gives 2, 2.5
    // becomes 3.0 and gives 3, and 0 becomes -0.5 and gives 0. The sum must be in double: in
    // float, 0.49999997 + 0.5 would round up to 1.
    return KyvNewInt(Truncate(x > 0.0 ? x + 0.5 : x - 0.5));
}

KyvValue* MathRandom(KyvValue*, int)
{
    return KyvNewFloat(KyvMathRandomOf(KyvRand()));
}

constexpr KyvMethodRow kMathMethods[] = {
    {"sin", Unary<Sin>},     {"cos", Unary<Cos>},   {"atan2", MathAtan2},  {"round", MathRound},
    {"min", MathMin},        {"max", MathMax},      {"abs", MathAbs},      {"acos", Unary<Acos>},
    {"asin", Unary<Asin>},   {"atan", Unary<Atan>}, {"ceil", Unary<Ceil>}, {"exp", Unary<Exp>},
    {"floor", Unary<Floor>}, {"log", Unary<Log>},   {"pow", MathPow},      {"random", MathRandom},
    {"sqrt", Unary<Sqrt>},   {"tan", Unary<Tan>},
};
KyvNativeFunction* sMathSlots[std::size(kMathMethods)] = {};

} // namespace

// Scales the full u32 range by 2 to the 32nd: 0 gives 0 and 2147483648 gives 0.5.
float KyvMathRandomOf(u32 raw)
{
    // quirk: single precision rounds raw numbers from 4294967168 up to exactly 1
    return static_cast<float>(raw) / 4294967296.0f;
}

int MathMembersIndex(const JxStringC& name)
{
    // Counts from 1, so "sin" answers 1; KyvMathObj::objectMemberLookup takes the 1 off again
    // before it picks the row.
    return KyvFindMethod(kMathMethods, name, false) + 1;
}

KyvValue* KyvKey::objectMemberLookup(KyvValue* pThis, const JxStringC* pName) const
{
    if (pName && getIsDefined())
    {
        // Constants and methods come before the object's ordinary members, so a script that
        // assigns Key.LEFT still reads 37.
        for (const KeyConstant& c : kKeyConstants)
            if (*pName == c.name)
                return KyvNewInt(c.value);
        if (KyvNativeFunction* fn =
                KyvRowMethod(kKeyMethods, sKeySlots, KyvFindMethod(kKeyMethods, *pName, false)))
            return fn;
    }
    return KyvObject::objectMemberLookup(pThis, pName);
}

KyvValue* KyvMouse::objectMemberLookup(KyvValue* pThis, const JxStringC* pName) const
{
    if (pName)
        if (KyvNativeFunction* fn =
                KyvRowMethod(kMouseMethods, sMouseSlots, KyvFindMethod(kMouseMethods, *pName, false)))
            return fn;
    return KyvObject::objectMemberLookup(pThis, pName);
}

KyvValue* KyvStage::objectMemberLookup(KyvValue* pThis, const JxStringC* pName) const
{
    if (pName)
    {
        // The host is asked on each read, so a changed size shows at once. Without the callback
        // the answer is undefined, and the ordinary members are not searched.
        if (*pName == "width")
            return gKyvFuncs.pfnGetStageWidth ? KyvNewFloat(gKyvFuncs.pfnGetStageWidth()) : gpUndefinedValue;
        if (*pName == "height")
            return gKyvFuncs.pfnGetStageHeight ? KyvNewFloat(gKyvFuncs.pfnGetStageHeight())
                                               : gpUndefinedValue;
        // The lookup ends here, so these two read as undefined even after a script has assigned
        // them.
        if (*pName == "align" || *pName == "scaleMode")
            return gpUndefinedValue;
    }
    return KyvObject::objectMemberLookup(pThis, pName);
}

KyvValue* KyvMathObj::objectMemberLookup(KyvValue* pThis, const JxStringC* pName) const
{
    if (pName)
        if (KyvNativeFunction* fn = KyvRowMethod(kMathMethods, sMathSlots, MathMembersIndex(*pName) - 1))
            return fn;
    return KyvObject::objectMemberLookup(pThis, pName);
}

void KyvKey::CleanNativeFunctions()
{
    // Lookups hand out the objects in these slots, so this belongs at shutdown, after the last
    // script has run. Stage has no methods and so needs no such call.
    KyvReleaseSharedMethods(sKeySlots, static_cast<int>(std::size(sKeySlots)));
}

void KyvMouse::CleanNativeFunctions()
{
    KyvReleaseSharedMethods(sMouseSlots, static_cast<int>(std::size(sMouseSlots)));
}

void KyvMathObj::CleanNativeFunctions()
{
    KyvReleaseSharedMethods(sMathSlots, static_cast<int>(std::size(sMathSlots)));
}
