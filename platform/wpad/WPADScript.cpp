// The input script's reader and writer.
#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>
#include <string_view>

#include "platform/wpad/WPAD.h"
#include "platform/wpad/WPADHost.h"
#include "platform/wpad/detail/WPADInternal.h"

namespace WPADDetail
{
// FindButton takes the first match and WPADHostFormatEvent writes buttons in this order, whatever
// order a script line used. Names must stay lower case, because SameNoCase folds only the text it
// is given, and must hold no space or '#', which would split or cut them when a line is read.
const ButtonName kButtonNames[] = {
    {"left", WPAD_BUTTON_LEFT, false},
    {"right", WPAD_BUTTON_RIGHT, false},
    {"up", WPAD_BUTTON_UP, false},
    {"down", WPAD_BUTTON_DOWN, false},
    {"minus", WPAD_BUTTON_MINUS, false},
    {"plus", WPAD_BUTTON_PLUS, false},
    {"one", WPAD_BUTTON_1, false},
    {"two", WPAD_BUTTON_2, false},
    {"a", WPAD_BUTTON_A, false},
    {"b", WPAD_BUTTON_B, false},
    {"home", WPAD_BUTTON_HOME, false},
    {"c", WPAD_BUTTON_C, false},
    {"z", WPAD_BUTTON_Z, false},
    {"cl-up", WPAD_CL_BUTTON_UP, true},
    {"cl-left", WPAD_CL_BUTTON_LEFT, true},
    {"cl-zr", WPAD_CL_TRIGGER_ZR, true},
    {"cl-x", WPAD_CL_BUTTON_X, true},
    {"cl-a", WPAD_CL_BUTTON_A, true},
    {"cl-y", WPAD_CL_BUTTON_Y, true},
    {"cl-b", WPAD_CL_BUTTON_B, true},
    {"cl-zl", WPAD_CL_TRIGGER_ZL, true},
    {"cl-r", WPAD_CL_TRIGGER_R, true},
    {"cl-plus", WPAD_CL_BUTTON_PLUS, true},
    {"cl-home", WPAD_CL_BUTTON_HOME, true},
    {"cl-minus", WPAD_CL_BUTTON_MINUS, true},
    {"cl-l", WPAD_CL_TRIGGER_L, true},
    {"cl-down", WPAD_CL_BUTTON_DOWN, true},
    {"cl-right", WPAD_CL_BUTTON_RIGHT, true},
};
const u32 kButtonNameCount = sizeof(kButtonNames) / sizeof(kButtonNames[0]);

namespace
{
// Compares length bytes of a, which need not end with a zero, with a zero-terminated lower-case
// word. Only ASCII capitals in a are folded.
bool SameNoCase(const char* a, u32 length, const char* word)
{
    for (u32 i = 0; i < length; ++i)
    {
        char c = a[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        // The zero test comes first so that a longer input stops at the word's end: "upper"
        // against "up" fails at i = 2 instead of reading on.
        if (word[i] == '\0' || c != word[i])
            return false;
    }
    // Refuses a mere prefix: "cl-z" matches four bytes of "cl-zr", but word[4] is 'r'.
    return word[length] == '\0';
}
} // namespace

const ButtonName* FindButton(const char* name, u32 length)
{
    for (u32 i = 0; i < kButtonNameCount; ++i)
    {
        if (SameNoCase(name, length, kButtonNames[i].mpName))
            return &kButtonNames[i];
    }
    return nullptr;
}

// Collects the bits of one side of the table only, since the remote and classic words are separate
// and their bits must not be mixed. NormaliseEvent uses the result as a mask.
u16 NamedButtons(bool classic)
{
    u16 bits = 0;
    for (u32 i = 0; i < kButtonNameCount; ++i)
    {
        if (kButtonNames[i].mbClassic == classic)
            bits = static_cast<u16>(bits | kButtonNames[i].mBit);
    }
    return bits;
}

// The one source of limits for both ways in: Reader::Args refuses a number outside the range,
// while NormaliseEvent clamps it. A kind with numeric arguments writes range even when i is past
// its last one, so callers must go by the result.
bool EventArgRange(WPADHostEventKind kind, u32 i, ArgRange& range)
{
    constexpr ArgRange kS16{-32768, 32767};
    switch (kind)
    {
    case WPAD_EV_POINTER:
        range = i == 0 ? ArgRange{-1248, 1248} : ArgRange{-780, 780};
        return i < 2;
    case WPAD_EV_POINTS:
        // Every third argument (i = 2, 5, 8, 11) is a point's size and cannot be negative; the two
        // before it are signed coordinates. Four points of three make the limit of 12.
        range = i % 3 == 2 ? ArgRange{0, 65535} : kS16;
        return i < 12;
    case WPAD_EV_ACCEL:
    case WPAD_EV_NUNCHUK_ACCEL:
        range = kS16;
        return i < 3;
    case WPAD_EV_STICK:
        range = ArgRange{-128, 127};
        return i < 2;
    case WPAD_EV_CLASSIC_STICKS:
        range = kS16;
        return i < 4;
    case WPAD_EV_TRIGGERS:
        range = ArgRange{0, 255};
        return i < 2;
    case WPAD_EV_BATTERY:
        range = ArgRange{0, 4};
        return i < 1;
    case WPAD_EV_ERROR:
        range = ArgRange{-128, 127};
        return i < 1;
    // Kinds without numeric arguments end here and leave range untouched. Attach is among them, as
    // its argument goes through AttachKind instead.
    default:
        return false;
    }
}

s32 AttachKind(s32 arg)
{
    return arg >= WPAD_DEV_CORE && arg <= WPAD_DEV_OTHER ? arg : WPAD_DEV_OTHER;
}

// Works in place and may change the kind as well as the arguments. The caller should drop the
// event when this returns false.
bool NormaliseEvent(WPADHostEvent& e)
{
    switch (e.mKind)
    {
    case WPAD_EV_ATTACH:
        e.mArgs[0] = AttachKind(e.mArgs[0]);
        return true;
    case WPAD_EV_DOWN:
    case WPAD_EV_UP:
    {
        // The name table is constant, so the two masks are built once, on the first press or
        // release, and kept.
        static const u16 s_Remote = NamedButtons(false), s_Classic = NamedButtons(true);
        e.mButtons &= s_Remote;
        e.mClassicButtons &= s_Classic;
        return e.mButtons != 0 || e.mClassicButtons != 0;
    }
    case WPAD_EV_POINTS:
        // Must come before the range loop: with no points there is nothing to clamp, and the event
        // becomes the same one that "pointer off" gives.
        if (e.mCount == 0)
        {
            e.mKind = WPAD_EV_POINTER_OFF;
            return true;
        }
        // Bounds the loop below: a count of 7 becomes 4, so at most 12 arguments are touched.
        e.mCount = std::min<u8>(e.mCount, 4);
        break;
    default:
        break;
    }
    ArgRange range{};
    // Only the points in use are clamped, so 2 points touch arguments 0 to 5. For other kinds 12
    // is just a ceiling, and EventArgRange ends the loop sooner, at i = 2 for a stick.
    const u32 used = e.mKind == WPAD_EV_POINTS ? 3u * e.mCount : 12u;
    for (u32 i = 0; i < used && EventArgRange(e.mKind, i, range); ++i)
        e.mArgs[i] = std::clamp(e.mArgs[i], range.mLow, range.mHigh);
    return true;
}
} // namespace WPADDetail

namespace
{
using namespace WPADDetail;

// The refusal text in Reader::Read spells this limit out as 16 MiB, so the two must change
// together.
constexpr u32 kMaxScriptBytes = 16u << 20;
// Counts the comment part of a line too, but not its line ending.
constexpr u32 kMaxLineBytes = 256;
// In milliseconds: the largest signed 32-bit value, a little under 25 days.
constexpr s64 kMaxTime = 2147483647;
// Four points need 3 + 12 = 15 words, so the longest numeric event fits. A down or up line can
// name at most 13 buttons.
constexpr u32 kMaxWords = 16;

// What a byte is to the line splitter.
enum CharClass : u8
{
    kWordChar,
    kSpace,   // a space or a tab
    kComment, // '#'
    kControl, // any other byte below 0x20, and 0x7f
};

// Filled at compile time, one entry for each byte value. Bytes from 0x80 up count as word
// characters, so non-ASCII text passes the splitter and is refused later as an unknown word,
// unless it stands in a comment.
struct CharClassTable
{
    CharClass mKinds[256];
    constexpr CharClassTable() : mKinds()
    {
        for (u32 c = 0; c < 256; ++c)
            mKinds[c] = c < 0x20 || c == 0x7f ? kControl : kWordChar;
        // These three override what the loop set. Tab in particular lies below 0x20 and would
        // otherwise be refused as a control character.
        mKinds[static_cast<u8>(' ')] = kSpace;
        mKinds[static_cast<u8>('\t')] = kSpace;
        mKinds[static_cast<u8>('#')] = kComment;
    }
};
constexpr CharClassTable kCharClasses;

// A view into the script text with no zero at its end, so it is printed with %.*s and a length,
// and is good only while the caller's text lives.
struct Word
{
    const char* mpText;
    u32 mLength;
};

struct EventName
{
    std::string_view mpName; // a literal: its data() ends with a zero
    WPADHostEventKind mKind;
};

// The events a remote takes; the console's are read apart.
const EventName kEventNames[] = {
    {"connect", WPAD_EV_CONNECT},
    {"disconnect", WPAD_EV_DISCONNECT},
    {"attach", WPAD_EV_ATTACH},
    {"down", WPAD_EV_DOWN},
    {"up", WPAD_EV_UP},
    {"pointer", WPAD_EV_POINTER},
    {"points", WPAD_EV_POINTS},
    {"accel", WPAD_EV_ACCEL},
    {"nunchuk-accel", WPAD_EV_NUNCHUK_ACCEL},
    {"stick", WPAD_EV_STICK},
    {"classic-sticks", WPAD_EV_CLASSIC_STICKS},
    {"triggers", WPAD_EV_TRIGGERS},
    {"battery", WPAD_EV_BATTERY},
    {"error", WPAD_EV_ERROR},
};

// Indexed by attachment kind: Event stores the index as the argument and WPADHostFormatEvent looks
// the name up again. The assert below catches a changed number of kinds but not a changed order.
const char* const kAttachNames[] = {"none", "nunchuk", "classic", "other"};
static_assert(std::size(kAttachNames) == WPAD_DEV_OTHER + 1, "a name for every attachment kind");

// Exact and case-sensitive, unlike FindButton: "HOME" is taken as a button, but "Connect" is not
// taken as an event. Comparing lengths first keeps memcmp inside the word.
bool Is(const Word& w, std::string_view text)
{
    return w.mLength == text.size() && std::memcmp(w.mpText, text.data(), text.size()) == 0;
}

// Reads a decimal whole number from low to high, both included. On failure out keeps its old
// value.
bool Number(const Word& w, s64 low, s64 high, s64& out)
{
    const char* end = w.mpText + w.mLength;
    const char* start = w.mpText;
    // std::from_chars does not accept a leading plus, so it is stepped over here. A lone "+"
    // leaves nothing to parse and fails.
    if (start != end && *start == '+')
        ++start;
    s64 v = 0;
    const auto [at, error] = std::from_chars(start, end, v);
    // The parse must reach the word's end, so "12x" and "1.5" fail. A number too big for s64 comes
    // back as an error, not as a wrapped value.
    if (error != std::errc() || at != end || v < low || v > high)
        return false;
    out = v;
    return true;
}

// Reads one script in one pass and stops at the first problem, each step handing Fail's false up
// to Read. The line and time counters are not reset, so each script needs a new Reader.
class Reader
{
public:
    Reader(WPADScriptStatus* status) : m_pStatus(status) {}

