#include "testkit/stand_in.h"

namespace testkit {

Selection selectSimulator(const std::string& value) {
    const std::optional<LoadedD2xx> d2xx = loadedD2xx();
    if (!d2xx) {
        return Selection::noD2xx;
    }
    if (d2xx->selectSimulator == nullptr) {
        return Selection::notOurStandIn;
    }
    return d2xx->selectSimulator(value.c_str()) == FT_OK ? Selection::selected : Selection::refused;
}

}  // namespace testkit
