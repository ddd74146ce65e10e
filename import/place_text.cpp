/*
 * Zero in line, chapter or verse and an empty file or book mean unknown, and the text leaves them
 * out.
 */
#include "import/place_text.h"

std::string placeName(const SourcePlace& place) {
    std::string text = place.file;
    if (place.line != 0) text += ':' + std::to_string(place.line);
    if (!place.book.empty()) {
        // Separates only what already stands: without file and line, the text starts at the book.
        if (!text.empty()) text += ": ";
        text += place.book;
        if (place.chapter != 0) {
            text += ' ' + std::to_string(place.chapter);
            if (place.verse != 0) text += ',' + std::to_string(place.verse);
        }
    }
    return text;
}

std::string placePrefix(const SourcePlace& place) {
    std::string name = placeName(place);
    return name.empty() ? name : name + ": ";
}

std::string refusalText(const ImportRefused& refusal) { return placePrefix(refusal.place) + refusal.message; }
