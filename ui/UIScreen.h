// The screen object of one row of the screen table: the game's side of a
// screen's movie, made once for each row that has one and kept until the
// program ends (UIScreenManager::CreateUIScreens).
//
// Open plays the row's movie on the row's level; the screen is then shown
// (OnShowComplete) at once, as no open sequence runs between the two here.
// Close hides it (OnHideComplete) and forgets the level; the movie's calls
// are refused from then on. A child screen's close clears m_IsOpened
// (OnCloseChild). The per-screen classes keep these behaviours; a screen's
// movie takes its input from the movie runtime's own queue, so HandleInput
// does nothing. Main thread only.
#pragma once

#include <string>

#include "platform/os/OSTypes.h"

namespace Mirel::UI
{

class UIScreen
{
public:
    explicit UIScreen(u32 screenID);
    virtual ~UIScreen() = default;
    UIScreen(const UIScreen&) = delete;
    UIScreen& operator=(const UIScreen&) = delete;

    // Plays the movie on level (a path such as "_level3") and shows it.
    // Screens are opened without a parent (null).
    virtual void Open(UIScreen* parent, const char* level);
    // Hides the screen (the movie runtime keeps the level's movie until
    // another is played there); the mode says nothing more here.
    virtual void Close(u32 mode);
    virtual void OnShowComplete();
    virtual void OnHideComplete();
    virtual void OnCloseChild(UIScreen* child);
    virtual void HandleInput(u32 controller, u32 event);
    [[nodiscard]] virtual u32 GetScreenID() const { return m_screenID; }

    // The screen's movie already shows at path (a host that plays the movie
    // itself says so); the path is cut to kMaxPath characters.
    void ShowAt(const char* path);
    [[nodiscard]] bool IsShowing() const { return m_IsShowing; }
    [[nodiscard]] bool IsOpened() const { return m_IsOpened; }
    // The movie's path while it plays, "" otherwise.
    [[nodiscard]] const char* GetPath() const { return m_Path.c_str(); }

    static constexpr size_t kMaxPath = 255;

private:
    bool m_IsShowing = false;
    bool m_IsOpened = false;
    u32 m_screenID = 0;
    std::string m_Path;
};

} // namespace Mirel::UI
