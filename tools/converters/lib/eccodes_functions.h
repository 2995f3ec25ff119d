// Each function of ecCodes that the converters, their tests and benchmarks
// call, as NIMBO_ECCODES_FUNCTIONS(F) gives it to F: its result, name,
// parameters and the arguments a call hands on. (Beside them, the
// version's function, codes_get_api_version, which the loading asks.)
#pragma once

#include <eccodes.h>

// Expands to one F(result, name, parameters, arguments) per function with nothing between them, so
// F must bring its own semicolons or bodies. The parameter and argument lists stand in parentheses
// so that their commas stay inside one macro argument and the lists can be pasted whole: with F(R,
// N, P, A) as "R N P { return call_##N A; }", codes_handle_clone becomes "codes_handle*
// codes_handle_clone(const codes_handle* h) { return call_codes_handle_clone(h); }". The arguments
// must repeat the parameters' names in their order, and an entry without parameters pairs (void)
// with (). Every line but the last needs its closing backslash, or the list ends there.
#define NIMBO_ECCODES_FUNCTIONS(F)                                                                 \
    F(codes_context*, codes_context_get_default, (void), ())                                       \
    F(void, codes_context_set_logging_proc, (codes_context * c, codes_log_proc p_log), (c, p_log)) \
    F(char*, codes_definition_path, (const codes_context* c), (c))                                 \
    F(int, codes_get_double, (const codes_handle* h, const char* key, double* value),              \
      (h, key, value))                                                                             \
    F(int, codes_get_double_array,                                                                 \
      (const codes_handle* h, const char* key, double* vals, size_t* length),                      \
      (h, key, vals, length))                                                                      \
    F(const char*, codes_get_error_message, (int code), (code))                                    \
    F(int, codes_get_gaussian_latitudes, (long truncation, double* latitudes),                     \
      (truncation, latitudes))                                                                     \
    F(int, codes_get_long, (const codes_handle* h, const char* key, long* value), (h, key, value)) \
    F(int, codes_get_long_array,                                                                   \
      (const codes_handle* h, const char* key, long* vals, size_t* length),                        \
      (h, key, vals, length))                                                                      \
    F(int, codes_get_message,                                                                      \
      (const codes_handle* h, const void** message, size_t* message_length),                       \
      (h, message, message_length))                                                                \
    F(int, codes_get_size, (const codes_handle* h, const char* key, size_t* size), (h, key, size)) \
    F(int, codes_get_string, (const codes_handle* h, const char* key, char* mesg, size_t* length), \
      (h, key, mesg, length))                                                                      \
    F(codes_handle*, codes_grib_handle_new_from_samples,                                           \
      (codes_context * c, const char* sample_name), (c, sample_name))                              \
    F(int, codes_grib_iterator_delete, (codes_iterator * i), (i))                                  \
    F(codes_iterator*, codes_grib_iterator_new,                                                    \
      (const codes_handle* h, unsigned long flags, int* error), (h, flags, error))                 \
    F(int, codes_grib_iterator_next,                                                               \
      (codes_iterator * i, double* lat, double* lon, double* value), (i, lat, lon, value))         \
    F(void, codes_grib_multi_support_off, (codes_context * c), (c))                                \
    F(void, codes_grib_multi_support_on, (codes_context * c), (c))                                 \
    F(codes_handle*, codes_grib_util_sections_copy,                                                \
      (codes_handle * hfrom, codes_handle * hto, int what, int* err), (hfrom, hto, what, err))     \
    F(codes_handle*, codes_handle_clone, (const codes_handle* h), (h))                             \
    F(int, codes_handle_delete, (codes_handle * h), (h))                                           \
    F(codes_handle*, codes_handle_new_from_file,                                                   \
      (codes_context * c, FILE * f, ProductKind product, int* error), (c, f, product, error))      \
    F(codes_handle*, codes_handle_new_from_message,                                                \
      (codes_context * c, const void* data, size_t data_len), (c, data, data_len))                 \
    F(codes_handle*, codes_handle_new_from_message_copy,                                           \
      (codes_context * c, const void* data, size_t data_len), (c, data, data_len))                 \
    F(int, codes_is_defined, (const codes_handle* h, const char* key), (h, key))                   \
    F(int, codes_is_missing, (const codes_handle* h, const char* key, int* err), (h, key, err))    \
    F(int, codes_set_double, (codes_handle * h, const char* key, double val), (h, key, val))       \
    F(int, codes_set_double_array,                                                                 \
      (codes_handle * h, const char* key, const double* vals, size_t length),                      \
      (h, key, vals, length))                                                                      \
    F(int, codes_set_long, (codes_handle * h, const char* key, long val), (h, key, val))           \
    F(int, codes_set_missing, (codes_handle * h, const char* key), (h, key))                       \
    F(int, codes_set_string,                                                                       \
      (codes_handle * h, const char* key, const char* mesg, size_t* length),                       \
      (h, key, mesg, length))
