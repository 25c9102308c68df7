// The test program's own folder in the temporary folder, and the folders its
// tests make in it. The folder is made at its first use and removed, with all
// it holds, when the program that made it ends. A death test's child (forked,
// or the program started again) finds it through kTestFolderSetting and makes
// its folders there too: the child ends without its tests' clean-up, and the
// program that made the folder takes the child's folders with its own.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace TestFolders
{

inline constexpr const char* kTestFolderSetting = "TENURA_TEST_RUN_FOLDER";
inline constexpr const char* kRunFolderPrefix = "tenura-tests-";

// A new folder named pattern (ending in XXXXXX, which mkdtemp fills in);
// empty when none can be made.
inline std::string MakeFolder(std::string pattern)
{
    return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

// Whether an inherited run folder is one a test program of this run made: a
// folder (not a link) named kRunFolderPrefix... right in the temporary folder.
// Anything else (a user's folder, a link out) is never emptied or removed.
inline bool IsRunFolder(const std::filesystem::path& folder)
{
    std::error_code ec;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(ec);
    if (ec)
    {
        return false;
    }
    const std::filesystem::file_status status = std::filesystem::symlink_status(folder, ec);
    return !ec && std::filesystem::is_directory(status) && folder == temporary / folder.filename() &&
           folder.filename().string().rfind(kRunFolderPrefix, 0) == 0;
}

// A new run folder in the temporary folder; empty, with one line on standard
// error, when there is none to make it in.
inline std::filesystem::path MakeRunFolder()
{
    std::error_code ec;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(ec);
    if (ec)
    {
        std::fprintf(stderr, "tests: no temporary folder (%s); set TMPDIR to a folder\n",
                     ec.message().c_str());
        return {};
    }
    const std::string made = MakeFolder((temporary / (std::string(kRunFolderPrefix) + "XXXXXX")).string());
    if (made.empty())
    {
        std::fprintf(stderr, "tests: cannot make a folder in %s\n", temporary.c_str());
    }
    return made;
}

// The folder of this test run: made by the first program of the run that asks,
// removed at that program's end (never by a child that inherited it). Empty
// when it cannot be made: the tests that ask for folders then fail.
inline const std::filesystem::path& RunFolder()
{
    struct Owned
    {
        std::filesystem::path folder;
        pid_t owner = 0;
        Owned()
        {
            if (const char* inherited = std::getenv(kTestFolderSetting);
                inherited != nullptr && IsRunFolder(inherited))
            {
                folder = inherited;
                return;
            }
            folder = MakeRunFolder();
            if (folder.empty())
            {
                return;
            }
            owner = ::getpid();
            setenv(kTestFolderSetting, folder.c_str(), 1);
        }
        ~Owned()
        {
            if (owner != 0 && owner == ::getpid())
            {
                std::error_code ignored;
                std::filesystem::remove_all(folder, ignored);
            }
        }
        Owned(const Owned&) = delete;
        Owned& operator=(const Owned&) = delete;
    };
    static const Owned s_Run;
    return s_Run.folder;
}

// Made as the program starts, before any test: a death test's child then
// always inherits it, whichever test asks first.
inline const bool g_bRunFolderMade = !RunFolder().empty();

// An empty folder RunFolder()/name (anything there before is removed): the
// same name gives a death test's child the folder its parent made. Empty, with
// one line on standard error, when there is no run folder.
inline std::filesystem::path Named(const std::string& name)
{
    if (RunFolder().empty())
    {
        std::fprintf(stderr, "tests: no run folder for \"%s\"\n", name.c_str());
        return {};
    }
    const std::filesystem::path folder = RunFolder() / name;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

// A new empty folder in RunFolder() whose name starts with prefix; empty, with
// one line on standard error, when none can be made.
inline std::string Unique(const std::string& prefix)
{
    const std::string made =
        RunFolder().empty() ? std::string() : MakeFolder((RunFolder() / (prefix + "-XXXXXX")).string());
    if (made.empty())
    {
        std::fprintf(stderr, "tests: cannot make a folder \"%s\" in the run folder \"%s\"\n", prefix.c_str(),
                     RunFolder().c_str());
    }
    return made;
}

// A folder of one test's own, removed when the object goes.
class Scoped
{
public:
    explicit Scoped(const std::string& prefix) : m_Folder(Unique(prefix)) {}
    ~Scoped()
    {
        if (!m_Folder.empty())
        {
            std::error_code ignored;
            std::filesystem::remove_all(m_Folder, ignored);
        }
    }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

    const std::string& Path() const { return m_Folder; }
    bool Valid() const { return !m_Folder.empty(); }

private:
    std::string m_Folder;
};

} // namespace TestFolders