    // Returns false in every case so that callers can write "return Fail(...)". A null status
    // drops the message only. The format positions are 2 and 3 because the hidden this argument is
    // 1.
    bool Fail(const char* fmt, ...) __attribute__((format(printf, 2, 3)))
    {
        if (m_pStatus != nullptr)
        {
            m_pStatus->mbOk = false;
            m_pStatus->mLine = m_Line;
            va_list args;
            va_start(args, fmt);
            std::vsnprintf(m_pStatus->mProblem, sizeof m_pStatus->mProblem, fmt, args);
            va_end(args);
        }
        return false;
    }

    // Appends the events in file order. After a failure, events may still hold those of the lines
    // before it, so the caller must throw them away.
    bool Read(const char* text, u32 size, HostVector<WPADHostEvent>& events)
    {
        if (size > kMaxScriptBytes)
            return Fail("larger than 16 MiB");
        // An upper bound, so push_back need not reallocate: one event for each line feed and one
        // for a last line without one. Header, blank and comment lines add no event.
        events.reserve(static_cast<size_t>(std::count(text, text + size, '\n')) + 1);
        const char* p = text;
        const char* const end = text + size;
        bool header = false;
        while (p < end)
        {
            // Counts blank and comment lines too, so that the reported line matches what a text
            // editor shows.
            ++m_Line;
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            const char* lineEnd = nl != nullptr ? nl : end;
            u32 length = static_cast<u32>(lineEnd - p);
            // Accepts CR LF line endings. A '\r' left in place would be refused by Split as a
            // control character; one in mid-line still is, unless it follows a '#'.
            if (length > 0 && p[length - 1] == '\r')
                --length;
            if (length > kMaxLineBytes)
                return Fail("longer than %u bytes", kMaxLineBytes);
            Word words[kMaxWords];
            u32 count = 0;
            if (!Split(p, length, words, count))
                return false;
            // Moves on before the checks below, because a continue with p unchanged would read the
            // same line for ever.
            p = nl != nullptr ? nl + 1 : end;
            if (count == 0)
                continue;
            if (!header)
            {
                // Blank and comment lines may precede the header. The version is checked apart so
                // that an unknown one gets its own message.
                if (count != 2 || !Is(words[0], "tenura-input"))
                    return Fail("the first line must be \"tenura-input 1\"");
                if (!Is(words[1], "1"))
                    return Fail("version %.*s is not known (1 is)",
                                static_cast<int>(std::min<u32>(words[1].mLength, 16)), words[1].mpText);
                header = true;
                continue;
            }
            WPADHostEvent e;
            if (!Event(words, count, e))
                return false;
            events.push_back(e);
        }
        if (!header)
        {
            m_Line = 0;
            return Fail("empty: the first line must be \"tenura-input 1\"");
        }
        return true;
    }

private:
    // Appends to words from count on, so the caller passes count as 0. A '#' ends the line even
    // inside a word: "down#x" gives "down". What follows it is not looked at, control characters
    // included.
    bool Split(const char* line, u32 length, Word* words, u32& count)
    {
        u32 i = 0;
        while (i < length)
        {
            // Plain char may be signed, and a byte from 0x80 up would then index the table with a
            // negative number.
            const u8 c = static_cast<u8>(line[i]);
            const CharClass kind = kCharClasses.mKinds[c];
            if (kind == kComment)
                break;
            if (kind == kSpace)
            {
                ++i;
                continue;
            }
            if (kind == kControl)
                return Fail("a control character (byte 0x%02x) in the line", c);
            const u32 start = i;
            // Stops at any other class and leaves that byte for the outer loop to judge.
            while (i < length && kCharClasses.mKinds[static_cast<u8>(line[i])] == kWordChar)
                ++i;
            // Tested before the store, so a 17th word is refused and not written past the array.
            if (count == kMaxWords)
                return Fail("more than %u words", kMaxWords);
            words[count++] = Word{line + start, i - start};
        }
        return true;
    }

