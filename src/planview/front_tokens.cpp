/*
 * Hands out the words of a bulletin file one at a time and turns them into numbers. CWORD reads a
 * line when its stock is empty, cleans it, has MCTOKN split it and serves the tokens from FRNTOK,
 * which lasts between calls and so ties the reader to one stream at a time. token_number does the
 * parsing behind IFTOK and real_token; its 0 can mean a real zero or text that is no number.
 */
#include "planview/front_tokens.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "planview/records.h"

using nimbo::FRNTOK;
using nimbo::FrontToken;

namespace {

constexpr std::size_t kSplitLength = 256, kTokenLength = 12;

bool digit(char c) {
    return c >= '0' && c <= '9';
}

// A group's text cut into tokens, its first character a double quote.
void add_group(std::string group, std::vector<std::string>& groups) {
    group[0] = '"';
    for (std::size_t at = 0; at < group.size(); at += kTokenLength)
        groups.push_back(group.substr(at, kTokenLength));
}

} // namespace

void MCTOKN(std::string_view text, int32_t max_tokens, int32_t& count,
            std::span<FrontToken> tokens) {
    text = text.substr(0, std::min(text.size(), kSplitLength));
    std::vector<std::string> words, groups;
    std::string word;
    const auto end_word = [&] {
        if (!word.empty()) words.push_back(word.substr(0, kTokenLength));
        word.clear();
    };
    // The text A=5 {B C} gives the tokens =A and 5, then a group made of a double quote followed
    // by B C.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ';') break;
        if (c == '"') {
            add_group(std::string(text.substr(i)), groups);
            break;
        }
        if (c == '{') {
            // Nested braces are counted so that inner pairs stay inside the group; the brace that
            // closes it is left out.
            std::size_t depth = 0, j = i;
            for (; j < text.size(); ++j) {
                if (text[j] == '{') ++depth;
                if (text[j] == '}' && --depth == 0) break;
            }
            add_group(std::string(text.substr(i, j - i)), groups);
            i = j; // at the closing brace, or past the end
            continue;
        }
        if (c == ' ' || c == '}') {
            end_word();
        } else if (c == ',' || c == '=') {
            end_word();
            // The mark takes one of the 12 characters, so a word of full length loses its last
            // one.
            if (!words.empty()) words.back() = ("=" + words.back()).substr(0, kTokenLength);
        } else {
            word += c;
        }
    }
    end_word();
    // The comparison comes after the marking, so a word marked as =X keeps its letter.
    for (std::string& w : words)
        if (w == "X") w = ":";
    words.insert(words.end(), groups.begin(), groups.end());
    const std::size_t room =
        std::min(static_cast<std::size_t>(std::max(max_tokens, 0)), tokens.size());
    const std::size_t n = std::min(words.size(), room);
    for (std::size_t k = 0; k < n; ++k)
        tokens[k] = words[k];
    count = static_cast<int32_t>(n);
}

void CWORD(std::istream& unit, FrontToken& token) {
    while (FRNTOK.left <= 0) {
        std::string line;
        if (!std::getline(unit, line)) {
            // The flag stays set until reset_front_tokens clears it, even if the stream itself is
            // rewound.
            FRNTOK.eof = true;
            token.clear();
            return;
        }
        line = nimbo::clean_characters(std::string_view(line).substr(
            0, std::min<std::size_t>(line.size(), nimbo::FrnTok::kLine)));
        int32_t count = 0;
        MCTOKN(line, nimbo::FrnTok::kTokens, count, FRNTOK.tokens);
        // A blank line must still yield a token, so that callers see where a list stops. Cleaned
        // text cannot hold a carriage return, so this token is not mistaken for a word of the
        // file.
        if (count == 0) {
            FRNTOK.tokens[0] = "\r";
            count = 1;
        }
        FRNTOK.next = 0;
        FRNTOK.left = count;
    }
    token = FRNTOK.tokens[static_cast<std::size_t>(FRNTOK.next++)];
    --FRNTOK.left;
}

