// The texts of guideline messages: the host's text for a message id, with %1 to
// %9 replaced by the arguments, in one of five rotating buffers of 1,024 wide
// characters (the last five results stay valid).
//
// Texts come from the disc's string tables: a result is cut at 1,023
// characters, and a "%n" that names no given argument is copied as it stands.
// Called from the library's steps, under the library's lock.
#pragma once

#include "platform/os/OSTypes.h"
#include "storage/lib/cmn/VrelmcTypes.h"

namespace Vrelmc::Locale
{

inline constexpr u32 kBufferLength = 1024;
inline constexpr u32 kBuffers = 5;

// One argument; the letter of its kind says which member counts.
struct Argument
{
    int number = 0;                 // "c" and "d"
    const char16_t* text = nullptr; // "s"
};

void SetLocaleGetStrCallback(GetStrCallback callback);
// parameterTypes has one letter per argument that follows: "c" a character,
// "d" a number, "s" a wide text, "p" a pointer; "c" and "p" write nothing. Null
// when the host has no text for the id. A double quote in the text is dropped.
const char16_t* GetString(int strID, const char* parameterTypes, ...);
// The same with the arguments in an array of count (at most 9 are used).
const char16_t* GetStringArgs(int strID, const char* parameterTypes, const Argument* arguments, u32 count);
// Characters before the terminator; 0 for null.
u32 GetWstrLength(const char16_t* text);

} // namespace Vrelmc::Locale
