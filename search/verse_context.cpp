#include "search/verse_context.h"

#include <algorithm>
#include <bit>

namespace {

constexpr std::string_view crLf = "\r\n";
constexpr std::string_view headerRule = "{*************************}\r\n";

// What makes a verse's bytes more than plain lines to the copy: the
// exclusion bytes and a 26.
static_assert(VerseContext::exclusions.size() == 3);
constexpr PlainLineBytes plainLineBytes{
    VerseContext::lineFeed,
    {VerseContext::exclusions[0], VerseContext::exclusions[1], VerseContext::exclusions[2], FileReader::endOfText}};

}  // namespace

VerseContext::VerseContext(FileWriter& contextFile, SimdLevel level, std::size_t deferredBytes)
    : file_(contextFile),
      deferred_(std::make_unique_for_overwrite<std::uint8_t[]>(deferredBytes)),
      deferredCapacity_(deferredBytes),
      markers_(std::make_unique_for_overwrite<std::uint64_t[]>((deferredBytes + wordBits - 1) / wordBits)),
      markerWords_((deferredBytes + wordBits - 1) / wordBits),
      captureStops_(captureChanges),
      level_(level) {
    requireSimdLevel(level);
    lines_.reserve(maxLines);
    lines_.emplace_back();
}

void VerseContext::writeHeader(std::string_view phrase) {
    file_.write(headerRule);
    file_.write(phrase);
    file_.write(crLf);
    file_.write(headerRule);
}

// The copy was emptied when the previous book ended, full mark included.
void VerseContext::startBook() { lineIndex_ = 1; }

// A run of main-step reads: between the bytes that change capture or the
// line, the step per byte comes down to appending what still fits.
void VerseContext::stepRun(std::span<const std::uint8_t> bytes) {
    const std::uint8_t* p = bytes.data();
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const std::size_t end = i + findStopAt(level_, p + i, n - i, captureStops_);
        if (capture_) append(std::string_view(reinterpret_cast<const char*>(p) + i, end - i));
        if (end == n) break;
        // The search also stops at digits, which are appended like any byte.
        if (changesCapture(p[end])) {
            stepMain(p[end]);
        } else if (capture_) {
            append(std::string_view(reinterpret_cast<const char*>(p) + end, 1));
        }
        i = end + 1;
    }
}

void VerseContext::applyUpTo(const std::uint8_t* to) {
    const std::span<const std::uint8_t> kept(deferred_.get(), deferredSize_);
    const std::span<const std::uint8_t> block(from_, from_ == nullptr ? 0 : static_cast<std::size_t>(to - from_));
    // Byte i of the verse's bytes is kept[i], or block[i - kept.size()] past them.
    const auto run = [&](std::size_t from, std::size_t to) {
        if (from < kept.size()) stepRun(kept.subspan(from, std::min(to, kept.size()) - from));
        if (to > kept.size()) {
            const std::size_t start = std::max(from, kept.size()) - kept.size();
            stepRun(block.subspan(start, to - kept.size() - start));
        }
    };
    std::size_t from = 0;
    for (std::size_t word = 0; word < markedWords_; ++word) {
        for (std::uint64_t bits = markers_[word]; bits != 0; bits &= bits - 1) {
            const std::size_t at = word * wordBits + static_cast<std::size_t>(std::countr_zero(bits));
            run(from, at);
            stepMarker(at < kept.size() ? kept[at] : block[at - kept.size()]);
            from = at + 1;
        }
    }
    run(from, kept.size() + block.size());
    deferredSize_ = 0;
    markedWords_ = 0;
    if (from_ != nullptr) from_ = to;
}

void VerseContext::keep(const std::uint8_t* end) {
    const auto size = static_cast<std::size_t>(end - from_);
    if (size > deferredCapacity_ - deferredSize_) {
        applyUpTo(end);
        return;
    }
    std::memcpy(deferred_.get() + deferredSize_, from_, size);
    deferredSize_ += size;
}

void VerseContext::keepEndOfText() {
    if (deferredSize_ == deferredCapacity_) {
        applyUpTo(from_);
        if (deferredCapacity_ == 0) return stepMain(endOfText);
    }
    deferred_[deferredSize_++] = endOfText;
}

