// The corpus folder libFuzzer was given: its first argument that is no flag.
#pragma once

inline const char* FuzzCorpusFolder(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] != '-')
            return argv[i];
    return nullptr;
}
