// The screen object of one row of the screen table: the game's side of a
// screen's movie, made once for each row that has one and kept until the
// program ends (UIScreenManager::CreateUIScreens).
//
// It is a KyvScreen named after its row, whose movie is the row's: Open loads
// the movie on the row's level and shows the screen (OnShowComplete) once the
// movie has reported that it loaded; Close hides it (OnHideComplete) after
// its close steps have run, the movie's calls being refused from the close on
// (the row is no longer open). A child screen's close clears m_IsOpened
// (OnCloseChild). Its listener takes every event of every controller. The
// per-screen classes keep these behaviours; a screen's movie takes its input
// from the movie runtime's own queue, so HandleInput does nothing. Main
// thread only.
#pragma once

#include "platform/os/OSTypes.h"
#include "ui/KyvScreen.h"

namespace Mirel::UI
{

class UIScreen : public Kyv::KyvScreen
{
public:
    explicit UIScreen(u32 screenID);
    ~UIScreen() override = default;

    void OnShowComplete() override;
    void OnHideComplete() override;
    void OnCloseChild(Kyv::KyvScreen* child) override;
    void HandleInput(Kyv::eUIController controller, Kyv::eUIEvent event) override;
    [[nodiscard]] virtual u32 GetScreenID() const { return m_screenID; }

    // The screen's movie already shows at path (a host that plays the movie
    // itself says so); the path is cut to kMaxPath characters.
    void ShowAt(const char* path);
    [[nodiscard]] bool IsShowing() const { return m_IsShowing; }
    [[nodiscard]] bool IsOpened() const { return m_IsOpened; }

    static constexpr size_t kMaxPath = 255;

private:
    bool m_IsShowing = false;
    bool m_IsOpened = false;
    u32 m_screenID = 0;
};

} // namespace Mirel::UI
