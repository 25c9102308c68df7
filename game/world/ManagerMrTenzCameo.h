// The host character's cameo sequences and tutorial mode. Created with the
// game's own services; Initialize sets the sequences not skipped. Main thread
// only.
#pragma once

#include "foundation/core/Singleton.h"
#include "platform/os/OSTypes.h"

namespace Entities
{

class ManagerMrTenzCameo final : public BasicSingleton<ManagerMrTenzCameo>
{
public:
    ManagerMrTenzCameo() : BasicSingleton<ManagerMrTenzCameo>(this) {}

    void Initialize() { m_bSkipSequences = false; }
    bool GetSkipMrTenzSequences() const { return m_bSkipSequences; }

private:
    bool m_bSkipSequences = false;
};

} // namespace Entities
