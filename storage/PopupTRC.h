// The bridge that shows the save library's stored message as the message
// box's system popup (its first two options as the buttons) and hands the
// pressed button back to the library, with the game's own reactions to some
// answers (going on without a profile, the delete decision). The storage
// tasks call Update at the start of each of their updates. Main thread only.
#pragma once

namespace StorageTasks
{

class PopupTRC
{
public:
    // Clears the message store.
    void Start();
    // Shows the stored message unless a modal message is up.
    void Update();
    // Closes the system popup.
    void Stop();
};

extern PopupTRC gPopupTRC;

// The answer callback of the bridge's popups: an answer outside the offered
// options is ignored (the message stays and the library keeps waiting).
void HandlePopupInput(PopupTRC* popup, long result);

} // namespace StorageTasks
