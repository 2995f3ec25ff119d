#include "gribload.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include <eccodes.h>

namespace nimbo::converters {

namespace {

std::atomic<bool> loaded{false};

void* library() {
    static void* const handle = [] {
        // Its functions bound as they are first called, as a library the
        // program links is: binding its thousand or so at once would cost
        // a short conversion more than its decoding.
        void* h = dlopen(NIMBO_ECCODES_LIBRARY, RTLD_LAZY | RTLD_LOCAL);
        if (!h) {
            const char* why = dlerror();
            std::fprintf(stderr, "ecCodes cannot be loaded: %s\n",
                         why ? why : NIMBO_ECCODES_LIBRARY);
            std::_Exit(2);
        }
        loaded = true;
        return h;
    }();
    return handle;
}

// ecCodes' own function of a name; a library without it is no ecCodes
// the converters can use.
template <class F> F* symbol(const char* name) {
    void* f = dlsym(library(), name);
    if (!f) {
        std::fprintf(stderr, "ecCodes cannot be loaded: it has no %s\n", name);
        std::_Exit(2);
    }
    return reinterpret_cast<F*>(f);
}

} // namespace

void load_eccodes() {
    library();
}

bool eccodes_loaded() {
    return loaded;
}

std::string eccodes_definition_path() {
    bool named = eccodes_loaded();
    for (const char* v :
         {"ECCODES_DEFINITION_PATH", "ECCODES_EXTRA_DEFINITION_PATH", "GRIB_DEFINITION_PATH"})
        named = named || std::getenv(v) != nullptr;
    if (!named) return NIMBO_ECCODES_DEFINITIONS;
    const char* path = codes_definition_path(nullptr);
    return path ? path : "";
}

} // namespace nimbo::converters

using nimbo::converters::symbol;

// Each function of ecCodes the converters, their tests and benchmarks
// call, handed on to ecCodes' own.
#define NIMBO_ECCODES(result, name, params, args)                                                  \
    result name params {                                                                           \
        static const auto real = symbol<decltype(name)>(#name);                                    \
        return real args;                                                                          \
    }

NIMBO_ECCODES(codes_context*, codes_context_get_default, (void), ())
NIMBO_ECCODES(void, codes_context_set_logging_proc, (codes_context * c, codes_log_proc p_log),
              (c, p_log))
NIMBO_ECCODES(char*, codes_definition_path, (const codes_context* c), (c))
NIMBO_ECCODES(int, codes_get_double, (const codes_handle* h, const char* key, double* value),
              (h, key, value))
NIMBO_ECCODES(int, codes_get_double_array,
              (const codes_handle* h, const char* key, double* vals, size_t* length),
              (h, key, vals, length))
NIMBO_ECCODES(const char*, codes_get_error_message, (int code), (code))
NIMBO_ECCODES(int, codes_get_gaussian_latitudes, (long truncation, double* latitudes),
              (truncation, latitudes))
NIMBO_ECCODES(int, codes_get_long, (const codes_handle* h, const char* key, long* value),
              (h, key, value))
NIMBO_ECCODES(int, codes_get_long_array,
              (const codes_handle* h, const char* key, long* vals, size_t* length),
              (h, key, vals, length))
NIMBO_ECCODES(int, codes_get_message,
              (const codes_handle* h, const void** message, size_t* message_length),
              (h, message, message_length))
NIMBO_ECCODES(int, codes_get_size, (const codes_handle* h, const char* key, size_t* size),
              (h, key, size))
NIMBO_ECCODES(int, codes_get_string,
              (const codes_handle* h, const char* key, char* mesg, size_t* length),
              (h, key, mesg, length))
NIMBO_ECCODES(codes_handle*, codes_grib_handle_new_from_samples,
              (codes_context * c, const char* sample_name), (c, sample_name))
NIMBO_ECCODES(int, codes_grib_iterator_delete, (codes_iterator * i), (i))
NIMBO_ECCODES(codes_iterator*, codes_grib_iterator_new,
              (const codes_handle* h, unsigned long flags, int* error), (h, flags, error))
NIMBO_ECCODES(int, codes_grib_iterator_next,
              (codes_iterator * i, double* lat, double* lon, double* value), (i, lat, lon, value))
NIMBO_ECCODES(void, codes_grib_multi_support_off, (codes_context * c), (c))
NIMBO_ECCODES(void, codes_grib_multi_support_on, (codes_context * c), (c))
NIMBO_ECCODES(codes_handle*, codes_grib_util_sections_copy,
              (codes_handle * hfrom, codes_handle* hto, int what, int* err),
              (hfrom, hto, what, err))
NIMBO_ECCODES(codes_handle*, codes_handle_clone, (const codes_handle* h), (h))
NIMBO_ECCODES(int, codes_handle_delete, (codes_handle * h), (h))
NIMBO_ECCODES(codes_handle*, codes_handle_new_from_file,
              (codes_context * c, FILE* f, ProductKind product, int* error), (c, f, product, error))
NIMBO_ECCODES(codes_handle*, codes_handle_new_from_message,
              (codes_context * c, const void* data, size_t data_len), (c, data, data_len))
NIMBO_ECCODES(codes_handle*, codes_handle_new_from_message_copy,
              (codes_context * c, const void* data, size_t data_len), (c, data, data_len))
NIMBO_ECCODES(int, codes_is_defined, (const codes_handle* h, const char* key), (h, key))
NIMBO_ECCODES(int, codes_is_missing, (const codes_handle* h, const char* key, int* err),
              (h, key, err))
NIMBO_ECCODES(int, codes_set_double, (codes_handle * h, const char* key, double val), (h, key, val))
NIMBO_ECCODES(int, codes_set_double_array,
              (codes_handle * h, const char* key, const double* vals, size_t length),
              (h, key, vals, length))
NIMBO_ECCODES(int, codes_set_long, (codes_handle * h, const char* key, long val), (h, key, val))
NIMBO_ECCODES(int, codes_set_missing, (codes_handle * h, const char* key), (h, key))
NIMBO_ECCODES(int, codes_set_string,
              (codes_handle * h, const char* key, const char* mesg, size_t* length),
              (h, key, mesg, length))
