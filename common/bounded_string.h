#pragma once
// A byte string of fixed capacity, as the program's texts are: storing a
// longer value keeps the first Capacity bytes and drops the rest, silently.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

template <std::size_t Capacity>
class BoundedString {
    static_assert(Capacity >= 1 && Capacity <= 255, "capacity is 1..255 bytes");

public:
    static constexpr std::size_t capacity = Capacity;

    constexpr BoundedString() = default;
    constexpr BoundedString(std::string_view text) { assign(text); }  // NOLINT: implicit by design
    constexpr BoundedString(const char* text) { assign(text); }       // NOLINT: implicit by design

    template <std::size_t Other>
    constexpr BoundedString(const BoundedString<Other>& other) { assign(other.view()); }  // NOLINT

    constexpr void assign(std::string_view text) {
        length_ = static_cast<std::uint8_t>(text.size() < Capacity ? text.size() : Capacity);
        std::copy_n(text.data(), length_, bytes_.data());
    }

    constexpr void clear() { length_ = 0; }

    // Appends what fits; the rest is dropped.
    constexpr void append(std::string_view text) {
        const std::size_t n = text.size() < Capacity - length_ ? text.size() : Capacity - length_;
        std::copy_n(text.data(), n, bytes_.data() + length_);
        length_ = static_cast<std::uint8_t>(length_ + n);
    }
    constexpr void push_back(char c) {
        if (length_ < Capacity) bytes_[length_++] = c;
    }
    constexpr BoundedString& operator+=(std::string_view text) {
        append(text);
        return *this;
    }
    constexpr BoundedString& operator+=(char c) {
        push_back(c);
        return *this;
    }

    // Inserts at offset 0..size(); a full string drops its last byte to make room.
    constexpr void insert(std::size_t offset, char c) {
        if (offset > length_) offset = length_;
        std::size_t last = length_ < Capacity ? length_ : Capacity - 1;
        for (std::size_t i = last; i > offset; --i) bytes_[i] = bytes_[i - 1];
        if (offset < Capacity) bytes_[offset] = c;
        if (length_ < Capacity) ++length_;
    }

    // Removes the byte at offset (0-based); out of range does nothing.
    constexpr void erase(std::size_t offset) {
        if (offset >= length_) return;
        for (std::size_t i = offset + 1; i < length_; ++i) bytes_[i - 1] = bytes_[i];
        --length_;
    }

    constexpr void truncate(std::size_t length) {
        if (length < length_) length_ = static_cast<std::uint8_t>(length);
    }

    constexpr std::size_t size() const { return length_; }
    constexpr bool empty() const { return length_ == 0; }
    constexpr char operator[](std::size_t i) const { return bytes_[i]; }
    constexpr char back() const { return bytes_[length_ - 1]; }
    constexpr const char* data() const { return bytes_.data(); }
    constexpr std::string_view view() const { return {bytes_.data(), length_}; }
    std::string str() const { return std::string(view()); }
    constexpr operator std::string_view() const { return view(); }  // NOLINT: implicit by design

    // Byte at a 1-based position; a position past the end matches no byte,
    // so it yields -1, which no byte (0..255) equals.
    constexpr int byteAtPosition(std::size_t position) const {
        return position >= 1 && position <= length_ ? static_cast<unsigned char>(bytes_[position - 1]) : -1;
    }

    friend constexpr bool operator==(const BoundedString& a, const BoundedString& b) { return a.view() == b.view(); }
    friend constexpr bool operator==(const BoundedString& a, std::string_view b) { return a.view() == b; }
    friend constexpr bool operator==(const BoundedString& a, const char* b) { return a.view() == b; }

private:
    std::array<char, Capacity> bytes_{};
    std::uint8_t length_ = 0;
};

// The working text type of the program: 255 bytes, like a concatenation of temporaries.
using Text = BoundedString<255>;

// Concatenation limited to 255 bytes, the bound for any temporary text.
inline Text concat(std::initializer_list<std::string_view> parts) {
    Text result;
    for (std::string_view p : parts) result.append(p);
    return result;
}