    // The event's count arguments, each in its kind's range; names (one for
    // each, repeating) say which one a refusal is about.
    bool Args(const Word* args, u32 count, WPADHostEvent& e, const char* what,
              std::initializer_list<const char*> names = {})
    {
        // The caller has already set e.mKind, which picks the ranges, and checked count against
        // that kind, which is why EventArgRange's result can be ignored. With three names,
        // argument 4 is reported as names[1], the Y of the second point.
        for (u32 i = 0; i < count; ++i)
        {
            ArgRange range{};
            static_cast<void>(EventArgRange(e.mKind, i, range));
            s64 v = 0;
            if (!Number(args[i], range.mLow, range.mHigh, v))
                return Fail("%s%s%s takes whole numbers from %d to %d, not \"%.*s\"", what,
                            names.size() != 0 ? " " : "",
                            names.size() != 0 ? names.begin()[i % names.size()] : "", range.mLow, range.mHigh,
                            static_cast<int>(std::min<u32>(args[i].mLength, 24)), args[i].mpText);
            e.mArgs[i] = static_cast<s32>(v);
        }
        return true;
    }

    // Words 0, 1 and 2 are the time, the remote and the event, and the rest are its arguments.
    // Each kind checks its own argument count before anything reads args.
    bool Event(const Word* words, u32 count, WPADHostEvent& e)
    {
        if (count < 3)
            return Fail("a line is TIME REMOTE EVENT [ARGS]");
        s64 time = 0;
        if (!Number(words[0], 0, kMaxTime, time))
            return Fail("the time must be whole milliseconds from 0 to %lld, not \"%.*s\"",
                        static_cast<long long>(kMaxTime),
                        static_cast<int>(std::min<u32>(words[0].mLength, 24)), words[0].mpText);
        // Equal times are allowed and keep their file order: 500 may follow 500, but 499 may not.
        // The events therefore come out sorted by time.
        if (time < m_LastTime)
            return Fail("time %lld is before the time above (%lld)", static_cast<long long>(time),
                        static_cast<long long>(m_LastTime));
        m_LastTime = time;
        e.mSample = WPADHostSampleOfMilliseconds(time);
        const Word& event = words[2];
        const Word* args = words + 3;
        const u32 n = count - 3;
        if (Is(words[1], "-"))
        {
            e.mRemote = kWPADHostConsole;
            if (Is(event, "power") && n == 0)
                e.mKind = WPAD_EV_POWER;
            else if (Is(event, "reset") && n == 1 && Is(args[0], "down"))
                e.mKind = WPAD_EV_RESET_DOWN;
            else if (Is(event, "reset") && n == 1 && Is(args[0], "up"))
                e.mKind = WPAD_EV_RESET_UP;
            else
                return Fail("the console (\"-\") takes \"reset down\", \"reset up\" or \"power\"");
            return true;
        }
        s64 remote = 0;
        if (!Number(words[1], 0, WPAD_MAX_CONTROLLERS - 1, remote))
            return Fail("the remote must be 0, 1, 2, 3 or \"-\", not \"%.*s\"",
                        static_cast<int>(std::min<u32>(words[1].mLength, 24)), words[1].mpText);
        e.mRemote = static_cast<s8>(remote);
        const EventName* found = nullptr;
        for (const EventName& name : kEventNames)
        {
            if (Is(event, name.mpName))
            {
                found = &name;
                break;
            }
        }
        if (found == nullptr)
            return Fail(
                "unknown event \"%.*s\" (connect, disconnect, attach, down, up, pointer, points, accel, "
                "nunchuk-accel, stick, classic-sticks, triggers, battery, error)",
                static_cast<int>(std::min<u32>(event.mLength, 24)), event.mpText);
        e.mKind = found->mKind;
        switch (e.mKind)
        {
        case WPAD_EV_CONNECT:
        case WPAD_EV_DISCONNECT:
            if (n != 0)
                return Fail("%s takes nothing after it", found->mpName.data());
            return true;
        case WPAD_EV_ATTACH:
            if (n == 1)
            {
                for (s32 kind = 0; kind < 4; ++kind)
                {
                    if (Is(args[0], kAttachNames[kind]))
                    {
                        e.mArgs[0] = kind;
                        return true;
                    }
                }
            }
            return Fail("attach takes one of none, nunchuk, classic, other");
        case WPAD_EV_DOWN:
        case WPAD_EV_UP:
            if (n == 0)
                return Fail("%s takes one or more buttons", found->mpName.data());
            // Bits are ORed in, so a repeated name changes nothing, and one line may mix remote
            // and classic buttons, as in "down a cl-a".
            for (u32 i = 0; i < n; ++i)
            {
                const ButtonName* button = FindButton(args[i].mpText, args[i].mLength);
                if (button == nullptr)
                    return Fail(
                        "unknown button \"%.*s\" (left right up down minus plus one two a b home c z, "
                        "cl-...)",
                        static_cast<int>(std::min<u32>(args[i].mLength, 24)), args[i].mpText);
                (button->mbClassic ? e.mClassicButtons : e.mButtons) |= button->mBit;
            }
            return true;
        case WPAD_EV_POINTER:
            if (n == 1 && Is(args[0], "off"))
            {
                e.mKind = WPAD_EV_POINTER_OFF;
                return true;
            }
            if (n != 2)
                return Fail("pointer takes X Y or off");
            return Args(args, 2, e, "pointer", {"X", "Y"});
        case WPAD_EV_POINTS:
            // Whole points only: 6 numbers make a count of 2, while 5 or 15 are refused.
            if (n == 0 || n % 3 != 0 || n > 12)
                return Fail("points takes one to four points of X Y SIZE");
            e.mCount = static_cast<u8>(n / 3);
            return Args(args, n, e, "a point's", {"X", "Y", "SIZE"});
        case WPAD_EV_ACCEL:
        case WPAD_EV_NUNCHUK_ACCEL:
            if (n != 3)
                return Fail("%s takes X Y Z", found->mpName.data());
            return Args(args, 3, e, found->mpName.data());
        case WPAD_EV_STICK:
            if (n != 2)
                return Fail("stick takes X Y");
            return Args(args, 2, e, "stick");
        case WPAD_EV_CLASSIC_STICKS:
            if (n != 4)
                return Fail("classic-sticks takes LX LY RX RY");
            return Args(args, 4, e, "classic-sticks");
        case WPAD_EV_TRIGGERS:
            if (n != 2)
                return Fail("triggers takes L R");
            return Args(args, 2, e, "triggers");
        case WPAD_EV_BATTERY:
            if (n != 1)
                return Fail("battery takes one level");
            return Args(args, 1, e, "battery");
        case WPAD_EV_ERROR:
            if (n != 1)
                return Fail("error takes one code");
            return Args(args, 1, e, "error");
        // Each kind in kEventNames has a case above, so this is reached only if a name is added
        // there without one.
        default:
            return Fail("unknown event");
        }
    }

