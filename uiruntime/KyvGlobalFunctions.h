// The script's global functions (setInterval, clearInterval, isNaN, escape,
// unescape, Boolean, parseInt, parseFloat, ASSetPropFlags) and the URL
// helpers the URL actions use.
#pragma once

#include "uiruntime/KyvValue/KyvObject.h"

// Puts the global functions on _global (start-up); false without memory.
bool KyvInstallGlobalFunctions();
void KyvReleaseGlobalFunctions();
// The shared function value a clip also answers under the name (setInterval
// to parseFloat, not ASSetPropFlags); null for other names or before start-up.
KyvValue* KyvGlobalFunctionNamed(const JxStringC& name);
// The bodies by index, for the natives' fuzz target.
KyvNativeFunctionPtr KyvGlobalFunctionBody(int index);
int KyvGlobalFunctionCount();

// escape: every byte but ASCII letters and digits as "%" and its upper-case
// hexadecimal without a leading zero.
JxStringC KyvEscape(const JxStringC& text);
// unescape: "+" is a space, "%" and two characters one byte.
JxStringC KyvUnescape(const char* text);

// Decodes the name=value pair at szURL (up to "&" or the end; the last "="
// splits); answers the position after it, or null when no pair is left.
const char* urlDecode(const char* szURL, JxStringC& sKey, JxStringC& sValue);
// True when the text starts with "FSCommand:" (exact case).
bool isFSCommand(const char* szCommand);
// Assigns the pairs of the host's variables text for url (null: the host's
// text without a URL) as variables of pContext.
void loadVariables(KyvValue* pContext, KyvValue* pWith, const JxStringC* url);
