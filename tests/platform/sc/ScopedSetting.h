// A host setting (an environment variable) for one test: set, or unset for a
// null value, and the old value put back at the end of the scope.
#pragma once

#include <cstdlib>
#include <string>

class ScopedSetting
{
public:
    ScopedSetting(const char* name, const char* value) : mName(name)
    {
        const char* old = std::getenv(name);
        mHadOld = old != nullptr;
        if (mHadOld)
            mOld = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedSetting()
    {
        if (mHadOld)
            setenv(mName, mOld.c_str(), 1);
        else
            unsetenv(mName);
    }
    ScopedSetting(const ScopedSetting&) = delete;
    ScopedSetting& operator=(const ScopedSetting&) = delete;

private:
    const char* mName;
    bool mHadOld = false;
    std::string mOld;
};
