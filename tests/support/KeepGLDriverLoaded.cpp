// Linked into every executable of the sanitizer build only (scripts/sanitize.cmake).
//
// Mesa's software driver keeps some memory per OpenGL context until the process ends, and the
// driver is unloaded when the X connection closes, before LeakSanitizer looks at the heap. Its
// blocks would then be reported from an unknown module, which no suppression can name, so
// either every test with OpenGL fails or leak checking has to be given up. Loading the driver
// here once more, never to be unloaded, keeps its code mapped to the end: its frames carry the
// module's name, scripts/lsan.supp can suppress exactly that module, and leaks of our own code
// are still reported.

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

bool KeepLoaded(const std::string& path)
{
    // RTLD_LOCAL: the driver's symbols become global only when Mesa loads it, as without this.
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE) != nullptr;
}

__attribute__((constructor)) void KeepGLDriverLoaded()
{
    // Mesa's loader looks in LIBGL_DRIVERS_PATH first, then in its own directory.
    if (const char* paths = std::getenv("LIBGL_DRIVERS_PATH")) {
        std::string list = paths;
        std::size_t start = 0;
        while (start <= list.size()) {
            const std::size_t end = std::min(list.find(':', start), list.size());
            if (end > start && KeepLoaded(list.substr(start, end - start) + "/swrast_dri.so"))
                return;
            start = end + 1;
        }
    }
    KeepLoaded(FUNK_DRI_DRIVER_DIR "/swrast_dri.so");
}

}  // namespace
