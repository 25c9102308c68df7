// The save storage's connections to the game, installed once by start-up: the
// locale and its texts, the message box's system popup, the current profile,
// the memory-card manager's switches and the game flow (StorageTasks's
// IStorageGame), and the memory-card interface's texts and chapter.
// StartStorage, once the game services exist, queues the commands that
// initialise the interface and check the flash for the save (the sample
// disc's scripts run neither); the tasks run on the game's ticks.
// FinishStorageStart, as the main loop opens, runs them until they end (the
// check, and the save of a new profile), the library waits for an answer no
// popup is up to give, or a person is to answer a popup on the system popups'
// screen (the main loop runs that screen), so that the game starts with its
// profile in place where nobody is asked (on a clock a test steps by hand and
// nobody moves during the start, the test finishes it, stepping the clock and
// StepStorageStart). On such a clock each step first lets the library's
// thread do what it can (SettleStorageThread), so that the steps a start takes
// do not depend on how soon the host runs that thread.
// The library's popups go to the system popups' screen; where a movie shows
// it, a person answers there. Where none can, AnswerStorageQuestion, on every
// main-loop pass, answers the question the last pass showed with its second
// button, or its first where the second leaves the game, and one line; a
// popup the screen dropped unanswered it shows again. Main thread only.
#pragma once

namespace QXS::StartUp
{

void InstallStorageServices();
void StartStorage();
void FinishStorageStart();
// One step of the start's storage tasks; whether the start has more to do.
bool StepStorageStart();
void AnswerStorageQuestion();
// On a clock stepped by hand: yields until the save library's thread has done
// what it can until the clock or the game moves it on (a bounded wait), so
// that what it does between two moves of the clock is done before the clock
// moves on, however busy the host is. At once on any other clock.
void SettleStorageThread();

} // namespace QXS::StartUp
