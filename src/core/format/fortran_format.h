// Fixed-format and list-directed text as the system's files and log lines
// are written: I, F and E edit descriptors with "*" fill on overflow, and
// list-directed lines; fixed-width fields read back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace nimbo {

// Iw (and Iw.m: at least m digits, zero-filled). A value that does not fit
// gives w asterisks.
std::string fmt_i(long long value, int width, int min_digits = 0);
// Iw widened to the value's digits where they do not fit, never asterisks:
// a forecast hour past 999 in a field of three.
std::string fmt_i_widened(long long value, int width);
// Fw.d
std::string fmt_f(double value, int width, int decimals);
// Ew.d as "0.12345E+03"
std::string fmt_e(double value, int width, int decimals);
// The same appended to out, as a long run of numbers is written.
void append_fmt_e(std::string& out, double value, int width, int decimals);
// 1PEw.d as "1.2345E+02"
std::string fmt_1pe(double value, int width, int decimals);

// Reads a fixed-width field as Fw.d (Iw with d = 0) does: blanks around the
// number are ignored, a blank field reads as 0, digits without a point take
// d implied decimals, an exponent is allowed. False (value 0) for any other
// text, such as the asterisks of a field that overflowed.
bool read_fixed(std::string_view field, int decimals, double& value);

// A list-directed output line: texts as they stand, numbers separated by a
// blank. The run log adds its own leading blank.
class ListLine {
  public:
    ListLine() = default;
    explicit ListLine(std::string_view text) { *this << text; }
    ListLine& operator<<(std::string_view text);
    ListLine& operator<<(const char* text) { return *this << std::string_view(text); }
    ListLine& operator<<(const std::string& text) { return *this << std::string_view(text); }
    ListLine& operator<<(char c) { return *this << std::string_view(&c, 1); }
    ListLine& operator<<(int v) { return integer(v); }
    ListLine& operator<<(long v) { return integer(v); }
    ListLine& operator<<(long long v) { return integer(v); }
    ListLine& operator<<(unsigned v) { return integer(v); }
    ListLine& operator<<(short v) { return integer(v); }
    ListLine& operator<<(float v) { return real(v); }
    ListLine& operator<<(double v) { return real(v); }
    ListLine& operator<<(bool v) { return *this << (v ? " T" : " F"); }
    const std::string& str() const { return s_; }
    operator const std::string&() const { return s_; }
    operator std::string_view() const { return s_; }

  private:
    ListLine& integer(long long v);
    ListLine& real(double v);
    std::string s_;
};

} // namespace nimbo
