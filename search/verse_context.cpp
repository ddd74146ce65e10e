#include "search/verse_context.h"

#include <algorithm>
#include <bit>

namespace {

constexpr std::string_view crLf = "\r\n";
constexpr std::string_view headerRule = "{*************************}\r\n";

}  // namespace

VerseContext::VerseContext(FileWriter& contextFile, std::size_t deferredBytes)
    : file_(contextFile),
      deferred_(std::make_unique_for_overwrite<std::uint8_t[]>(deferredBytes)),
      deferredCapacity_(deferredBytes),
      markers_(std::make_unique_for_overwrite<std::uint64_t[]>((deferredBytes + wordBits - 1) / wordBits)),
      markerWords_((deferredBytes + wordBits - 1) / wordBits),
      captureStops_(captureChanges) {
    lines_.reserve(maxLines);
    lines_.emplace_back();
}

void VerseContext::writeHeader(const Text& phrase) {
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
    const SimdLevel level = simdLevel();
    std::size_t i = 0;
    while (i < n) {
        const std::size_t end = i + findStopAt(level, p + i, n - i, captureStops_);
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

void VerseContext::flush(ScanState& state, const std::uint8_t* at) {
    applyUpTo(at);
    const VerseRef& ref = currentVerseRef(state);
    file_.writePrefix<VerseRef::capacity>(ref.data(), ref.size());
    file_.write(crLf);

    // The last line holds the first digit of the verse number that ends this
    // verse, with whatever preceded it on that line: none of it is this verse.
    std::uint16_t last = lineIndex_;
    if (last >= 1) {
        const Line& line = lines_[last - 1];
        if (!line.empty() && isDigit(static_cast<std::uint8_t>(line.back())) && endMarkLine_ != last) --last;
    }

    // The last line that starts with CR is a blank line (before a heading, or
    // the line end after a two-digit chapter number): drop it.
    std::uint16_t crLine = 0;
    for (std::uint16_t k = 1; k <= last; ++k) {
        const Line& line = lines_[k - 1];
        if (!line.empty() && static_cast<std::uint8_t>(line[0]) == carriageReturn) crLine = k;
    }
    if (crLine > 0) {
        for (std::uint16_t k = crLine; k < last; ++k) lines_[k - 1] = lines_[k];
        --last;
    }
    lineIndex_ = last;

    for (std::uint16_t k = 1; k <= last; ++k) file_.writePrefix<Line::capacity>(lines_[k - 1].data(), lines_[k - 1].size());
    file_.write(crLf);
}

// A book's end closes its last verse like the next verse number would.
void VerseContext::endOfBook(ScanState& state, const std::uint8_t* at) { verseBoundary(state, at); }
