/*
 * The machine-dependent JNI definitions for Windows, used with the JDK's own
 * jni.h when this library is built for a Windows JVM. A Linux JDK ships only
 * its own jni_md.h, whose empty JNICALL would give the native methods the
 * wrong calling convention on 32-bit Windows.
 */
#ifndef _JAVASOFT_JNI_MD_H_
#define _JAVASOFT_JNI_MD_H_

#ifndef _WIN32
#error "this jni_md.h is for Windows builds only"
#endif

#define JNIEXPORT __declspec(dllexport)
#define JNIIMPORT __declspec(dllimport)
/* The JVM calls native methods with the standard Windows convention:
 * __stdcall on x86, the one x64 convention otherwise. */
#define JNICALL __stdcall

/* A Windows long is 32 bits wide on both architectures. */
typedef long jint;
typedef __int64 jlong;
typedef signed char jbyte;

#endif
