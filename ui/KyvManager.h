// The UI movie manager: the module and message handler that runs the UI movies
// every tick (running and paused) and asks its locale handler for the texts.
//
// Made by the UI screen manager's service start-up; its constructor links it to
// iMsgRunningTick and iMsgPausedTick (0x8000). Made late, it runs ahead of the
// other handlers of both. The movies come with the UI movie runtime; until then
// its ticks play nothing. Main thread only.
#pragma once

#include "foundation/core/Singleton.h"
#include "foundation/events/EventHandler.h"
#include "foundation/modules/Module.h"

namespace Mirel::Kyv
{

// The source of the UI movies' localised texts.
class ILocaleHandler
{
public:
    virtual ~ILocaleHandler() = default;
    // The text of a text id, or null when there is none.
    virtual const char16_t* GetLocalisedText(const char* textId) = 0;
};

class KyvManager final : public iModule, public QXS::CEventHandler, public BasicSingleton<KyvManager>
{
public:
    KyvManager();
    ~KyvManager() override;

    const char* GetpModuleName() const override { return "Mirel::Kyv::KyvManager"; }
    void HandleEvents(QXS::CMsg& msg) override;

    void RegisterLocaleHandler(ILocaleHandler* handler) { m_pLocaleHandler = handler; }
    ILocaleHandler* GetLocaleHandler() const { return m_pLocaleHandler; }
    // Whether the movies show the on-screen pointer (off until switched on).
    [[nodiscard]] bool UseMousePointer() const { return m_bMousePointer; }
    void EnableMousePointer(bool on) { m_bMousePointer = on; }

private:
    ILocaleHandler* m_pLocaleHandler = nullptr;
    bool m_bMousePointer = false;
};

} // namespace Mirel::Kyv