    WPADScriptStatus* m_pStatus;
    u32 m_Line = 0;
    s64 m_LastTime = 0;
};
} // namespace

// Samples count from 1, so 0 ms is sample 1. Multiplying before dividing keeps the fraction until
// the end: at a rate of 200, say, 7 ms gives 1400 / 1000 + 1 = 2.
s64 WPADHostSampleOfMilliseconds(s64 ms)
{
    return ms * kWPADSampleRate / 1000 + 1;
}

// Gives the start of the sample, not the exact time that went in: at that same rate, sample 2
// gives 5 ms. Samples of 1 and below give 0.
s64 WPADHostMillisecondsOfSample(s64 sample)
{
    return sample <= 1 ? 0 : (sample - 1) * 1000 / kWPADSampleRate;
}

// The caller owns the result and must release it with WPADHostFreeScript. Null means that memory
// ran out or the script was refused; a refusal is described in status, if one was given.
WPADScript* WPADHostReadScript(const char* text, u32 size, WPADScriptStatus* status)
{
    if (status != nullptr)
        *status = WPADScriptStatus();
    void* storage = std::malloc(sizeof(WPADScript));
    if (storage == nullptr)
        return nullptr;
    WPADScript* script = new (storage) WPADScript();
    Reader reader(status);
    // A null text is read as an empty one, so it ends in the missing-header refusal and the
    // pointer is not followed.
    if (text == nullptr && size != 0)
        size = 0;
    if (!reader.Read(text, size, script->mEvents))
    {
        WPADHostFreeScript(script);
        return nullptr;
    }
    return script;
}

void WPADHostFreeScript(WPADScript* script)
{
    if (script == nullptr)
        return;
    // The script was built by placement new in malloc storage, so the destructor must be run by
    // hand first; free alone would leak the vector's memory.
    script->~WPADScript();
    std::free(script);
}

u32 WPADHostScriptEventCount(const WPADScript* script)
{
    return script != nullptr ? static_cast<u32>(script->mEvents.size()) : 0;
}

// The array belongs to the script and goes with it. Its length comes from
// WPADHostScriptEventCount, as data() of an empty vector need not be null.
const WPADHostEvent* WPADHostScriptEvents(const WPADScript* script)
{
    return script != nullptr ? script->mEvents.data() : nullptr;
}

// Writes the event as a script line without its time, such as "1 stick 10 -20". Returns the
// characters written, not counting the closing zero, and cuts the text when out is too small.
u32 WPADHostFormatEvent(const WPADHostEvent& e, char* out, u32 size)
{
    if (out == nullptr || size == 0)
        return 0;
    char text[192];
    int n = 0;
    const char* remote = nullptr;
    char number[8];
    if (e.mRemote == kWPADHostConsole)
    {
        remote = "-";
    }
    else
    {
        std::snprintf(number, sizeof number, "%d", e.mRemote);
        remote = number;
    }
    switch (e.mKind)
    {
    case WPAD_EV_CONNECT:
        n = std::snprintf(text, sizeof text, "%s connect", remote);
        break;
    case WPAD_EV_DISCONNECT:
        n = std::snprintf(text, sizeof text, "%s disconnect", remote);
        break;
    case WPAD_EV_ATTACH:
        // AttachKind keeps the index inside the names, so an unknown kind is written as "other".
        n = std::snprintf(text, sizeof text, "%s attach %s", remote, kAttachNames[AttachKind(e.mArgs[0])]);
        break;
    case WPAD_EV_DOWN:
    case WPAD_EV_UP:
        n = std::snprintf(text, sizeof text, "%s %s", remote, e.mKind == WPAD_EV_DOWN ? "down" : "up");
        // snprintf returns the length it wanted, so n can pass the buffer's size. The test on n
        // stops the loop then, before the unsigned space left would wrap to a huge number.
        for (u32 i = 0; i < kButtonNameCount && n > 0 && n < static_cast<int>(sizeof text); ++i)
        {
            const ButtonName& b = kButtonNames[i];
            if (((b.mbClassic ? e.mClassicButtons : e.mButtons) & b.mBit) != 0)
                n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), " %s", b.mpName);
        }
        break;
    case WPAD_EV_POINTER:
        n = std::snprintf(text, sizeof text, "%s pointer %d %d", remote, e.mArgs[0], e.mArgs[1]);
        break;
    case WPAD_EV_POINTER_OFF:
        n = std::snprintf(text, sizeof text, "%s pointer off", remote);
        break;
    case WPAD_EV_POINTS:
        n = std::snprintf(text, sizeof text, "%s points", remote);
        // The limit of 4 keeps the argument index within 11, even for an event that has not been
        // through NormaliseEvent.
        for (u32 i = 0; i < e.mCount && i < 4 && n > 0 && n < static_cast<int>(sizeof text); ++i)
            n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), " %d %d %d", e.mArgs[i * 3],
                               e.mArgs[i * 3 + 1], e.mArgs[i * 3 + 2]);
        break;
    case WPAD_EV_ACCEL:
    case WPAD_EV_NUNCHUK_ACCEL:
        n = std::snprintf(text, sizeof text, "%s %s %d %d %d", remote,
                          e.mKind == WPAD_EV_ACCEL ? "accel" : "nunchuk-accel", e.mArgs[0], e.mArgs[1],
                          e.mArgs[2]);
        break;
    case WPAD_EV_STICK:
        n = std::snprintf(text, sizeof text, "%s stick %d %d", remote, e.mArgs[0], e.mArgs[1]);
        break;
    case WPAD_EV_CLASSIC_STICKS:
        n = std::snprintf(text, sizeof text, "%s classic-sticks %d %d %d %d", remote, e.mArgs[0], e.mArgs[1],
                          e.mArgs[2], e.mArgs[3]);
        break;
    case WPAD_EV_TRIGGERS:
        n = std::snprintf(text, sizeof text, "%s triggers %d %d", remote, e.mArgs[0], e.mArgs[1]);
        break;
    case WPAD_EV_BATTERY:
        n = std::snprintf(text, sizeof text, "%s battery %d", remote, e.mArgs[0]);
        break;
    case WPAD_EV_ERROR:
        n = std::snprintf(text, sizeof text, "%s error %d", remote, e.mArgs[0]);
        break;
    case WPAD_EV_RESET_DOWN:
        // The reset and power kinds write "-" whatever mRemote holds, as the reader accepts them
        // from the console only.
        n = std::snprintf(text, sizeof text, "- reset down");
        break;
    case WPAD_EV_RESET_UP:
        n = std::snprintf(text, sizeof text, "- reset up");
        break;
    case WPAD_EV_POWER:
        n = std::snprintf(text, sizeof text, "- power");
        break;
    default:
        n = std::snprintf(text, sizeof text, "%s ?", remote);
        break;
    }
    // A negative n, an snprintf error, gives an empty text. An n past the buffer is brought back
    // to 191, the most that was really stored.
    const u32 length = n < 0 ? 0 : std::min<u32>(static_cast<u32>(n), static_cast<u32>(sizeof text) - 1);
    // Leaves room for the zero: the 14 characters of "1 stick 10 -20" with a size of 10 are cut to
    // 9, and a size of 1 gets only the zero.
    const u32 copied = std::min(length, size - 1);
    std::memcpy(out, text, copied);
    out[copied] = '\0';
    return copied;
}
