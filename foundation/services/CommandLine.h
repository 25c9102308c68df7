// The program's command line: the arguments joined into one string and cut into
// plain items and options ("-name" or "-name=value").
//
// The joined string holds at most 511 characters; an argument that would pass
// that is left out together with every argument after it. At most 32 items and
// 32 options are kept; later ones are read and dropped. Items, option names and
// values point into the object's own string, which the parse cuts in place.
//
// FindOption reports every option as absent: no option ever takes effect,
// whatever the command line holds. Host settings come from the environment.
#pragma once

#include "platform/os/OSTypes.h"

namespace KESTRA::Framework
{

class CommandLine
{
public:
    static constexpr int kStringSize = 512;
    static constexpr int kMaxItems = 32;
    static constexpr int kMaxOptions = 32;

    constexpr CommandLine() = default;

    static CommandLine& GetSingleton();
    static CommandLine* GetSingletonPtr();

    // Joins argv[1] .. argv[argc - 1], each followed by one space, and parses.
    void Parse(int argc, char** argv);
    // Parses the joined string.
    void Parse();

    // Cuts the next word, or the next string quoted with " or ', at cursor and
    // answers its start (after an opening quote); cursor ends past the cut.
    static char* GetNextSubString(char*& cursor);

    // quirk: always false and *value is left untouched; the shipped program
    // reads no option.
    [[nodiscard]] bool FindOption(const char* name, const char** value) const;

    int GetItemCount() const { return m_ItemCount; }
    int GetOptionCount() const { return m_OptionCount; }
    // Null outside the stored range.
    const char* GetItem(int index) const;
    const char* GetOptionName(int index) const;
    const char* GetOptionValue(int index) const;
    const char* GetCommandLineString() const { return m_CommandLineString; }
    const char* GetOriginalCommandLine() const { return m_CommandLineStringOriginal; }
    bool IsParsed() const { return m_Parsed; }

private:
    char m_CommandLineString[kStringSize] = {};
    char m_CommandLineStringOriginal[kStringSize] = {};
    char* m_Items[kMaxItems] = {};
    char* m_Options[kMaxOptions] = {};
    char* m_Values[kMaxOptions] = {};
    s32 m_ItemCount = 0;
    s32 m_OptionCount = 0;
    bool m_Parsed = false;
};

// The program-wide instance, built before main.
extern CommandLine CommandLineInstance;

} // namespace KESTRA::Framework
