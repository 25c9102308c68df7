// The files the writer tools read and write: a text read whole from a regular
// file (a folder or a device is none), bytes written whole. Each answers
// whether it could; the tool prints the one line that names the file.
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

namespace ToolFiles
{

// text: a std::string or a vector of one-byte elements.
template <typename Text> bool ReadText(const std::string& path, Text& text)
{
    static_assert(sizeof(*text.data()) == 1, "ReadText reads bytes");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
    {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// bytes: anything with data() and size() of one-byte elements.
template <typename Bytes> bool WriteBytes(const std::string& path, const Bytes& bytes)
{
    static_assert(sizeof(*bytes.data()) == 1, "WriteBytes writes bytes");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

// A tool's answer to the arguments that read as options, before it takes any
// as a file: --help or -h prints the usage ("usage: NAME ...") on standard
// output, and the tool ends with status 0; any other argument that begins
// with '-', save the tool's own options, is one line naming it with the usage
// on standard error (status 2), so that an option never becomes a file's
// name. Answers the status to end with, or -1 to go on.
inline int AnswerOptions(int argc, char** argv, std::string_view usage,
                         std::initializer_list<std::string_view> own = {})
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h")
        {
            std::printf("%.*s\n", static_cast<int>(usage.size()), usage.data());
            return 0;
        }
    }
    constexpr std::string_view kLead = "usage: ";
    const std::string_view rest = usage.substr(std::min(usage.size(), kLead.size()));
    const std::string_view name = rest.substr(0, rest.find(' '));
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view arg = argv[i];
        if (arg.size() > 1 && arg[0] == '-' && std::find(own.begin(), own.end(), arg) == own.end())
        {
            std::fprintf(stderr, "%.*s: unknown option %s; %.*s\n", static_cast<int>(name.size()),
                         name.data(), argv[i], static_cast<int>(usage.size()), usage.data());
            return 2;
        }
    }
    return -1;
}

} // namespace ToolFiles
