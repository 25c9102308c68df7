// The script assembler: writes the compiled script format from a readable text,
// for tests, the fuzz corpus and hand-made data; and a dump of a loaded script
// (registers, lines, parameters, pending look-ups) that closes the round trip.
//
// One instruction a line; '#' starts a comment. An instruction is its mnemonic
// ("IT_ADDI" or "ADDI") or "OP n" for any opcode value 0..32767, followed by its
// parameters, separated by blanks or commas:
//   INT#3            a register reference (type name, '#', index 0..255)
//   (INT#3, INT#2)   an element operand: the two references it is made of
//   "text"           a text parameter (escapes \" \\ \n and \xNN)
//   [00 03]          a raw parameter: its content bytes in hex (length added)
// A line "RAW hh hh ..." appends its bytes as they are, for streams no
// instruction makes (a lone byte, a length past the end).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/os/OSTypes.h"

namespace Script
{

class ScriptKilnish;

// Appends the bytes of text to out; false with a message naming the line when
// the text cannot be assembled.
[[nodiscard]] bool AssembleScript(std::string_view text, std::vector<u8>& out, std::string* error = nullptr);

// A readable dump of a loaded script, one fact a line.
[[nodiscard]] std::string DumpScript(const ScriptKilnish& script);

} // namespace Script
