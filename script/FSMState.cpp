/*
 * Defines the two shared placeholder objects that the header declares extern.
 */
#include "script/FSMState.h"

FSMNullState gNullState;
FSMNullGroup gNullGroup;
