// Start-up registration: the one ordered list that links every reflection record
// of the game before the program uses any of them.
//
// Each game unit's routine builds that unit's records in declaration order: its
// enumerations, then each module type followed by its property tables (the "Get"
// record before the "Set" record). Records link at the head of their lists, so a
// list runs from the last record of unit 9 back to the first of unit 1; look-ups
// do not depend on that order (no two names of a list share a hash), numbering
// does. RegisterAll runs units 1 to 9, then the packages' own start-up objects,
// applies nothing twice (a second call links nothing), and ends by building the
// read-only look-up indexes. It runs on the main thread before any other thread of
// the program exists; the game's main calls it first, and so does every test
// program that needs the records.
#pragma once

namespace Registration
{

void RegisterUnit1();
void RegisterUnit2();
void RegisterUnit3();
void RegisterUnit4();
void RegisterUnit5();
void RegisterUnit6();
void RegisterUnit7();
void RegisterUnit8();
void RegisterUnit9();

void RegisterAll();

} // namespace Registration
