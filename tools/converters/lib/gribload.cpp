#include "gribload.h"

#include <dlfcn.h>
#include <link.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include <eccodes.h>
#include <eccodes_version.h>

#include "eccodes_functions.h"

namespace nimbo::converters {

namespace {

// A function of ecCodes has been called in this process.
std::atomic<bool> used{false};
// The parent says why ecCodes cannot be used.
std::atomic<bool> said_by_parent{false};

struct Library {
    void* handle = nullptr;
    std::string fault; // why it cannot be used; empty where it can
};

// The path the loader found the library `handle` at.
std::string path_of(void* handle) {
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && *map->l_name)
        return map->l_name;
    return NIMBO_ECCODES_LIBRARY;
}

std::string version_text(long version) {
    return std::to_string(version / 10000) + "." + std::to_string(version / 100 % 100) + "." +
           std::to_string(version % 100);
}

// ecCodes loaded and checked: every function the converters call is
// there, and it is of the version they were built against (its major and
// minor number: the rest changes no call).
Library load() {
    Library l;
    // Its functions bound as they are first called, as a library the
    // program links is: binding its thousand or so at once would cost a
    // short conversion more than its decoding.
    l.handle = dlopen(NIMBO_ECCODES_LIBRARY, RTLD_LAZY | RTLD_LOCAL);
    if (!l.handle) {
        const char* why = dlerror();
        l.fault = why ? why : NIMBO_ECCODES_LIBRARY " cannot be loaded";
        return l;
    }
    const std::string path = path_of(l.handle);
#define NIMBO_ECCODES_LOOK_UP(result, name, params, args)                                          \
    if (l.fault.empty() && !dlsym(l.handle, #name))                                                \
        l.fault = path + " has no " #name ": it is no ecCodes library the converters can use";
    NIMBO_ECCODES_FUNCTIONS(NIMBO_ECCODES_LOOK_UP)
#undef NIMBO_ECCODES_LOOK_UP
    if (!l.fault.empty()) return l;
    const auto api_version = reinterpret_cast<long (*)()>(dlsym(l.handle, "codes_get_api_version"));
    if (!api_version) {
        l.fault = path + " has no codes_get_api_version: it says no version";
        return l;
    }
    const long version = api_version();
    if (version / 100 != ECCODES_VERSION / 100)
        l.fault = path + " is ecCodes " + version_text(version) + ", not the " +
                  std::to_string(ECCODES_MAJOR_VERSION) + "." +
                  std::to_string(ECCODES_MINOR_VERSION) + " the converters were built against";
    return l;
}

const Library& library() {
    static const Library l = load();
    return l;
}

// ecCodes' own function of a name. A process that calls one where ecCodes
// cannot be used ends, with the reason where its parent does not say it.
template <class F> F* symbol(const char* name) {
    const Library& l = library();
    if (!l.fault.empty()) {
        if (!said_by_parent) std::fprintf(stderr, "ecCodes cannot be used: %s\n", l.fault.c_str());
        std::_Exit(kEccodesUnusable);
    }
    used = true;
    return reinterpret_cast<F*>(dlsym(l.handle, name));
}

} // namespace

std::string eccodes_fault() {
    return library().fault;
}

void leave_eccodes_fault_to_parent() {
    said_by_parent = true;
}

bool eccodes_used() {
    return used;
}

std::string eccodes_definition_path() {
    bool named = eccodes_used();
    for (const char* v :
         {"ECCODES_DEFINITION_PATH", "ECCODES_EXTRA_DEFINITION_PATH", "GRIB_DEFINITION_PATH"})
        named = named || std::getenv(v) != nullptr;
    if (!named) return NIMBO_ECCODES_DEFINITIONS;
    const char* path = codes_definition_path(nullptr);
    return path ? path : "";
}

} // namespace nimbo::converters

using nimbo::converters::symbol;

// Each function handed on to ecCodes' own.
#define NIMBO_ECCODES_HAND_ON(result, name, params, args)                                          \
    result name params {                                                                           \
        static const auto real = symbol<decltype(name)>(#name);                                    \
        return real args;                                                                          \
    }
NIMBO_ECCODES_FUNCTIONS(NIMBO_ECCODES_HAND_ON)