double nimbo::token_number(std::string_view token, int32_t n) {
    const std::string_view t =
        token.substr(0, std::min<std::size_t>(token.size(), std::clamp(n, 0, 32)));
    std::size_t i = t.find_first_not_of(' ');
    if (i == std::string_view::npos) return 0;
    if (t[i] == '$') return 0;
    if (t.substr(0, 16).find_first_of(":/") != std::string_view::npos) return 0;
    if ((t[i] == '.' || t[i] == '+' || t[i] == '-') && (i + 1 == t.size() || t[i + 1] == ' '))
        return 0;
    double sign = 1;
    if (t[i] == '+' || t[i] == '-') sign = t[i++] == '-' ? -1 : 1;
    int64_t mantissa = 0;
    int32_t decimals = 0, digits = 0;
    bool point = false;
    for (; i < t.size() && t[i] != ' ' && t[i] != 'E' && t[i] != 'D'; ++i) {
        if (t[i] == '.' && !point) {
            point = true;
        } else if (digit(t[i])) {
            mantissa = mantissa * 10 + (t[i] - '0');
            // Testing after each digit keeps the 64-bit product from overflowing on a long run of
            // digits.
            if (mantissa > 2147483647) return 0;
            ++digits;
            decimals += point;
        } else {
            return 0;
        }
    }
    // Without a digit there is no value: E5 and +. both end here.
    if (digits == 0) return 0;
    int32_t exponent = 0;
    if (i < t.size() && t[i] != ' ') {
        ++i; // E or D
        int32_t exponent_sign = 1;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) exponent_sign = t[i++] == '-' ? -1 : 1;
        int32_t exponent_digits = 0;
        for (; i < t.size() && digit(t[i]); ++i, ++exponent_digits)
            exponent = exponent * 10 + (t[i] - '0');
        if (exponent_digits == 0 || exponent_digits > 2) return 0;
        if (i < t.size() && t[i] != ' ') return 0;
        exponent *= exponent_sign;
    }
    // For 1.5E2 the mantissa is 15 with one decimal and the exponent 2, so the power is 1 and the
    // value 150.
    const int32_t power = exponent - decimals;
    if (power < -30 || power > 30) return 0;
    const double value = static_cast<double>(mantissa) * std::pow(10.0, power);
    if (value > 1.0e9) return 0;
    return sign * value;
}

int32_t IFTOK(std::string_view token, int32_t n) {
    // The fraction is cut toward zero, 12.7 to 12 and -12.7 to -12; token_number's limit of 1.0E9
    // keeps the cast within 32 bits.
    return static_cast<int32_t>(std::trunc(nimbo::token_number(token, n)));
}

float nimbo::real_token(std::string_view token, int32_t n) {
    return static_cast<float>(token_number(token, n));
}

std::string nimbo::clean_characters(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 32 || code > 127) c = ' ';
    }
    return out;
}

void nimbo::reset_front_tokens() {
    FRNTOK = {};
}

int32_t IROUND(float value) {
    if (!std::isfinite(value)) return 0;
    // The clamp works in double because a float cannot hold 2147483647 exactly, and it keeps the
    // cast in range.
    return static_cast<int32_t>(
        std::lround(std::clamp(double(value), -2147483648.0, 2147483647.0)));
}

int32_t IDMYYD(int32_t day, int32_t month, int32_t year) {
    if (day < 1 || day > 31 || month < 1 || month > 12) return 0;
    static constexpr int32_t kBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const int32_t yy = year % 100;
    const int32_t leap = month >= 3 && yy % 4 == 0 ? 1 : 0;
    // For 1 March 2024 this is 24 * 1000 + 59 + 1 + 1 = 24061; the table holds the days before
    // each month of a common year.
    return yy * 1000 + kBefore[month - 1] + day + leap;
}
