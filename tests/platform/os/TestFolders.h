// The test program's own folder in the temporary folder, and the folders its
// tests make in it. The folder is made at its first use and removed, with all
// it holds, when the program that made it ends. A death test's child (forked,
// or the program started again) finds it through kTestFolderSetting and makes
// its folders there too: the child ends without its tests' clean-up, and the
// program that made the folder takes the child's folders with its own.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace TestFolders
{

inline constexpr const char* kTestFolderSetting = "TENURA_TEST_RUN_FOLDER";

// The folder of this test run: made by the first program of the run that asks,
// removed at that program's end (never by a child that inherited it).
inline const std::filesystem::path& RunFolder()
{
    struct Owned
    {
        std::filesystem::path folder;
        pid_t owner = 0;
        Owned()
        {
            if (const char* inherited = std::getenv(kTestFolderSetting);
                inherited != nullptr && std::filesystem::is_directory(inherited))
            {
                folder = inherited;
                return;
            }
            std::string pattern = (std::filesystem::temp_directory_path() / "tenura-tests-XXXXXX").string();
            std::vector<char> buffer(pattern.begin(), pattern.end());
            buffer.push_back('\0');
            if (mkdtemp(buffer.data()) == nullptr)
            {
                folder = std::filesystem::temp_directory_path();
                return;
            }
            folder = buffer.data();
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
// same name gives a death test's child the folder its parent made.
inline std::filesystem::path Named(const std::string& name)
{
    const std::filesystem::path folder = RunFolder() / name;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

// A new empty folder in RunFolder() whose name starts with prefix; empty when
// none can be made.
inline std::string Unique(const std::string& prefix)
{
    std::string pattern = (RunFolder() / (prefix + "-XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    return mkdtemp(buffer.data()) != nullptr ? std::string(buffer.data()) : std::string();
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
