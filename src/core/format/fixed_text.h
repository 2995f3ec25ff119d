// Blank-padded fixed-length text, the one text type of every record field,
// level code, parameter name and message line.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace nimbo {

// Length of a text without its trailing blanks and NULs.
inline std::size_t len_trim(std::string_view s) {
    std::size_t n = s.size();
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\0'))
        --n;
    return n;
}

template <std::size_t N> struct FixedText {
    std::array<char, N> c;

    FixedText() { c.fill(' '); }
    // Text read or built at run time is cut to N characters, as a field of
    // a record keeps it.
    FixedText(std::string_view s) { assign(s); }
    FixedText(const std::string& s) { assign(std::string_view(s)); }
    template <class P>
    requires std::is_pointer_v<P> && std::is_convertible_v<P, const char*> FixedText(P s) {
        assign(std::string_view(s));
    }
    // A text written in the code must fit: C4("TEMPK") does not compile
    // (nor does a character buffer larger than the field: its view does).
    // A cut that is meant says so: C4::cut("TEMPK").
    template <std::size_t M>
    requires(M <= N + 1) FixedText(const char (&s)[M]) { assign(std::string_view(s)); }
    template <std::size_t M>
    requires(M > N + 1) FixedText(const char (&s)[M])
    = delete;
    static FixedText cut(std::string_view s) { return FixedText(s); }
    template <std::size_t M>
    requires(M != N) explicit FixedText(const FixedText<M>& o) { assign(o.view()); }

    static constexpr std::size_t size() { return N; }

    // Copies s, cut to N characters or padded with blanks.
    void assign(std::string_view s) {
        const std::size_t n = std::min(N, s.size());
        std::copy_n(s.data(), n, c.data());
        std::fill(c.begin() + n, c.end(), ' ');
    }
    void clear() { c.fill(' '); }

    char& operator[](std::size_t i) { return c[i]; }
    char operator[](std::size_t i) const { return c[i]; }
    char* data() { return c.data(); }
    const char* data() const { return c.data(); }

    std::string_view view() const { return std::string_view(c.data(), N); }
    std::string str() const { return std::string(c.data(), N); }
    // Length without trailing blanks (and trailing NULs).
    std::size_t len_trim() const { return nimbo::len_trim(view()); }
    std::string trimmed() const { return std::string(c.data(), len_trim()); }
    bool blank() const { return len_trim() == 0; }

    FixedText upper() const {
        FixedText r = *this;
        for (char& ch : r.c)
            if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
        return r;
    }
    FixedText left_justified() const {
        std::size_t first = 0;
        while (first < N && c[first] == ' ')
            ++first;
        return FixedText(view().substr(first));
    }
    FixedText right_justified() const {
        const std::size_t n = len_trim();
        FixedText r;
        std::copy_n(c.data(), n, r.c.data() + (N - n));
        return r;
    }

    bool operator==(const FixedText& o) const = default;
    // Texts of different lengths compare as if the shorter were blank-padded.
    bool operator==(std::string_view s) const {
        const std::size_t n = std::max(N, s.size());
        for (std::size_t i = 0; i < n; ++i) {
            const char a = i < N ? c[i] : ' ';
            const char b = i < s.size() ? s[i] : ' ';
            if (a != b) return false;
        }
        return true;
    }
    bool operator==(const char* s) const { return *this == std::string_view(s); }
    auto operator<=>(const FixedText& o) const = default;
};

using C1 = FixedText<1>;
using C2 = FixedText<2>;
using C3 = FixedText<3>;
using C4 = FixedText<4>;
using C8 = FixedText<8>;
using C10 = FixedText<10>;
using C20 = FixedText<20>;
using C35 = FixedText<35>;
using C44 = FixedText<44>;
using C45 = FixedText<45>;
using C55 = FixedText<55>;
using C60 = FixedText<60>;
using C78 = FixedText<78>;
using C80 = FixedText<80>;
using C90 = FixedText<90>;
using C132 = FixedText<132>;
using C160 = FixedText<160>;
using C200 = FixedText<200>;
using C555 = FixedText<555>;

} // namespace nimbo
