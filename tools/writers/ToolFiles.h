// The files the writer tools read and write: a text read whole from a regular
// file (a folder or a device is none), bytes written whole. Each answers
// whether it could; the tool prints the one line that names the file.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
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

} // namespace ToolFiles
