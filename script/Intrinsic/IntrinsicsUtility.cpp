// Maths, random numbers, time, input, trace, UI calls and game glue.
#include <climits>
#include <cmath>

#include "foundation/core/FloatToInt.h"
#include "foundation/loop/Clocks.h"
#include "foundation/services/CommandLine.h"
#include "foundation/services/RandomNumberManager.h"
#include "script/GameShell.h"
#include "script/Intrinsic/ActionIntrinsics.h"
#include "script/Intrinsic/IntrinsicArgs.h"
#include "script/Intrinsic/IntrinsicWorld.h"
#include "script/ManagerScriptKilnish.h"

namespace Script
{

using namespace Args;

namespace
{

// The maths function is a template argument, so the six trigonometric natives share this one step
// of reading slot 0 and packing the float result.
template <f32 (*F)(f32)> s32 FloatFunction(RegisterSlot** args)
{
    return FloatResult(F(Float(args, 0)));
}

// The wrappers from here to AtanF give each function a single f32 signature; std::cos and its kin
// are overloaded names.
f32 CosF(f32 v)
{
    return std::cos(v);
}
f32 SinF(f32 v)
{
    return std::sin(v);
}
f32 TanF(f32 v)
{
    return std::tan(v);
}
// An input outside -1 to 1 yields NaN, here and in AsinF, and it is passed on to the script
// unchanged.
f32 AcosF(f32 v)
{
    return std::acos(v);
}
f32 AsinF(f32 v)
{
    return std::asin(v);
}
f32 AtanF(f32 v)
{
    return std::atan(v);
}

// An int from low to high, both included. Below INT_MAX the generator's own
// range call; with high INT_MAX, high + 1 does not fit, so the same one draw is
// scaled over the range in 64 bits.
s32 RandomInclusive(RandomNumber& generator, s32 low, s32 high, s32 (RandomNumberManager::*rand)(s32, s32),
                    RandomNumberManager& manager)
{
    // The range call leaves out its upper end, hence the + 1: for 1 to 6 it is called with 1 and
    // 7.
    if (high < INT_MAX)
        return (manager.*rand)(low, high + 1);
    // Needs 64 bits: from INT_MIN to INT_MAX the span is 4294967296. For low 0 the span is
    // 2147483648, and a draw of 0.5 gives 1073741824.
    const s64 span = static_cast<s64>(high) + 1 - low;
    const s64 r = low + static_cast<s64>(static_cast<f64>(generator.FRand()) * static_cast<f64>(span));
    // Catches a draw of exactly 1.0, which would land on high + 1 and not fit an s32. It falls
    // back to low.
    return r < low || r > high ? low : static_cast<s32>(r);
}

// quirk: the trace natives resolve their text and print nothing, as the
// shipped game's debug output goes nowhere; no host trace channel is fed.
s32 TraceText(RegisterSlot** args, u32 textSlot)
{
    (void)Text(args, textSlot);
    return 1;
}

// Slot 0 is the function text, slot 1 an int, and the text arguments start at slot 2, so a count
// of 3 reads slots 2 to 4. The count must not exceed 10, the size of the array; the wrappers below
// pass 0 to 10.
s32 KyvCall(RegisterSlot** args, s32 count)
{
    const char* texts[10] = {};
    for (s32 k = 0; k < count; ++k)
        texts[k] = Text(args, 2 + static_cast<u32>(k));
    GetGameShell().CallKyvFunctionMultiArg(Int(args, 1), Text(args, 0), count, texts);
    return 1;
}

} // namespace

s32 AbsF(RegisterSlot** args)
{
    return FloatResult(std::fabs(Float(args, 0)));
}

// The most negative int has no positive counterpart: it wraps to itself.
s32 AbsI(RegisterSlot** args)
{
    const s32 v = Int(args, 0);
    // The negation is done in unsigned arithmetic because negating the lowest int as signed would
    // overflow. For -5 it gives 5.
    return v < 0 ? static_cast<s32>(0u - static_cast<u32>(v)) : v;
}

s32 IntToFloat(RegisterSlot** args)
{
    return FloatResult(static_cast<f32>(Int(args, 0)));
}

s32 EnumToInt(RegisterSlot** args)
{
    return Int(args, 0);
}

s32 IntToEnum(RegisterSlot** args)
{
    return Int(args, 0);
}

s32 RoundFloatToInt(RegisterSlot** args)
{
    return FloatToS32(Float(args, 0) + 0.5f);
}

s32 FloorFloatToInt(RegisterSlot** args)
{
    // Floor comes before the conversion so that negatives go down: -2.5 becomes -3, while
    // CeilFloatToInt gives -2.
    return FloatToS32(std::floor(Float(args, 0)));
}

s32 CeilFloatToInt(RegisterSlot** args)
{
    return FloatToS32(std::ceil(Float(args, 0)));
}

s32 RandomInt(RegisterSlot** args)
{
    RandomNumberManager* manager = RandomNumberManager::GetSingleton();
    // Without a manager the low bound is returned, a value still within the requested range. The
    // other random natives do the same.
    if (manager == nullptr)
        return Int(args, 0);
    // The generator and the member function must belong to the same stream, since RandomInclusive
    // uses one or the other depending on high. TrueRandomInt passes the non-critical pair.
    return RandomInclusive(manager->m_CriticalRand, Int(args, 0), Int(args, 1), &RandomNumberManager::Rand,
                           *manager);
}

s32 TrueRandomInt(RegisterSlot** args)
{
    RandomNumberManager* manager = RandomNumberManager::GetSingleton();
    if (manager == nullptr)
        return Int(args, 0);
    return RandomInclusive(manager->m_NonCriticalRand, Int(args, 0), Int(args, 1),
                           &RandomNumberManager::NonCriticalRand, *manager);
}

s32 RandomFloat(RegisterSlot** args)
{
    RandomNumberManager* manager = RandomNumberManager::GetSingleton();
    return FloatResult(manager != nullptr ? manager->FRand(Float(args, 0), Float(args, 1)) : Float(args, 0));
}

s32 TrueRandomFloat(RegisterSlot** args)
{
    RandomNumberManager* manager = RandomNumberManager::GetSingleton();
    return FloatResult(manager != nullptr ? manager->NonCriticalFRand(Float(args, 0), Float(args, 1))
                                          : Float(args, 0));
}

// A zero vector has no direction: it stays zero.
s32 normalise(RegisterSlot** args)
{
    const cVector v = Vector(args, 0);
    // The result overwrites the input slots. The length test comes first so that RecipLength is
    // not asked for the inverse of zero: (3, 0, 4) becomes about (0.6, 0, 0.8).
    SetVector(args, 0, v.Dot(v) > 0.0f ? v * v.RecipLength() : cVector(0.0f, 0.0f, 0.0f, 0.0f));
    return 1;
}

s32 dot(RegisterSlot** args)
{
    // A vector takes three slots, so the second one starts at slot 3.
    return FloatResult(Vector(args, 0).Dot(Vector(args, 3)));
}

s32 Cos(RegisterSlot** args)
{
    return FloatFunction<CosF>(args);
}

s32 Sin(RegisterSlot** args)
{
    return FloatFunction<SinF>(args);
}

s32 Tan(RegisterSlot** args)
{
    return FloatFunction<TanF>(args);
}

s32 Acos(RegisterSlot** args)
{
    return FloatFunction<AcosF>(args);
}

s32 Asin(RegisterSlot** args)
{
    return FloatFunction<AsinF>(args);
}

s32 Atan(RegisterSlot** args)
{
    return FloatFunction<AtanF>(args);
}

// quirk: x comes first, so the call reads Atan2(x, y) for atan2(y, x).
s32 Atan2(RegisterSlot** args)
{
    // With x = 0 in slot 0 and y = 1 in slot 1 this is atan2(1, 0), about 1.571.
    return FloatResult(std::atan2(Float(args, 1), Float(args, 0)));
}

s32 GetTimeInSeconds(RegisterSlot** args)
{
    // The time goes back through slot 0; the returned 1 is not the time. GetTimeInMilliSeconds
    // works the same way.
    SetFloat(args, 0, KESTRA::Clocks::GetActiveGameClock().GetTimeSeconds());
    return 1;
}

s32 GetTimeInMilliSeconds(RegisterSlot** args)
{
    // The shift divides the ticks by four and drops the remainder: 4003 ticks give 1000.
    SetInt(args, 0, KESTRA::Clocks::GetActiveGameClock().m_Ticks >> 2);
    return 1;
}

s32 GetAnalogInput(RegisterSlot** args)
{
    const s32 player = Int(args, 0);
    // Slot 0 is input only; the two axes are written to slots 1 and 2.
    SetFloat(args, 1, GetIntrinsicWorld().GetAnalogX(player));
    SetFloat(args, 2, GetIntrinsicWorld().GetAnalogY(player));
    return 1;
}

s32 TRACE(RegisterSlot** args)
{
    return TraceText(args, 0);
}
s32 WARNING(RegisterSlot** args)
{
    return TraceText(args, 0);
}
s32 SPAM(RegisterSlot** args)
{
    return TraceText(args, 0);
}
s32 TRACEINT(RegisterSlot** args)
{
    return TraceText(args, 0);
}
s32 TRACEFLOAT(RegisterSlot** args)
{
    return TraceText(args, 0);
}
s32 TRACEBOOL(RegisterSlot** args)
{
    return TraceText(args, 0);
}
s32 TRACEBLUEPRINT(RegisterSlot** args)
{
    return TraceText(args, 0);
}
s32 TRACEXY(RegisterSlot** args)
{
    // The text is in slot 2 in the XY forms and in slot 4 in the scaled ones, so each wrapper must
    // pass its own slot number.
    return TraceText(args, 2);
}
s32 TRACEXYINT(RegisterSlot** args)
{
    return TraceText(args, 2);
}
s32 TRACEXYFLOAT(RegisterSlot** args)
{
    return TraceText(args, 2);
}
s32 TRACEXYBOOL(RegisterSlot** args)
{
    return TraceText(args, 2);
}
s32 TRACEXY_SCALED(RegisterSlot** args)
{
    return TraceText(args, 4);
}
s32 TRACEXYINT_SCALED(RegisterSlot** args)
{
    return TraceText(args, 4);
}
s32 TRACEXYFLOAT_SCALED(RegisterSlot** args)
{
    return TraceText(args, 4);
}
s32 Assert(RegisterSlot** args)
{
    // Only the text in slot 1 is resolved. Slot 0 is not read, so the result is 1 whatever it
    // holds and the script runs on.
    return TraceText(args, 1);
}
s32 DEBUGTRACE(RegisterSlot** args)
{
    (void)EntityArg(args, 0);
    return TraceText(args, 1);
}

s32 StartSelectedScreen(RegisterSlot** args)
{
    return Answer(GetGameShell().StartSelectedScreen(Int(args, 0)));
}

s32 KYVCallNoArg(RegisterSlot** args)
{
    // The KYV natives differ only in the count they pass, which must match the number of text
    // slots the script fills.
    return KyvCall(args, 0);
}
s32 KYVCallOneArg(RegisterSlot** args)
{
    return KyvCall(args, 1);
}
s32 KYVCallTwoArg(RegisterSlot** args)
{
    return KyvCall(args, 2);
}
s32 KYVCallThreeArg(RegisterSlot** args)
{
    return KyvCall(args, 3);
}
s32 KYVCallFourArg(RegisterSlot** args)
{
    return KyvCall(args, 4);
}
s32 KYVCallFiveArg(RegisterSlot** args)
{
    return KyvCall(args, 5);
}
s32 KYVCallSixArg(RegisterSlot** args)
{
    return KyvCall(args, 6);
}
s32 KYVCallSevenArg(RegisterSlot** args)
{
    return KyvCall(args, 7);
}
s32 KYVCallEightArg(RegisterSlot** args)
{
    return KyvCall(args, 8);
}
s32 KYVCallNineArg(RegisterSlot** args)
{
    return KyvCall(args, 9);
}
s32 KYVCallTenArg(RegisterSlot** args)
{
    return KyvCall(args, 10);
}

s32 IGC_Start(RegisterSlot**)
{
    // The flag is a plain bool and doesn't count: after two starts a single IGC_End clears it.
    // Without a manager nothing is stored, and IsInIGC answers 0.
    if (ManagerScriptKilnish* scripts = ManagerScriptKilnish::GetSingleton())
        scripts->m_InIGC = true;
    return 1;
}

s32 IGC_End(RegisterSlot**)
{
    if (ManagerScriptKilnish* scripts = ManagerScriptKilnish::GetSingleton())
        scripts->m_InIGC = false;
    return 1;
}

s32 IsInIGC(RegisterSlot**)
{
    const ManagerScriptKilnish* scripts = ManagerScriptKilnish::GetSingleton();
    return Answer(scripts != nullptr && scripts->m_InIGC);
}

s32 LoadChapter(RegisterSlot** args)
{
    GetIntrinsicWorld().LoadChapter(Text(args, 0), Float(args, 1));
    return 1;
}

s32 LoadCommandLineStartUpChapter(RegisterSlot** args)
{
    const char* value = nullptr;
    // Both tests are needed, as the option may be found and still leave the value null. In either
    // case 0 is returned and no chapter is loaded.
    if (!KESTRA::Framework::CommandLine::GetSingleton().FindOption("startchapter", &value) ||
        value == nullptr)
        return 0;
    // The name comes from the command line, so the float sits in slot 0 here and not in slot 1 as
    // in LoadChapter.
    GetIntrinsicWorld().LoadChapter(value, Float(args, 0));
    return 1;
}

s32 FixUpUnlocks(RegisterSlot**)
{
    GetIntrinsicWorld().FixUpUnlocks();
    return 1;
}

s32 SkipIntro(RegisterSlot**)
{
    const IGameShell& shell = GetGameShell();
    // Only -1 counts as no profile game, so 0 is enough to skip the intro. Online mode skips it
    // regardless.
    return Answer(shell.GetLoadProfileGame() != -1 || shell.GetMultiplayerMode() == MultiplayerMode::ONLINE);
}

s32 DoNewTenuriesExist(RegisterSlot**)
{
    return Answer(GetGameShell().DoNewTenuriesExist());
}

s32 GetTenuraColorGroup(RegisterSlot** args)
{
    const s32 group = GetGameShell().GetFirstTenura();
    // The slot is written even when the group is negative, so a script must check the returned 0
    // or 1 before using it. Taking the entry off the list is left to RemoveFirstTenura.
    SetInt(args, 0, group);
    return Answer(group >= 0);
}

s32 RemoveFirstTenura(RegisterSlot**)
{
    GetGameShell().RemoveFirstTenura();
    return 1;
}

s32 RemoveAllTenuries(RegisterSlot**)
{
    GetGameShell().RemoveAllTenuries();
    return 1;
}

s32 SetXMPBackgroundMusicDisabled(RegisterSlot**)
{
    return 1;
}

s32 SetANTGameStateSignalBoolean(RegisterSlot** args)
{
    (void)Text(args, 1);
    return 0;
}

s32 GetANTGameStateSignalBoolean(RegisterSlot** args)
{
    (void)EntityArg(args, 0);
    (void)Text(args, 1);
    // The 0 doesn't depend on the signal named, and SetANTGameStateSignalBoolean stores nothing
    // that could be read back here.
    return 0;
}

} // namespace Script
