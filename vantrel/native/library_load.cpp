// What happens while the JVM loads the library: the log path is fixed from
// the home directory of this moment (and the folders up to that home are
// what must be the user's own for the log to be written), the one
// controller is created, and the log of an earlier run is deleted. Nothing is logged, and nothing runs at
// unload: the controller lives until the process ends.
#include <new>

#include "vantrel/log/log_path.h"
#include "vantrel/log/log_writer.h"
#include "vantrel/native/module_controller.h"

namespace vantrel {

// Constant-initialised, so it is null before any dynamic initialisation runs.
ModuleController* theController = nullptr;

namespace {

// A controller that cannot be built leaves theController null; the native
// methods then report failure instead of the load aborting the JVM.
ModuleController* createController() noexcept {
    try {
        return new ModuleController();
    } catch (...) {
        return nullptr;
    }
}

struct LibraryLoad {
    LibraryLoad() noexcept {
        try {
            setLogFilePath(defaultLogFilePath(), defaultLogHome());
        } catch (...) {
            // Without a path every log line is dropped, as with a missing directory.
        }
        theController = createController();
        try {
            deleteLogFile();
        } catch (...) {
            // A log that cannot be deleted is only appended to.
        }
    }
};

const LibraryLoad libraryLoad;

}  // namespace
}  // namespace vantrel
