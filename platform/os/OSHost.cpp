/*
 * Reads the program's settings from the environment, reports values it cannot use, and offers type
 * names, a profile counter and a log of calls. Settings are looked up afresh at each reading, and
 * their values go through OSHostShownValue before they are printed, which keeps control bytes out
 * of the messages. OSCheckHostSettings goes through its whole set before it returns false, while
 * the switch and language readers carry on with a usable value and limit their reports. The
 * reported names and the call log each have their own lock.
 */
#include "platform/os/OSHost.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <deque>
#include <mutex>
#include <string>
#include <sys/stat.h>
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

#include "platform/os/OS.h"

const char* OSGetHostSetting(const char* name)
{
    if (name == nullptr)
    {
        return nullptr;
    }
    // The text belongs to the process environment: callers must not free or write it, and a later
    // change of the environment can invalidate it.
    return std::getenv(name);
}

bool OSHostWritesInputScript(const char* setting, const char* file, const char* leftOut)
{
    const char* input = OSGetHostSetting("TENURA_INPUT");
    struct stat written = {};
    struct stat replayed = {};
    // Device and inode are compared instead of the paths, so a link or another spelling of the
    // same file is caught too. A file that does not exist yet fails stat and cannot be the script.
    if (file == nullptr || input == nullptr || *input == '\0' || stat(file, &written) != 0 ||
        stat(input, &replayed) != 0 || written.st_dev != replayed.st_dev || written.st_ino != replayed.st_ino)
    {
        return false;
    }
    const char* value = OSGetHostSetting(setting);
    const bool itself = value != nullptr && std::strcmp(value, file) == 0;
    // The path is printed separately only when it differs from the setting's value. The
    // temporaries that hold the shown texts live until the call ends.
    OSReport("%s=%s: %s%sis the input script TENURA_INPUT replays, which writing would overwrite; %s\n",
             setting, OSHostShownValue(value).text, itself ? "" : OSHostShownValue(file).text,
             itself ? "" : " ", leftOut);
    return true;
}

namespace
{
bool EqualIgnoringCase(const char* a, const char* b)
{
    for (; *a != 0 && *b != 0; ++a, ++b)
    {
        // tolower is undefined for negative values, which a plain char can hold, hence the casts.
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
        {
            return false;
        }
    }
    // Equal only when both strings end together: "on" against "one" stops at 0 against 'e'.
    return *a == *b;
}

// Names of on/off settings whose value was reported as no switch word, so that
// each is reported once however often it is read.
constexpr u32 kReportedSettings = 16;
// Names are kept and compared to 47 characters; longer ones that agree so far count as the same
// name.
constexpr u32 kReportedNameSize = 48;
std::mutex s_ReportedLock;
char s_Reported[kReportedSettings][kReportedNameSize];
u32 s_ReportedCount = 0;

// True the first time a name is given (and while there is room to remember it).
bool FirstReportOf(const char* name)
{
    // Held over both search and insertion, so that two threads cannot both be first with one name.
    std::lock_guard<std::mutex> guard(s_ReportedLock);
    for (u32 i = 0; i < s_ReportedCount; ++i)
    {
        if (std::strncmp(s_Reported[i], name, kReportedNameSize - 1) == 0)
            return false;
    }
    if (s_ReportedCount == kReportedSettings)
        return false;
    std::strncpy(s_Reported[s_ReportedCount], name, kReportedNameSize - 1);
    s_Reported[s_ReportedCount][kReportedNameSize - 1] = '\0';
    ++s_ReportedCount;
    return true;
}
} // namespace

// The limit kShown counts source bytes, and an escaped one takes four characters, so the text must
// have room for 4 x kShown, the dots and the terminator. A value of exactly kShown bytes gets no
// dots, as the loop ends before the test. A null value gives an empty text.
OSHostValueText OSHostShownValue(const char* value, std::size_t length)
{
    OSHostValueText shown{};
    char* out = shown.text;
    for (std::size_t i = 0; value != nullptr && i < length && value[i] != '\0'; ++i)
    {
        if (i == OSHostValueText::kShown)
        {
            std::memcpy(out, "...", 3);
            break;
        }
        const auto c = static_cast<unsigned char>(value[i]);
        // The backslash is escaped as well (\x5C), so a typed "\x09" cannot be mistaken for a tab.
        // Size 5 is four characters and the terminator, which the next byte overwrites.
        if (c < 0x20 || c >= 0x7F || c == '\\')
            out += std::snprintf(out, 5, "\\x%02X", c);
        else
            *out++ = static_cast<char>(c);
    }
    return shown;
}

