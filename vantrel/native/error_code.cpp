#include "vantrel/native/error_code.h"

namespace vantrel {

std::int32_t errorCode = kNoError;

}  // namespace vantrel
