// The twelve native methods of HWAccess as the library exports them, for the
// tests that call them without a JVM.
#pragma once

#include <jni.h>

extern "C" {
JNIEXPORT jboolean JNICALL Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nConnectToHW(JNIEnv*, jclass);
JNIEXPORT jboolean JNICALL Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nStartFSM(JNIEnv*, jclass);
JNIEXPORT jboolean JNICALL Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nStopFSM(JNIEnv*, jclass);
JNIEXPORT jboolean JNICALL Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nStartLINFSM(JNIEnv*, jclass);
JNIEXPORT jboolean JNICALL Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nGetNumberOfQuanta(JNIEnv*, jclass, jintArray);
JNIEXPORT jlong JNICALL Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nReadTimerCounterValue(JNIEnv*, jclass, jint);
JNIEXPORT jint JNICALL Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nReadHardwareInfo(JNIEnv*, jclass, jint);

JNIEXPORT jboolean JNICALL Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nNormalTriggerCondition(
    JNIEnv*, jclass, jshort, jshort, jboolean, jint, jint, jshort, jshortArray, jshortArray, jshortArray, jshort,
    jshort, jshort, jint, jshort, jboolean);
JNIEXPORT jboolean JNICALL Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nLogicalTriggerCondition(
    JNIEnv*, jclass, jshortArray, jshortArray, jbooleanArray, jintArray, jintArray, jshortArray, jshortArray,
    jshortArray, jshortArray, jshortArray, jshortArray, jshort, jint, jshort, jboolean);
JNIEXPORT jboolean JNICALL Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nAdvancedTriggerCondition(
    JNIEnv*, jclass, jshortArray, jshortArray, jbooleanArray, jintArray, jintArray, jshortArray, jshortArray,
    jshortArray, jshortArray, jshortArray, jshortArray, jlongArray, jlongArray, jlongArray, jlongArray, jshortArray,
    jshort, jint, jshort, jshortArray, jboolean);

JNIEXPORT jboolean JNICALL Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nLINTriggerCondition(
    JNIEnv*, jclass, jshort, jshort, jint, jint, jshort, jshortArray, jshortArray, jshortArray, jshort, jint);
JNIEXPORT jboolean JNICALL Java_orvex_apps_dso_dravik_hwcontrol_HWAccess_nSetLINTimingInformation(JNIEnv*, jclass, jint,
                                                                                                  jint, jint, jint,
                                                                                                  jint, jint);
}
