// A growable byte string whose buffers come from the string pool.
//
// m_pCStr is null for an empty string that never had a buffer; otherwise the
// buffer holds m_len characters and a terminating zero, and m_allocLen is the
// capacity the pool gave it (terminator included). Operations that need a
// bigger buffer take a new one from the pool, copy, and return the old one.
// Texts passed in may point into the string's own buffer unless said otherwise.
//
// A failed pool request leaves the string unchanged. Threading: main thread.
#pragma once

#include <cstdarg>

#include "platform/os/OSTypes.h"

namespace PELK::Common
{

class String
{
public:
    constexpr String() = default;
    String(const char* s);
    String(const String& other);
    String& operator=(const String& other);
    ~String();

    // Forgets the buffer without returning it: only for a string whose buffer
    // is gone or was handed elsewhere.
    void Zero();
    // Becomes a copy of the first n bytes of s (empty for n = 0).
    void Construct(const char* s, u32 n);

    void assign(const char* s);
    void assign(const char* s, u32 pos, u32 n);
    void append(const char* s);
    void append(const char* s, u32 pos, u32 n);
    // Length n: cut, or filled with c.
    void resize(u32 n, char c);
    // First occurrence of pattern at or after start (the own text when start
    // is null); null when there is none or the pattern is empty.
    [[nodiscard]] const char* find(const char* pattern, const char* start = nullptr) const;
    // Appends the formatted text and returns its length; -1 (string unchanged)
    // when the text cannot be formatted.
    int vaformat(const char* fmt, va_list args) __attribute__((format(printf, 2, 0)));
    // Replaces the text by the formatted text.
    int format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    // Every non-overlapping occurrence of pattern, left to right, becomes subst
    // (null counts as empty). pattern and subst must not point into the string.
    void replace(const char* pattern, const char* subst);
    void downcase();
    // Cuts the text at the extension of its file name (the first '.' after the
    // last '/' or '\\' that is not part of ".."); false when there is none.
    bool strip_extension();
    // Replaces the extension; ext carries its own dot.
    void set_extension(const char* ext);
    // The extension strip_extension would cut (from its dot), the terminator
    // when there is none, null without text.
    [[nodiscard]] const char* get_extension() const;

    const char* c_str() const { return m_pCStr != nullptr ? m_pCStr : s_NullStr; }
    u32 length() const { return m_len; }
    u32 capacity() const { return m_allocLen; }
    bool empty() const { return m_len == 0; }

    static const char s_NullStr[1];
    static const String s_NullString;

private:
    void SetEmpty();
    void AssignBytes(const char* src, u32 n);
    void AppendBytes(const char* src, u32 n);
    // Returns the own buffer to the pool and takes buffer instead.
    void Adopt(char* buffer, u32 allocLen, u32 len);
    // Index of the extension's dot, or m_len.
    [[nodiscard]] u32 ExtensionStart() const;

    char* m_pCStr = nullptr;
    u32 m_len = 0;
    u32 m_allocLen = 0;
};

// Size of the output buffer of TrimNameFromPath.
inline constexpr u32 kTrimmedNameSize = 58;
// The usual output buffer of TrimNameFromPath.
extern char trimedName[kTrimmedNameSize];

// Writes into out (kTrimmedNameSize bytes) the file name of path without
// folders or extension, at most 57 characters; empty for a null path. A
// separator at index 0 alone is kept. Returns out.
char* TrimNameFromPath(const char* path, char* out);

} // namespace PELK::Common
