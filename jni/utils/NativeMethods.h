#pragma once

#include <jni.h>

// The native methods of the Java side. The JVM finds them by these names in the loaded library; a
// program that carries the bridge linked in (the tests) binds them with the register functions.
extern "C" {
/// com.common.android.LaunchActivity.nativeInit(): keeps the Java VM; the Java bridge becomes the
/// system-function backend.
JNIEXPORT void JNICALL Java_com_common_android_LaunchActivity_nativeInit(JNIEnv* environment, jobject activity);
/// com.common.android.jni.SystemFunction.nativeInit(): hands the system-function object to the manager.
JNIEXPORT void JNICALL Java_com_common_android_jni_SystemFunction_nativeInit(JNIEnv* environment, jobject object);
/// com.common.android.jni.SystemFunction.nativeDestroy(): deletes the manager.
JNIEXPORT void JNICALL Java_com_common_android_jni_SystemFunction_nativeDestroy(JNIEnv* environment, jobject object);
}

/// Binds nativeInit of `activityClass` (the launching activity's class); true on success.
bool registerLaunchActivityNatives(JNIEnv* environment, jclass activityClass);
/// Binds nativeInit and nativeDestroy of `systemFunctionClass`; true on success.
bool registerSystemFunctionNatives(JNIEnv* environment, jclass systemFunctionClass);