bool OSHostSettingOn(const char* name)
{
    const char* v = OSGetHostSetting(name);
    // Unset and empty both mean off, without a report.
    if (v == nullptr || v[0] == '\0')
        return false;
    for (const char* off : {"0", "off", "no", "false"})
    {
        if (EqualIgnoringCase(v, off))
            return false;
    }
    for (const char* on : {"1", "on", "yes", "true"})
    {
        if (EqualIgnoringCase(v, on))
            return true;
    }
    // Any other value was on before the switch words were read: it stays on.
    if (FirstReportOf(name))
    {
        std::fprintf(
            stderr,
            "%s=%s is read as on; an on/off setting takes 1, on, yes or true, or 0, off, no or false\n", name,
            OSHostShownValue(v).text);
    }
    return true;
}

// The word found is not terminated: callers use *length, and continue from the returned pointer
// plus that length. Null means that only separators were left.
const char* OSHostNextWord(const char* p, std::size_t* length)
{
    while (*p == ',' || *p == ' ')
        ++p;
    const char* start = p;
    while (*p != '\0' && *p != ',' && *p != ' ')
        ++p;
    *length = static_cast<std::size_t>(p - start);
    return *length != 0 ? start : nullptr;
}

bool OSHostTraceHas(const char* word)
{
    const char* list = OSGetHostSetting("TENURA_TRACE");
    if (list == nullptr || word == nullptr)
        return false;
    const std::size_t n = std::strlen(word);
    std::size_t len = 0;
    for (const char* p = list; (p = OSHostNextWord(p, &len)) != nullptr; p += len)
    {
        // The length test demands a whole word, so "ab" does not match "abc" in the list. Unlike
        // the switch words, case counts here.
        if ((len == n && std::strncmp(p, word, n) == 0) || (len == 3 && std::strncmp(p, "all", 3) == 0))
            return true;
    }
    return false;
}

const char* OSDemangleTypeName(const char* typeName, char* out, u32 size)
{
    if (out == nullptr || size == 0)
    {
        // Without a buffer the result is the name as given, so callers should use the returned
        // pointer and not rely on out.
        return typeName;
    }
    out[0] = '\0';
    if (typeName == nullptr)
    {
        return out;
    }
    int status = 0;
    // The demangler allocates its result with malloc, so it is copied to out and freed below. A
    // name it cannot read is copied as it stands.
    char* readable = abi::__cxa_demangle(typeName, nullptr, nullptr, &status);
    const char* source = (status == 0 && readable != nullptr) ? readable : typeName;
    std::strncpy(out, source, size - 1);
    // strncpy leaves out the terminator when the source fills the space.
    out[size - 1] = '\0';
    std::free(readable);
    return out;
}

