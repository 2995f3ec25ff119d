// The bit-field family: reading and writing fields of 1 to 32 bits at a bit
// offset, one at a time or M at a time with a gap of G bits between them.
// Two kinds of buffer: a byte view of any array (GBYTE ..., through
// std::as_bytes / std::as_writable_bytes) and an array of characters
// (GBYTEC ...). The C-forms carry one character per field: the readers keep
// the low octet of each field, the writers write a 32-bit word whose low
// octet is the character and whose three higher octets are blanks.
// Out-of-buffer bits read as 0 and are not written; counts are bounded by
// the output array.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// The program does not call it: its tests do.
void GBYTE(std::span<const std::byte> in, int32_t& out, int32_t skip, int32_t nbits);
void GBYTEC(std::span<const unsigned char> in, int32_t& out, int32_t skip, int32_t nbits);
// The program does not call it: its tests do.
void GBYTES(std::span<const std::byte> in, std::span<int32_t> out, int32_t skip, int32_t nbits,
            int32_t gap, int32_t count);
// The program does not call it: its tests do.
void GBYTESC(std::span<const unsigned char> in, std::span<int32_t> out, int32_t skip, int32_t nbits,
             int32_t gap, int32_t count);

// The program does not call it: its tests do.
void SBYTE(std::span<std::byte> out, int32_t in, int32_t skip, int32_t nbits);
void SBYTEC(std::span<unsigned char> out, int32_t in, int32_t skip, int32_t nbits);
// The program does not call it: its tests do.
void SBYTES(std::span<std::byte> out, std::span<const int32_t> in, int32_t skip, int32_t nbits,
            int32_t gap, int32_t count);
// The program does not call it: its tests and tools do.
void SBYTESC(std::span<unsigned char> out, std::span<const int32_t> in, int32_t skip, int32_t nbits,
             int32_t gap, int32_t count);

// The program does not call it: its tests do.
void CGBYTE(std::span<const std::byte> in, char& out, int32_t skip, int32_t nbits);
// The program does not call it: its tests do.
void CGBYTEC(std::span<const unsigned char> in, char& out, int32_t skip, int32_t nbits);
// The program does not call it: its tests do.
void CGBYTES(std::span<const std::byte> in, std::span<char> out, int32_t skip, int32_t nbits,
             int32_t gap, int32_t count);
void CGBYTESC(std::span<const unsigned char> in, std::span<char> out, int32_t skip, int32_t nbits,
              int32_t gap, int32_t count);

// The program does not call it: its tests do.
void CSBYTE(std::span<std::byte> out, char in, int32_t skip, int32_t nbits);
// The program does not call it: its tests do.
void CSBYTEC(std::span<unsigned char> out, char in, int32_t skip, int32_t nbits);
// The program does not call it: its tests do.
void CSBYTES(std::span<std::byte> out, std::span<const char> in, int32_t skip, int32_t nbits,
             int32_t gap, int32_t count);
// The program does not call it: its tests do.
void CSBYTESC(std::span<unsigned char> out, std::span<const char> in, int32_t skip, int32_t nbits,
              int32_t gap, int32_t count);
