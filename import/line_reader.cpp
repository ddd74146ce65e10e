/*
 * Splits a byte stream into lines, gathering each in line_ across as many blocks as it spans. fill
 * brings in a block when next has used up the last one, and afterCr_ carries a CR over to the
 * following call.
 */
#include "import/line_reader.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "import/reader_steps.h"

LineReader::LineReader(ByteSource& source, std::string file, std::size_t blockSize)
    : source_(source), file_(std::move(file)), blockSize_(blockSize), block_(new std::uint8_t[blockSize]) {}

bool LineReader::fill() {
    if (atEnd_) return false;
    std::size_t got = 0;
    throwOnFailure(source_.read(block_.get(), blockSize_, got), "read", file_);
    pos_ = 0;
    end_ = got;
    // A read of no bytes marks the end, after which the source isn't read again.
    atEnd_ = got == 0;
    return !atEnd_;
}

bool LineReader::next(std::string_view& line) {
    line_.clear();
    bool any = false;  // a byte of this line (or its end) was seen
    for (;;) {
        if (pos_ == end_ && !fill()) break;
        if (afterCr_) {
            afterCr_ = false;
            // Handled here since the LF of a CR LF may open the next block. At the end of a file
            // it is swallowed before any is set, so "a\r\n" gives one line, not two.
            if (block_[pos_] == '\n') {
                ++pos_;
                continue;
            }
        }
        const std::uint8_t* begin = block_.get() + pos_;
        const std::uint8_t* stop = std::find_if(begin, static_cast<const std::uint8_t*>(block_.get() + end_), [](std::uint8_t b) { return b == '\n' || b == '\r'; });
        line_.append(reinterpret_cast<const char*>(begin), stop - begin);
        pos_ += stop - begin;
        any = true;
        // Tested after each piece, so an endless line is refused early; number_ + 1 because the
        // line isn't counted yet.
        if (line_.size() > maxVerseBytes) throw overVerseLimit(placeAt(file_, number_ + 1));
        if (pos_ < end_) {
            afterCr_ = block_[pos_] == '\r';
            ++pos_;
            break;
        }
    }
    if (!any) return false;
    ++number_;
    if (first_) {
        first_ = false;
        if (line_.starts_with("\xEF\xBB\xBF")) line_.erase(0, 3);
    }
    line = line_;
    return true;
}
