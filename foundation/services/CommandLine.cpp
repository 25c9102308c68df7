/*
 * Turns the program arguments into one text buffer and cuts it into items and options without
 * allocating. The joining overload fills the buffer, keeps an untouched copy and then runs the
 * cutting overload, which moves a cursor along and overwrites separators with terminators. Joining
 * adds no quotes, so an argument that itself contains a space is split again unless quote
 * characters are part of its text.
 */
#include "foundation/services/CommandLine.h"

#include <cctype>
#include <cstring>

namespace KESTRA::Framework
{

// Constant initialisation lets constructors of other static objects use the instance, whatever
// order they run in.
constinit CommandLine CommandLineInstance;

namespace
{

// isspace over the byte's unsigned value, so that bytes above 0x7F are valid
// arguments.
bool IsSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

} // namespace

CommandLine& CommandLine::GetSingleton()
{
    return CommandLineInstance;
}

CommandLine* CommandLine::GetSingletonPtr()
{
    return &CommandLineInstance;
}

void CommandLine::Parse(int argc, char** argv)
{
    constexpr std::size_t kMaxLength = kStringSize - 1;
    std::size_t length = 0;
    for (int i = 1; i < argc; ++i)
    {
        const char* argument = argv[i] != nullptr ? argv[i] : "";
        const std::size_t argumentLength = std::strlen(argument);
        // The extra 1 is the space after the argument. A first argument of 510 characters fills
        // the limit of 511 exactly, and the terminator then takes the last byte; one of 511 is
        // left out.
        if (length + argumentLength + 1 > kMaxLength)
        {
            break;
        }
        std::memcpy(m_CommandLineString + length, argument, argumentLength);
        length += argumentLength;
        m_CommandLineString[length++] = ' ';
    }
    m_CommandLineString[length] = '\0';
    // The copy has to be taken before Parse, which writes terminators into the working string.
    std::memcpy(m_CommandLineStringOriginal, m_CommandLineString, length + 1);
    Parse();
}

void CommandLine::Parse()
{
    char* cursor = m_CommandLineString;
    while (*cursor != '\0')
    {
        while (IsSpace(*cursor))
        {
            ++cursor;
        }
        if (*cursor == '-')
        {
            ++cursor;
            if (*cursor == '\0')
            {
                break;
            }
            char* name = cursor;
            while (*cursor != '\0' && !IsSpace(*cursor) && *cursor != '=')
            {
                ++cursor;
            }
            // This is read before the separator is overwritten below. For "-size=10 map" the name
            // becomes "size", the value "10" and the item "map"; "-size= " gives an empty value,
            // not null, and a dash followed by a space gives an option with an empty name.
            const bool hasValue = *cursor == '=';
            if (*cursor != '\0')
            {
                *cursor++ = '\0';
            }
            char* value = hasValue ? GetNextSubString(cursor) : nullptr;
            if (m_OptionCount < kMaxOptions)
            {
                m_Options[m_OptionCount] = name;
                m_Values[m_OptionCount] = value;
                ++m_OptionCount;
            }
        }
        else if (*cursor != '\0')
        {
            char* item = GetNextSubString(cursor);
            if (m_ItemCount < kMaxItems)
            {
                m_Items[m_ItemCount++] = item;
            }
        }
    }
    m_Parsed = true;
}

char* CommandLine::GetNextSubString(char*& cursor)
{
    char quote = '\0';
    if (*cursor == '"' || *cursor == '\'')
    {
        quote = *cursor++;
    }
    char* start = cursor;
    if (quote != '\0')
    {
        // Spaces and the other kind of quote are ordinary characters here. Without a closing quote
        // the string runs to the end, and the cursor stays on the terminator, which ends the
        // parse.
        while (*cursor != '\0' && *cursor != quote)
        {
            ++cursor;
        }
    }
    else
    {
        while (*cursor != '\0' && !IsSpace(*cursor))
        {
            ++cursor;
        }
    }
    if (*cursor != '\0')
    {
        *cursor++ = '\0';
    }
    return start;
}

bool CommandLine::FindOption(const char* /*name*/, const char** /*value*/) const
{
    return false;
}

const char* CommandLine::GetItem(int index) const
{
    return index >= 0 && index < m_ItemCount ? m_Items[index] : nullptr;
}

const char* CommandLine::GetOptionName(int index) const
{
    return index >= 0 && index < m_OptionCount ? m_Options[index] : nullptr;
}

// Null also means that the option was given without an equals sign.
const char* CommandLine::GetOptionValue(int index) const
{
    return index >= 0 && index < m_OptionCount ? m_Values[index] : nullptr;
}

} // namespace KESTRA::Framework
