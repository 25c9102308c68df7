// A text that is either the shared empty text or a private copy.
//
// ConstantStringBase holds the pointer; ConstantString frees the copy when it
// goes. Copies come from the global heap's high end under the name
// "ConstantStringBase::Assign". A null or empty text is held as the shared
// empty text, so c_str() never answers null.
#pragma once

class ConstantStringBase
{
public:
    ConstantStringBase();

    // Replaces the held text with a copy of text (null or "" give the shared
    // empty text). text may point into the currently held copy.
    void Assign(const char* text);

    const char* c_str() const { return m_pData; }
    bool IsEmpty() const { return m_pData[0] == '\0'; }

protected:
    ~ConstantStringBase() = default;

    static char ms_NullString[1];

    char* m_pData;
};

class ConstantString : public ConstantStringBase
{
public:
    ConstantString() = default;
    explicit ConstantString(const char* text) { Assign(text); }
    ConstantString(const ConstantString& other) : ConstantStringBase() { Assign(other.m_pData); }
    ConstantString& operator=(const ConstantString& other)
    {
        Assign(other.m_pData);
        return *this;
    }
    ~ConstantString() { Assign(nullptr); }
};
