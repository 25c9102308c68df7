// The built-in objects: Key, Mouse, Stage, Math, Color, Sound, Error, String
// objects and Date, called by the native convention and from scripts.
#include <cstring>
#include <string>

#include "tests/uiruntime/NativesFixture.h"
#include "uiruntime/Display/KyvCharacterInst.h"
#include "uiruntime/KyvAnimationTarget.h"
#include "uiruntime/KyvObject/KyvBuiltInObjects.h"

namespace
{

class BuiltInObjectsTest : public NativesFixture
{
protected:
    // Route leaves the input flag set on the global target, so it is cleared before the base
    // fixture tears down. The pointer is checked because there may be no target.
    void TearDown() override
    {
        if (gpKyvAnimationTarget)
            gpKyvAnimationTarget->mbHasCurrentInput = false;
        NativesFixture::TearDown();
    }
    static KyvValue* Flt(float f) { return KyvFloat::Create(f); }
    static std::string Kind(KyvValue* self, const char* method, std::initializer_list<KyvValue*> args)
    {
        const JxStringC nm(method);
        KyvValue* fn = self->objectMemberLookup(self, &nm);
        if (!fn)
            return "<no method>";
        KyvValue* r = Call(self, fn, args);
        const char* kind =
            r->GetKind() == KyvVFT_Integer ? "int " : (r->GetKind() == KyvVFT_Float ? "float " : "");
        const std::string s = kind + Show(r);
        r->Release();
        return s;
    }
    static std::string Member(KyvValue* self, const char* name)
    {
        const JxStringC nm(name);
        KyvValue* v = self->objectMemberLookup(self, &nm);
        if (!v)
            v = KyvTableOf(self) ? KyvTableOf(self)->Lookup(&nm) : nullptr;
        return v ? Show(v) : "<none>";
    }
    // The word the target routes: tag, controller byte, state and code.
    static void Route(u32 tag, u32 controllerByte, u32 state, u32 code)
    {
        // The tag takes bits 0 and 1, the controller byte bits 2 to 9, the state bits 10 to 16,
        // and the code the bits from 17 up. Nothing is masked, so a tag above 3, a controller byte
        // above 255 or a state above 127 would spill into the next field. Route(1, 2, 1, 97) gives
        // 1 + 8 + 1024 + 97 * 131072 = 0xC20409.
        gpKyvAnimationTarget->mnCurrentInput = tag | (controllerByte << 2) | (state << 10) | (code << 17);
        gpKyvAnimationTarget->mbHasCurrentInput = true;
    }
};

TEST_F(BuiltInObjectsTest, MathAnswersByItsTable)
{
    struct Row
    {
        const char* method;
        std::initializer_list<float> args;
        // Passes the arguments as integers, since the kind of the argument matters: abs of the
        // integer -4 answers an integer, abs of the float -4.5 a float.
        bool bIntArg;
        const char* expected;
    };
    // The expected text starts with the kind of the answer, so round must give an integer while
    // floor stays a float. Too few arguments, as for min and atan2 with one or sqrt with none,
    // answer undefined, which has no kind prefix.
    const Row rows[] = {
        {"round", {2.5f}, false, "int 3"},       {"round", {-2.5f}, false, "int -3"}, // quirk: away from zero
        {"round", {-0.4f}, false, "int 0"},      {"min", {1.0f}, false, "undefined"},
        {"min", {3.0f, 2.0f}, false, "float 2"}, {"max", {2.0f, 2.0f}, false, "float 2"},
        {"abs", {-4.0f}, true, "int 4"},         {"abs", {-4.5f}, false, "float 4.500000"},
        {"atan2", {1.0f}, false, "undefined"},   {"pow", {2.0f, 10.0f}, false, "float 1024"},
        {"sqrt", {}, false, "undefined"},        {"floor", {-1.5f}, false, "float -2"},
    };
    for (const Row& r : rows)
    {
        std::vector<KyvValue*> args;
        for (float f : r.args)
            args.push_back(r.bIntArg ? Int(static_cast<int>(f)) : Flt(f));
        std::string got;
        const JxStringC nm(r.method);
        KyvValue* fn = gpGlobalMathObject->objectMemberLookup(gpGlobalMathObject, &nm);
        ASSERT_NE(fn, nullptr) << r.method;
        KyvActionInterpreter& in = gKyvActionInterpreter;
        // Pushed in reverse so that the first argument is on top; otherwise pow(2, 10) would be
        // computed as 10 to the power of 2, 100 instead of 1024.
        for (auto it = args.rbegin(); it != args.rend(); ++it)
            ASSERT_TRUE(in.stack.Push(*it));
        in.callFunction(gpGlobalMathObject, fn, static_cast<int>(args.size()), nullptr, nullptr, false);
        KyvValue* v = in.stackAt(0);
        got = (v->GetKind() == KyvVFT_Integer ? "int " : (v->GetKind() == KyvVFT_Float ? "float " : "")) +
              Show(v);
        // The call leaves one answer on the stack, which must go before the next row pushes its
        // arguments.
        in.stack.Pop(1);
        EXPECT_EQ(got, r.expected) << r.method;
    }
    // Method numbers start at 1, and 0 is the answer for a name that is no method, as for the
    // constant PI.
    EXPECT_EQ(MathMembersIndex("sin"), 1);
    EXPECT_EQ(MathMembersIndex("tan"), 18);
    EXPECT_EQ(MathMembersIndex("PI"), 0);
}

TEST_F(BuiltInObjectsTest, MathRandomMayBeExactlyOne)
{
    // quirk: single precision rounds the top raw numbers up to 1
    EXPECT_EQ(KyvMathRandomOf(0), 0.0f);
    // Floats just below 2^32 are 256 apart. This number is 2^32 - 128, halfway between two of
    // them, and rounds to the even one, 2^32, which gives 1. One less rounds down to 2^32 - 256
    // and stays below 1.
    EXPECT_EQ(KyvMathRandomOf(4294967168u), 1.0f);
    EXPECT_LT(KyvMathRandomOf(4294967167u), 1.0f);
    EXPECT_EQ(Run("Push 0 \"Math\"\nGetVariable\nPush \"random\"\nCallMethod\nPush 0\nLessThan\nTrace"),
              (Lines{"false"}));
}

TEST_F(BuiltInObjectsTest, KeyAnswersAboutTheRoutedInput)
{
    KyvValue* key = gpGlobalKeyObject;
    struct Row
    {
        u32 tag, controllerByte, state, code;
        // The expected texts; the underscore keeps the first apart from the numeric code above.
        const char *code_, *ascii, *controller;
    };
    // The controller answered is the controller byte minus 2, so byte 3 gives 1 and byte 0 gives
    // -2. The code 97 becomes 65 for getCode while getAscii keeps 97. Code 1 answers 37 to both,
    // and 302 passes through unchanged.
    const Row rows[] = {
        {1, 2, 1, 97, "65", "97", "0"}, // the character a
        {1, 2, 1, 1, "37", "37", "0"},  // left
        {1, 3, 1, 302, "302", "302", "1"},
        {1, 0, 1, 14, "38", "14", "-2"}, // below 20 with controller byte 0: the code itself
        {1, 2, 1, 33, "33", "33", "0"},  // printable, not a letter
    };
    for (const Row& r : rows)
    {
        Route(r.tag, r.controllerByte, r.state, r.code);
        EXPECT_EQ(CallText(key, "getCode", {}), r.code_) << r.code;
        EXPECT_EQ(CallText(key, "getAscii", {}), r.ascii) << r.code;
        EXPECT_EQ(CallText(key, "getController", {}), r.controller) << r.code;
    }
    // quirk: isDown answers true during the release of the key as well
    Route(1, 2, 1, 1);
    EXPECT_EQ(CallText(key, "isDown", {Int(37)}), "true");
    Route(1, 2, 2, 1);
    EXPECT_EQ(CallText(key, "isDown", {Int(37)}), "true");
    // The code is still 1, but with tag and state 0 the word no longer counts as that key being
    // down.
    Route(0, 0, 0, 1);
    EXPECT_EQ(CallText(key, "isDown", {Int(37)}), "false");
    EXPECT_EQ(CallText(key, "isToggled", {Int(20)}), "false");
    EXPECT_EQ(Member(key, "ESCAPED"), "27");
    EXPECT_EQ(Member(key, "PGDN"), "34");
}

TEST_F(BuiltInObjectsTest, AnalogQueriesReadOnlyTenControllers)
{
    // The index is the raw controller byte, so entry 3 belongs to the controller that scripts see
    // as 1.
    KyvAnimationTarget::sgAStickLeft[3] = {0.5f, -0.25f};
    KyvAnimationTarget::sgATriggers[3] = {0.75f, 1.0f};
    // The native answers an object. The wanted member is turned into text before the reference to
    // that object is given back.
    const auto info = [&](const char* method, const char* member)
    {
        const JxStringC nm(method);
        KyvValue* r =
            Call(gpGlobalKeyObject, gpGlobalKeyObject->objectMemberLookup(gpGlobalKeyObject, &nm), {});
        const std::string s = Member(r, member);
        r->Release();
        return s;
    };
    Route(1, 3, 1, 501);
    EXPECT_EQ(info("getAnalogStickInfo", "controller"), "1");
    EXPECT_EQ(info("getAnalogStickInfo", "fYAxisValue"), "-0.250000");
    EXPECT_EQ(info("getAnalogTriggerInfo", "fLeftTrigger"), "0.750000");
    // The same controller with code 40 instead of 501: the axis member is absent altogether, not
    // 0.
    Route(1, 3, 1, 40);
    EXPECT_EQ(info("getAnalogStickInfo", "fXAxisValue"), "<none>");
    // A controller byte past the ten entries answers only "controller".
    Route(1, 200, 1, 501);
    // The number is still derived from the byte, 200 - 2 = 198, although there is no entry to read
    // the axes from.
    EXPECT_EQ(info("getAnalogStickInfo", "controller"), "198");
    EXPECT_EQ(info("getAnalogStickInfo", "fXAxisValue"), "<none>");
    EXPECT_EQ(info("getAnalogTriggerInfo", "fRightTrigger"), "<none>");
    // These arrays are static and outlive the test, so the values are reset for later ones. Only
    // EXPECT checks come before this, and they don't leave the test on failure, so the reset is
    // still reached.
    KyvAnimationTarget::sgAStickLeft[3] = {};
    KyvAnimationTarget::sgATriggers[3] = {};
}

TEST_F(BuiltInObjectsTest, ListenersJoinOnceAndLeaveOnce)
{
    for (KyvValue* holder :
         {static_cast<KyvValue*>(gpGlobalKeyObject), static_cast<KyvValue*>(gpGlobalMouseObject)})
    {
        KyvObject* listener = KyvObject::Create();
        listener->AddRef();
        EXPECT_EQ(CallText(holder, "addListener", {listener}), "undefined");
        // Adding twice answers the same as adding once. That no second entry was made shows only
        // below, where the first removal answers true and the second false.
        EXPECT_EQ(CallText(holder, "addListener", {listener}), "undefined");
        EXPECT_EQ(CallText(holder, "removeListener", {listener}), "true");
        EXPECT_EQ(CallText(holder, "removeListener", {listener}), "false");
        EXPECT_EQ(CallText(holder, "removeListener", {}), "false");
        listener->Release();
    }
    KyvObject* listener = KyvObject::Create();
    listener->AddRef();
    CallText(gpGlobalKeyObject, "addListener", {listener});
    // Key listeners are held in the target's set. A count of 1 also shows that the loop above left
    // nothing behind in it.
    EXPECT_EQ(gpKyvAnimationTarget->mListenerSet.Count(), 1u);
    CallText(gpGlobalKeyObject, "removeListener", {listener});
    listener->Release();
}

TEST_F(BuiltInObjectsTest, StageAnswersTheHostsSize)
{
    EXPECT_EQ(Member(gpGlobalStageObject, "width"), "512");
    EXPECT_EQ(Member(gpGlobalStageObject, "height"), "448");
    // A name can be known yet have no value: align answers undefined, while addListener isn't
    // found on this object at all.
    EXPECT_EQ(Member(gpGlobalStageObject, "align"), "undefined");
    EXPECT_EQ(Member(gpGlobalStageObject, "addListener"), "<none>");
}

TEST_F(BuiltInObjectsTest, ColorWritesTheClipsTransform)
{
    KyvCIH* clip = nullptr;
    // The reference from Create is kept in clip so that the transform can be checked after the
    // script has run. Each run makes a new clip and overwrites the pointer, so the test must
    // release the first clip before the second run.
    const auto makeClip = [&](KyvCIH* root) { clip = KyvCIH::Create(root, 3, KyvCIH::kSprite, "mc"); };
    // A fresh clip answers 255 for the red multiplier and 0 for the alpha offset. The number
    // 16744448 is 0xFF8000, and SETRGB in capitals still finds the method. A Color whose name
    // matches no clip answers undefined.
    EXPECT_EQ(
        RunWith(
            "Push \"c\" \"mc\" 1 \"Color\"\nNewObject\nSetVariable\n"
            "Push 0 \"c\"\nGetVariable\nPush \"getTransform\"\nCallMethod\nStoreRegister 1\nPop\n"
            "PushRegister 1\nPush \"ra\"\nGetMember\nTrace\nPushRegister 1\nPush \"ab\"\nGetMember\nTrace\n"
            "Push 16744448 1 \"c\"\nGetVariable\nPush \"SETRGB\"\nCallMethod\nPop\n"
            "Push 0 \"c\"\nGetVariable\nPush \"getRGB\"\nCallMethod\nTrace\n"
            "Push 0 \"nothing\" 1 \"Color\"\nNewObject\nPush \"getRGB\"\nCallMethod\nTrace",
            makeClip),
        (Lines{"255", "0", "16744448", "undefined"}));
    ASSERT_NE(clip, nullptr);
    const KyvCXForm& cx = clip->GetCharacterInst()->GetColorMatrixConst();
    EXPECT_EQ(cx.scale.mnVal, 0xFF000000u); // red, green, blue multipliers 0, alpha kept
    // The colour is carried by the offsets, one byte per channel below alpha: red FF, green 80,
    // blue 00. With the multipliers at 0, the clip's own colours no longer count.
    EXPECT_EQ(cx.translate.mnVal, 0x00FF8000u);
    EXPECT_TRUE(clip->mbASChange);
    clip->Release();
    // setTransform takes the channels the object has, clamped.
    EXPECT_EQ(RunWith("Push \"aa\" 128 \"gb\" 300 2\nInitObject\nPush 1 \"mc\" 1 \"Color\"\nNewObject\n"
                      "Push \"setTransform\"\nCallMethod\nPop\n",
                      makeClip),
              (Lines{}));
    ASSERT_NE(clip, nullptr);
    const KyvCXForm& cx2 = clip->GetCharacterInst()->GetColorMatrixConst();
    // An aa of 128 becomes the top byte, 0x80, and the multipliers the object lacks stay at FF. A
    // gb of 300 is clamped to 255, the FF in the green offset.
    EXPECT_EQ(cx2.scale.mnVal, 0x80FFFFFFu);
    EXPECT_EQ(cx2.translate.mnVal, 0x0000FF00u);
    clip->Release();
}

TEST_F(BuiltInObjectsTest, SoundStartsTheFirstExportOfItsName)
{
    KyvAsm::Movie m = ScriptHarness::FramesMovie(
        {"End\n", "Push \"s\" 0 \"Sound\"\nNewObject\nSetVariable\n"
                  "Push \"boom\" 1 \"s\"\nGetVariable\nPush \"attachSound\"\nCallMethod\nPop\n"
                  "Push 0 \"s\"\nGetVariable\nPush \"start\"\nCallMethod\nPop\n"
                  "Push \"HUSH\" 1 \"s\"\nGetVariable\nPush \"attachSound\"\nCallMethod\nPop\n"
                  "Push 0 \"s\"\nGetVariable\nPush \"start\"\nCallMethod\nPop\nEnd\n"});
    // Makes room for characters 1 to 3, which the exports below refer to by index.
    m.characters.resize(4);
    m.characters[1].kind = 6;
    m.characters[2].kind = 5;
    m.characters[3].kind = 6;
    // quirk: the first equal name ends the search, so "hush" (a sprite) hides the later sound
    m.exports = {{"Boom", 1}, {"hush", 2}, {"HUSH", 3}};
    ASSERT_TRUE(harness.Load("sound", m));
    // The script sits in the second frame, so what the host recorded during loading is dropped
    // before the step that runs it.
    RecordingHost::Get().calls.clear();
    ScriptHarness::Step({{0, 1}});
    std::vector<std::string> starts;
    for (const std::string& c : RecordingHost::Get().calls)
        if (c.rfind("pfnStartSound", 0) == 0)
            starts.push_back(c);
    // Both starts play Boom. The name "boom" matches "Boom" whatever its case; "HUSH" stops at the
    // sprite, so that attachSound leaves the earlier sound in place and the second start plays it
    // again.
    EXPECT_EQ(starts,
              (std::vector<std::string>{"pfnStartSound(0x1,\"Boom\")", "pfnStartSound(0x1,\"Boom\")"}));
}

TEST_F(BuiltInObjectsTest, ErrorAndStringObjects)
{
    // Setting name to the number 5 stores text, so TypeOf answers "string". A single argument
    // becomes the message, but with two arguments the default text "Error" remains.
    EXPECT_EQ(Run("Push \"e\" 0 \"Error\"\nNewObject\nSetVariable\nPush \"e\"\nGetVariable\nPush "
                  "\"message\"\nGetMember\nTrace\nPush \"e\"\nGetVariable\nPush \"name\" 5\nSetMember\n"
                  "Push \"e\"\nGetVariable\nPush \"name\"\nGetMember\nTypeOf\nTrace\n"
                  "Push \"e\"\nGetVariable\nPush \"name\"\nGetMember\nTrace\n"
                  "Push \"oops\" 1 \"Error\"\nNewObject\nTrace\n"
                  "Push 0 \"oops\" 1 \"Error\"\nNewObject\nPush \"toString\"\nCallMethod\nTrace\n"
                  "Push 1 2 2 \"Error\"\nNewObject\nTrace"),
              (Lines{"Error", "string", "5", "oops", "oops", "Error"}));
    // The object acts as its text for length, charAt and Add2, and yet holds members of its own,
    // such as the 7 stored under "own".
    EXPECT_EQ(Run("Push \"s\" \"abc\" 1 \"String\"\nNewObject\nSetVariable\n"
                  "Push \"s\"\nGetVariable\nPush \"length\"\nGetMember\nTrace\n"
                  "Push 1 1 \"s\"\nGetVariable\nPush \"charAt\"\nCallMethod\nTrace\n"
                  "Push \"s\"\nGetVariable\nPush \"!\"\nAdd2\nTrace\n"
                  "Push \"s\"\nGetVariable\nPush \"own\" 7\nSetMember\nPush \"s\"\nGetVariable\nPush "
                  "\"own\"\nGetMember\nTrace"),
              (Lines{"3", "b", "abc!", "7"}));
}

// Date ---------------------------------------------------------------------

class DateTest : public BuiltInObjectsTest
{
protected:
    // A year, month or date of -1 takes that field from the host's local clock, so the clocks must
    // be set before this call. The caller owns a reference and must release it.
    static KyvDate* Make(s32 year, s32 month, s32 date, s32 hour = 0, s32 minute = 0, s32 second = 0)
    {
        KyvDate* d = KyvDate::Create(year, month, date, hour, minute, second, -1);
        d->AddRef();
        return d;
    }
    static std::string Text(const KyvDate* d)
    {
        JxStringC s;
        d->toString(s);
        return s.c_str();
    }
};

TEST_F(DateTest, DayOfWeekByDoomsday)
{
    struct Row
    {
        // Months count from 0 and days of the week from Sunday as 0, so {2008, 0, 1, 2} says that
        // 1 January 2008 was a Tuesday.
        s32 year, month, date, day;
    };
    const Row rows[] = {
        {2008, 0, 1, 2},
        {2000, 1, 29, 2},
        {1899, 11, 31, 0},
        {1970, 0, 1, 4},
        {2024, 6, 4, 4},
        {1600, 2, 1, 3},
        {2100, 0, 1, 5},
        // out of range: no day (getDay answers 0)
        {2008, 12, 1, -1},
        {2008, -1, 1, -1},
        {2008, 0, -3, -1},
        {-5, 0, 1, -1},
    };
    for (const Row& r : rows)
        EXPECT_EQ(getDayOfWeek(r.year, r.month, r.date), r.day) << r.year << "-" << r.month << "-" << r.date;
    EXPECT_TRUE(dateIsYearLeap(2000));
    EXPECT_FALSE(dateIsYearLeap(1900));
    // The month counts from 0 here too: 1 is February, with 29 days in the leap year 2008, and 10
    // is November.
    EXPECT_EQ(dateGetNumDaysInMonth(1, 2008), 29);
    EXPECT_EQ(dateGetNumDaysInMonth(10, 2008), 30);
}

TEST_F(DateTest, TextForm)
{
    RecordingHost& h = RecordingHost::Get();
    h.clockLocal = KyvSysClock{0, 0, 10, 2, 1, 0, 2008, 0};
    h.clockUtc = KyvSysClock{0, 0, 9, 2, 1, 0, 2008, 0};
    KyvDate* d = Make(2008, 0, 1, 9, 5, 3);
    // The difference is local hour minus UTC hour, 10 - 9 = 1. The UTC side of the date is its
    // local hour less that difference, 9 - 1 = 8.
    EXPECT_EQ(d->hourDiff, 1);
    EXPECT_EQ(Text(d), "Tue Jan 1 09:05:03 GMT+0100 2008");
    EXPECT_EQ(d->mTMU.Hour, 8);
    d->Release();
    h.clockLocal = KyvSysClock{0, 0, 7, 4, 4, 6, 2024, 0};
    h.clockUtc = KyvSysClock{0, 0, 12, 4, 4, 6, 2024, 0};
    // Made after the clocks change, so this date gets the difference 7 - 12 = -5, and its offset
    // is 5 * 60 = 300 minutes.
    d = Make(2024, 6, 4, 12);
    EXPECT_EQ(Text(d), "Thu Jly 4 12:00:00 GMT-0500 2024"); // quirk: "Jly"
    EXPECT_EQ(CallText(d, "getTimezoneOffset", {}), "300"); // quirk: never negative
    // Out of range fields print as stored, with "???" for the names.
    EXPECT_EQ(CallText(d, "setMonth", {Int(12)}), "0");
    EXPECT_EQ(CallText(d, "getDay", {}), "0");
    EXPECT_EQ(CallText(d, "getMonth", {}), "12");
    EXPECT_EQ(Text(d), "??? ??? 4 12:00:00 GMT-0500 2024");
    d->Release();
}

TEST_F(DateTest, SettersDeriveTheOtherClock)
{
    RecordingHost& h = RecordingHost::Get();
    h.clockLocal = KyvSysClock{0, 0, 7, 0, 10, 3, 2008, 0};
    h.clockUtc = KyvSysClock{0, 0, 12, 0, 10, 3, 2008, 0};
    KyvDate* d = Make(-1, -1, -1);
    ASSERT_EQ(d->hourDiff, -5);
    // The UTC hour is 22 + 5 = 27, which is 3 on the next day, so the UTC date moves from 10 to
    // 11.
    EXPECT_EQ(CallText(d, "setHours", {Int(22)}), "0");
    EXPECT_EQ(CallText(d, "getUTCHours", {}), "3");
    EXPECT_EQ(CallText(d, "getUTCDate", {}), "11");
    // Works the other way: 2 - 5 = -3, which is 21 on the day before, so the local date is 10
    // again.
    EXPECT_EQ(CallText(d, "setUTCHours", {Int(2)}), "0");
    EXPECT_EQ(CallText(d, "getHours", {}), "21");
    EXPECT_EQ(CallText(d, "getDate", {}), "10");
    // A setter called without its argument answers undefined instead of 0.
    EXPECT_EQ(CallText(d, "setHours", {}), "undefined");
    EXPECT_EQ(CallText(d, "getYear", {}), "108");
    // getYear counts from 1900, so 2008 reads as 108, but setYear stores the number as given: 8
    // means the year 8, not 1908.
    EXPECT_EQ(CallText(d, "setYear", {Int(8)}), "0");
    EXPECT_EQ(CallText(d, "getFullYear", {}), "8");
    EXPECT_EQ(CallText(d, "getTime", {}), "0"); // quirk: no time value
    EXPECT_EQ(CallText(d, "UTC", {Int(1)}), "undefined");
    d->Release();
    // A new year's carry: 23:00 on 31 December with a difference of -2.
    h.clockLocal = KyvSysClock{0, 0, 10, 0, 31, 11, 2008, 0};
    h.clockUtc = KyvSysClock{0, 0, 12, 0, 31, 11, 2008, 0};
    d = Make(-1, -1, -1);
    // 23 + 2 = 25, which is 1 on the next day; that carry runs through the date, the month and the
    // year.
    CallText(d, "setHours", {Int(23)});
    EXPECT_EQ(d->mTMU.Year, 2009);
    EXPECT_EQ(d->mTMU.Month, 0);
    EXPECT_EQ(d->mTMU.Date, 1);
    EXPECT_EQ(d->mTMU.Hour, 1);
    // Carries from fields a script set to the ends of their range stay there.
    CallText(d, "setDate", {Int(0x7FFFFFFF)});
    CallText(d, "setMonth", {Int(0x7FFFFFFF)});
    // Must come after the two setters above, since its carry past midnight has to start from the
    // extreme values. The date and the month each hold the largest s32, and the UTC side comes out
    // as 1 and 0.
    CallText(d, "setHours", {Int(23)});
    EXPECT_EQ(d->mTMU.Date, 1);
    EXPECT_EQ(d->mTMU.Month, 0);
    d->Release();
}

TEST_F(DateTest, ScriptsMakeDatesFromTheirArguments)
{
    // Arguments go year first; a Date converts to its text.
    EXPECT_EQ(Run("Push 3 5 9 1 0 2008 6 \"Date\"\nNewObject\nTrace\n"
                  "Push 0 0 \"Date\"\nNewObject\nPush \"getFullYear\"\nCallMethod\nTrace"),
              (Lines{"Tue Jan 1 09:05:03 GMT+0000 2008", "2000"}));
    EXPECT_EQ(DateMembersIndex("getDate"), 1);
    EXPECT_EQ(DateMembersIndex("toString"), 36);
    EXPECT_EQ(DateMembersIndex("UTC"), 37);
    // The index function distinguishes case: "UTC" is method 37, while "utc" is no method and
    // answers 0.
    EXPECT_EQ(DateMembersIndex("utc"), 0);
}

} // namespace