// The reference, then the lines, but two. The last line, when it ends in a
// digit, holds the first digit of the verse number that ends this verse, with
// whatever preceded it on that line: none of it is this verse. The last line
// left that starts with CR is a blank line (before a heading, or the line end
// after a two-digit chapter number).
template <class LineAt>
void VerseContext::writeRecord(const VerseRef& ref, std::size_t count, std::size_t endMarkLine, const LineAt& line) {
    std::size_t last = count;
    if (const std::string_view end = line(last - 1);
        !end.empty() && bookFormat::isDigit(static_cast<std::uint8_t>(end.back())) && endMarkLine != last)
        --last;
    std::size_t blank = last;
    for (std::size_t k = last; k-- > 0;) {
        if (const std::string_view l = line(k); !l.empty() && static_cast<std::uint8_t>(l[0]) == carriageReturn) {
            blank = k;
            break;
        }
    }

    file_.writePrefix<VerseRef::capacity>(ref.data(), ref.size());
    file_.write(crLf);
    for (std::size_t k = 0; k < last; ++k) {
        if (k == blank) continue;
        const std::string_view l = line(k);
        file_.writePrefix<Line::capacity>(l.data(), l.size());
    }
    file_.write(crLf);
}

void VerseContext::flush(ScanState& state, const std::uint8_t* at) {
    const VerseRef& ref = state.verseRef();
    if (flushPlain(ref, at)) return;
    applyUpTo(at);
    writeRecord(ref, lineIndex_, endMarkLine_,
                [&](std::size_t k) { return std::string_view(lines_[k].data(), lines_[k].size()); });
}

// A book's end closes its last verse like the next verse number would.
void VerseContext::endOfBook(ScanState& state, const std::uint8_t* at) { verseBoundary(state, at); }

// Most verses are lines of plain text, read by the main step, that the copy
// takes as they are: a line is what runs up to and with its LF, cut to its
// first 70 bytes, and the last line is what follows the last LF. Such a
// verse's record is written here straight from its bytes, with the same
// last-line and blank-line rules as the copy. A verse is left to the copy
// when its bytes are not all in the block, when it holds an exclusion byte
// or a 26, when the marker step read a CR, an LF, an exclusion byte or a 26
// in it, or when it has more lines than are noted here. It must also find
// the copy as a verse boundary leaves it, as it does unless the verse
// outgrew what is kept.
bool VerseContext::flushPlain(const VerseRef& ref, const std::uint8_t* at) {
    if (from_ == nullptr || deferredSize_ != 0 || lineIndex_ != 1 || !lines_[0].empty() || !capture_ || full_ ||
        endMarkLine_ != 0)
        return false;
    const std::uint8_t* const bytes = from_;
    const auto size = static_cast<std::size_t>(at - from_);
    for (std::size_t word = 0; word < markedWords_; ++word) {
        for (std::uint64_t bits = markers_[word]; bits != 0; bits &= bits - 1) {
            const std::uint8_t c = bytes[word * wordBits + static_cast<std::size_t>(std::countr_zero(bits))];
            if (c == carriageReturn || changesCapture(c)) return false;
        }
    }

    // Where each line starts; line k ends where line k + 1 starts.
    constexpr std::size_t mostLines = 64;
    std::array<std::uint32_t, mostLines + 1> starts;
    LineStarts lines{starts.data(), mostLines};
    lines.note(0);
    // The split may read a vector load past the verse: the reader's buffer has room for it.
    static_assert(32 <= FileReader::readablePast);
    if (!splitLinesAt(level_, bytes, size, plainLineBytes, lines)) return false;
    const std::size_t count = lines.count;
    starts[count] = static_cast<std::uint32_t>(size);
    // Line k + 1 as the copy keeps it. The reader's buffer runs far enough
    // past any byte of its block for a whole line's 70 to be read from where
    // a line starts.
    static_assert(Line::capacity <= FileReader::readablePast);
    writeRecord(ref, count, 0, [&](std::size_t k) {
        return std::string_view(reinterpret_cast<const char*>(bytes + starts[k]),
                                std::min<std::size_t>(starts[k + 1] - starts[k], Line::capacity));
    });
    return true;
}
