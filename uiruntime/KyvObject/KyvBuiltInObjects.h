// The built-in script classes scripts make with new: Color, Sound, Error,
// String objects and Date (TextFormat has its own header), and the members
// the global Key, Mouse, Stage and Math objects answer.
//
// Each class answers a fixed set of member names before the object's own
// members. Methods are shared native-function objects, made on the first
// look-up and released by KyvCleanBuiltInNativeFunctions at shutdown. Every
// method reads only the arguments it was given: too few answer undefined (or
// false, or do nothing, as each class says). Objects come from the collected
// pool; the creators answer null without memory.
#pragma once

#include "uiruntime/KyvUserFunctions.h"
#include "uiruntime/KyvValue/KyvObject.h"
#include "uiruntime/String/JxStringC.h"

class KyvCIH;

// Controls the colour transform of a sprite clip or a dynamic text field
// (pSprite, held with a reference; null for any other target).
class KyvScriptColour final : public KyvObject
{
public:
    KyvScriptColour();
    static KyvScriptColour* Create(KyvValue* target);
    KyvValue* objectMemberLookup(KyvValue* pThis, const JxStringC* pName) const override;
    void RegisterReferences() override;
    void DestroyGCPointers() override;
    static void CleanNativeFunctions();

    KyvValue* pSprite = nullptr;
};

// A sound of the exports of the movie that defines the clip it was made
// for. The clip is held (with a reference) rather than its movie, so a movie
// unloaded since is never read: its exports are looked up through the clip
// when a sound is attached.
class KyvSound final : public KyvObject
{
public:
    KyvSound();
    static KyvSound* Create(KyvValue* clip);
    KyvValue* objectMemberLookup(KyvValue* pThis, const JxStringC* pName) const override;
    void RegisterReferences() override;
    void DestroyGCPointers() override;
    static void CleanNativeFunctions();

    KyvValue* pClip = nullptr;
    KyvHandle zID = 0; // the host's handle of the attached sound, 0 for none
    JxStringC szName;  // its export name
};

class KyvError final : public KyvObject
{
public:
    KyvError();
    // With one argument its text is the message; otherwise both the message
    // and the name are "Error".
    static KyvError* Create(KyvValue* const* args, s32 nParams);
    KyvValue* objectMemberLookup(KyvValue* pThis, const JxStringC* pName) const override;
    int objectMemberSet(KyvValue* pThis, const JxStringC* pName, KyvValue* pValue) override;
    static void CleanNativeFunctions();

    JxStringC msMessage;
    JxStringC msName;
};

// Wraps a string value (held with a reference): its length and string
// methods answer first, then the object's own members.
class KyvStringObject final : public KyvObject
{
public:
    KyvStringObject();
    static KyvStringObject* Create(const JxStringC& text);
    KyvValue* objectMemberLookup(KyvValue* pThis, const JxStringC* pName) const override;
    void RegisterReferences() override;
    void DestroyGCPointers() override;

    KyvValue* mpStringObject = nullptr; // a KyvString
};

// The script Date: a local and a UTC broken-down clock read from the host
// when the object is made, and their whole-hour difference. Setters store
// what they are given; a field outside its range (a month outside 0-11, a
// date outside 1-31, a negative year) reads back as stored, getDay answers 0
// for it and toString prints "???" for its names.
class KyvDate final : public KyvObject
{
public:
    KyvDate();
    // Each field -1 when not given.
    static KyvDate* Create(s32 year, s32 month, s32 date, s32 hour, s32 minute, s32 second, s32 millisecond);
    KyvValue* objectMemberLookup(KyvValue* pThis, const JxStringC* pName) const override;
    static void CleanNativeFunctions();
    // The text form: "Tue Jan 1 09:05:03 GMT+0100 2008".
    bool toString(JxStringC& out) const;

    KyvSysClock mTM{};
    KyvSysClock mTMU{};
    s32 hourDiff = 0;
};

// 1 getDate ... 36 toString, 37 UTC; 0 for any other name.
int DateMembersIndex(const JxStringC& name);
bool dateIsYearLeap(s32 year);
s32 dateGetNumDaysInMonth(s32 month, s32 year);
// 0 (Sunday) to 6, or -1 for a month outside 0-11, a date outside 1-31 or a
// negative year.
s32 getDayOfWeek(s32 year, s32 month, s32 day);
// Derives target from source: the hour less diff, carried across days,
// months and years.
void setDates(const KyvSysClock& source, KyvSysClock& target, s32 diff);

// 1 sin ... 18 tan; 0 for any other name.
int MathMembersIndex(const JxStringC& name);
// Math.random's answer for a raw random number: in [0, 1].
float KyvMathRandomOf(u32 raw);

// The object new makes for a built-in class name (Sound, String, Date,
// Color, Error, TextFormat) from the nParams arguments on the interpreter's
// stack (argument 1 on top), with one reference for the caller; bBuiltIn
// false for any other name. Null without memory.
KyvObject* KyvCreateBuiltInObject(const JxStringC& name, KyvValue* pCurrentContext, KyvValue* pWith,
                                  s32 nParams, bool& bBuiltIn);

// Releases every built-in class's shared method objects (runtime shutdown).
void KyvCleanBuiltInNativeFunctions();
