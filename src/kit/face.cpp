#include "kit/face.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <tuple>
#include <unistd.h>

#include "kit/events.h"
#include "kit/runlog.h"
#include "kit/window_layouts.h"

namespace nimbo::face {

// The module calls the program back, for the window's layouts as well
// (defined in the shell): named here, they are linked into every program
// that holds the kit, whether or not it calls them itself.
using LayoutCalls = std::tuple<decltype(&menu_layout), decltype(&toolbar_layout)>;
extern const LayoutCalls kLayoutCalls;
const LayoutCalls kLayoutCalls{&menu_layout, &toolbar_layout};

namespace {

constexpr const char* kModuleName = "nimbo_face.so";
constexpr const char* kEntry = "nimbo_face_routes";

// Where the module lies: beside the running program, else in the build
// folder it was made in.
std::string module_path() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path beside = self.parent_path() / kModuleName;
        if (::access(beside.c_str(), R_OK) == 0) return beside.string();
    }
    return std::string(NIMBO_FACE_DIR) + "/" + kModuleName;
}

const Routes& load() {
    const std::string path = module_path();
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    using Entry = const Routes* (*)();
    auto entry = module ? reinterpret_cast<Entry>(::dlsym(module, kEntry)) : nullptr;
    if (!entry) {
        const char* why = ::dlerror();
        std::fprintf(stderr, "nimboscan: the window's module %s did not load: %s\n", path.c_str(),
                     why ? why : "no routes in it");
        std::exit(EXIT_FAILURE);
    }
    return *entry();
}

} // namespace

const Routes& routes() {
    static const Routes& r = load();
    return r;
}

void install() {
    // Long work that logs as it goes keeps the window alive.
    runlog::set_line_hook(keep_window_alive);
    routes().install();
}

void refresh() {
    routes().refresh();
}

QMainWindow* widget() {
    return routes().widget();
}

} // namespace nimbo::face
