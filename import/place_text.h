#pragma once
// How a place in a source is written in messages and in the report:
// "gdanska.imp:48213: Mateusz 5,3" (the parts that are known).

#include <string>

#include "import/verse_record.h"

std::string placeName(const SourcePlace& place);

// placeName and ": ": the prefix of a message about the place; empty when
// nothing is known.
std::string placePrefix(const SourcePlace& place);

// The line a refusal is reported by.
std::string refusalText(const ImportRefused& refusal);
