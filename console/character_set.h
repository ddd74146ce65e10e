#pragma once
// The terminal's character set: which one is in force, and how typed bytes
// of a single-byte set map to code page 852. Built with iconv; no I/O.

#include <string>
#include <string_view>

#include "console/key_decoder.h"

// The set to use for a name as nl_langinfo(CODESET) gives it. A locale that
// names nothing beyond ASCII (C, POSIX, or one that is not installed)
// says nothing about the terminal; current terminals send and show UTF-8,
// so that is taken instead.
std::string terminalCharacterSet(std::string_view codeset);

// The code page 852 byte of each byte 128..255 of a single-byte set, 0
// where code page 852 lacks the character or iconv the set.
KeyDecoder::HighByteTable makeKeyTable(std::string_view codeset);

// The key decoder for a character set: UTF-8 read as UTF-8, any other set
// one byte per character.
KeyDecoder makeKeyDecoder(std::string_view codeset);
