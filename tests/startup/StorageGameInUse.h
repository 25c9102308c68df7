// The storage module driving a test's interface for a scope: the started
// program's module when one is published (its own interface driven again at
// the end), else a module of the scope's own. A test that made a module of
// its own beside the program's would leave the program none.
#pragma once

#include <optional>

#include "storage/StorageSystem.h"

namespace StartUpTest
{

class StorageGameInUse
{
public:
    explicit StorageGameInUse(NStorage::VrelmcGame& game)
    {
        m_pSystem = NStorage::System::GetSingleton();
        if (m_pSystem == nullptr)
            m_pSystem = &m_Own.emplace();
        m_pPrevious = m_pSystem->GetVrelmcGame();
        m_pSystem->UseVrelmcGame(&game);
    }
    ~StorageGameInUse() { m_pSystem->UseVrelmcGame(m_pPrevious); }
    StorageGameInUse(const StorageGameInUse&) = delete;
    StorageGameInUse& operator=(const StorageGameInUse&) = delete;

private:
    std::optional<NStorage::System> m_Own;
    NStorage::System* m_pSystem = nullptr;
    NStorage::VrelmcGame* m_pPrevious = nullptr;
};

} // namespace StartUpTest