u32 OSReadProfileCounter()
{
#if defined(__x86_64__) || defined(__i386__)
    // Only the low 32 bits are kept, so the counter wraps; an unsigned difference of two readings
    // stays right across one wrap. The unit depends on the processor.
    return static_cast<u32>(__rdtsc());
#else
    return static_cast<u32>(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
}

namespace
{

// The position is the language number, so the order must stay: OSGetFontEncode takes 0 for
// Japanese.
constexpr const char* kLanguageNames[] = {
    "japanese", "english", "german",      "french",      "spanish",
    "italian",  "dutch",   "simpchinese", "tradchinese", "korean",
};
constexpr u8 kEnglish = 1;

bool ReadHostLanguage(const char* setting, u8& language)
{
    // Set first, so that a refused setting still leaves a usable language.
    language = kEnglish;
    if (setting == nullptr || *setting == 0)
    {
        return true;
    }
    // Requiring a leading digit keeps out the spaces and signs that strtoul would accept.
    if (std::isdigit(static_cast<unsigned char>(*setting)))
    {
        char* end = nullptr;
        const unsigned long value = std::strtoul(setting, &end, 10);
        // Refuses trailing text, as in "12x", and numbers from 256 up; on overflow strtoul gives
        // its largest value, which fails too.
        if (*end != 0 || value > 0xFF)
        {
            return false;
        }
        language = static_cast<u8>(value);
        return true;
    }
    for (u8 i = 0; i < sizeof(kLanguageNames) / sizeof(kLanguageNames[0]); ++i)
    {
        if (EqualIgnoringCase(setting, kLanguageNames[i]))
        {
            language = i;
            return true;
        }
    }
    return false;
}

std::atomic<bool> s_LanguageReported{false};

} // namespace

u8 OSGetHostLanguage()
{
    const char* setting = OSGetHostSetting("TENURA_LANGUAGE");
    u8 language = kEnglish;
    // exchange runs only after a bad value and returns false to one caller, so the message appears
    // once even with several threads.
    if (!ReadHostLanguage(setting, language) && !s_LanguageReported.exchange(true))
    {
        std::fprintf(stderr,
                     "TENURA_LANGUAGE=%s is not a language and is ignored (English); it takes a number "
                     "0-255 or japanese, english, german, french, spanish, italian, dutch, simpchinese, "
                     "tradchinese or korean\n",
                     OSHostShownValue(setting).text);
    }
    return language;
}

namespace
{

// A positive whole number of decimal digits that fits 32 bits.
bool IsFrameCount(const char* text)
{
    u64 value = 0;
    if (*text == 0)
    {
        return false;
    }
    for (const char* p = text; *p != 0; ++p)
    {
        if (!std::isdigit(static_cast<unsigned char>(*p)))
        {
            return false;
        }
        value = value * 10 + static_cast<u64>(*p - '0');
        // Tested after each digit, so value cannot overflow 64 bits however long the text is:
        // 4294967296 is refused at its tenth digit.
        if (value > 0xFFFFFFFFull)
        {
            return false;
        }
    }
    return value > 0;
}

bool HasLowerCase(const char* text)
{
    for (const char* p = text; *p != 0; ++p)
    {
        if (std::islower(static_cast<unsigned char>(*p)))
        {
            return true;
        }
    }
    return false;
}

bool IsGameCode(const char* text)
{
    if (std::strlen(text) != 4)
    {
        return false;
    }
    for (const char* p = text; *p != 0; ++p)
    {
        if (!std::isalnum(static_cast<unsigned char>(*p)))
        {
            return false;
        }
    }
    return true;
}

bool IsFolder(const char* text)
{
    struct stat st;
    // stat follows links, so a link to a folder counts as one.
    return stat(text, &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

bool OSCheckHostSettings()
{
    bool good = true;
    const char* frames = OSGetHostSetting("TENURA_FRAMES");
    // An empty value counts as unset, here and in the checks below.
    if (frames != nullptr && *frames != 0 && !IsFrameCount(frames))
    {
        std::fprintf(stderr,
                     "TENURA_FRAMES=%s: the number of retraces before the power button is pressed "
                     "must be a whole number from 1 to 4294967295\n",
                     OSHostShownValue(frames).text);
        good = false;
    }
    const char* code = OSGetHostSetting("TENURA_GAMECODE");
    if (code != nullptr && *code != 0 && !IsGameCode(code))
    {
        std::fprintf(stderr,
                     "TENURA_GAMECODE=%s: the game code must be four letters or digits, "
                     "such as SK4E or SK4P\n",
                     OSHostShownValue(code).text);
        good = false;
    }
    else if (code != nullptr && HasLowerCase(code))
    {
        // A disc's code is in capitals: a lower-case one would name no region.
        char capitals[5] = {};
        // A code that gets here has passed IsGameCode, so it has exactly four characters; the
        // fifth element stays 0 as terminator.
        for (int i = 0; i < 4; ++i)
        {
            capitals[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(code[i])));
        }
        std::fprintf(stderr, "TENURA_GAMECODE=%s: the game code is written in capitals, such as %s\n",
                     OSHostShownValue(code).text, capitals);
        good = false;
    }
    const char* disc = OSGetHostSetting("TENURA_DISC");
    if (disc != nullptr && *disc != 0 && !IsFolder(disc))
    {
        std::fprintf(stderr, "TENURA_DISC=%s: the disc must be a folder that exists\n",
                     OSHostShownValue(disc).text);
        good = false;
    }
    // The flash folder is made when it is missing; a file in its place is an error.
    const char* flash = OSGetHostSetting("TENURA_FLASH");
    struct stat st;
    if (flash != nullptr && *flash != 0 && stat(flash, &st) == 0 && !S_ISDIR(st.st_mode))
    {
        std::fprintf(stderr,
                     "TENURA_FLASH=%s: the flash memory must be a folder (one that does not exist yet "
                     "is made)\n",
                     OSHostShownValue(flash).text);
        good = false;
    }
    return good;
}

namespace
{
std::atomic<bool> s_LoggingCalls{false};
std::mutex s_CallLogLock;
std::deque<std::string> s_CallLog; // a deque keeps earlier lines in place
} // namespace

void OSHostLogCalls(bool on)
{
    // Switching off keeps the lines logged so far; OSHostClearCallLog removes them.
    s_LoggingCalls.store(on);
}

bool OSHostLoggingCalls()
{
    // Relaxed order is enough, as the lines themselves are guarded by the log's lock.
    return s_LoggingCalls.load(std::memory_order_relaxed);
}

void OSHostLogCall(const char* format, ...)
{
    if (!OSHostLoggingCalls())
        return;
    // Longer lines are cut to 127 characters. Formatting happens before the lock is taken, which
    // keeps the locked part short.
    char line[128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::lock_guard<std::mutex> guard(s_CallLogLock);
    s_CallLog.emplace_back(line);
}

u32 OSHostCallLogSize()
{
    std::lock_guard<std::mutex> guard(s_CallLogLock);
    return static_cast<u32>(s_CallLog.size());
}

const char* OSHostCallLogLine(u32 i)
{
    std::lock_guard<std::mutex> guard(s_CallLogLock);
    // The pointer stays good while lines are added, but not after OSHostClearCallLog, which
    // destroys the strings.
    return i < s_CallLog.size() ? s_CallLog[i].c_str() : nullptr;
}

void OSHostClearCallLog()
{
    std::lock_guard<std::mutex> guard(s_CallLogLock);
    s_CallLog.clear();
}
