// The native methods of orvex.apps.dso.dravik.testkit.StandIn. Strings cross
// as byte arrays (UTF-8); no C++ exception leaves a call.
#include <jni.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testkit/stand_in.h"

#ifdef ZYN_TESTKIT_NATIVE_HEADER
#include "orvex_apps_dso_dravik_testkit_StandIn.h"
#endif

namespace {

// What select() returns when the array could not be read.
constexpr jint kNoValue = -1;
// What boundLibrary() returns when no D2XX library is loaded.
constexpr jint kNoLibrary = -1;

}  // namespace

extern "C" JNIEXPORT jint JNICALL Java_orvex_apps_dso_dravik_testkit_StandIn_select(JNIEnv* env, jclass,
                                                                                    jbyteArray value) {
    try {
        if (value == nullptr) {
            return kNoValue;
        }
        const jsize length = env->GetArrayLength(value);
        std::vector<jbyte> bytes(static_cast<std::size_t>(length));
        env->GetByteArrayRegion(value, 0, length, bytes.data());
        if (env->ExceptionCheck() == JNI_TRUE) {
            return kNoValue;
        }
        const std::string text(bytes.begin(), bytes.end());
        // A value never holds a NUL: one would cut it short.
        if (text.find('\0') != std::string::npos) {
            return static_cast<jint>(testkit::Selection::refused);
        }
        return static_cast<jint>(testkit::selectSimulator(text));
    } catch (...) {
        return kNoValue;
    }
}

extern "C" JNIEXPORT jint JNICALL Java_orvex_apps_dso_dravik_testkit_StandIn_boundLibrary(JNIEnv* env, jclass,
                                                                                          jbyteArray path) {
    try {
        const std::optional<testkit::LoadedD2xx> d2xx = testkit::loadedD2xx();
        if (!d2xx) {
            return kNoLibrary;
        }
        if (path != nullptr) {
            const jsize room = env->GetArrayLength(path);
            const auto shown =
                static_cast<jsize>(std::min<std::size_t>(d2xx->path.size(), static_cast<std::size_t>(room)));
            std::vector<jbyte> bytes(d2xx->path.begin(), d2xx->path.begin() + shown);
            env->SetByteArrayRegion(path, 0, shown, bytes.data());
        }
        return static_cast<jint>(std::min<std::size_t>(d2xx->path.size(), 0x7FFFFFFF));
    } catch (...) {
        return kNoLibrary;
    }
}
