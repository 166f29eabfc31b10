#pragma once

#include <jni.h>

/// Keeps the Java VM that the launching activity handed over, and gives the calling thread a JNI
/// environment for it. Main-thread only (the game makes every Java call from its main thread).
class JavaVmHolder {
public:
    static void setJavaVM(JavaVM* vm);
    /// The kept VM, or nullptr before the activity's nativeInit.
    static JavaVM* getJavaVM();
    /// Attaches the calling thread to the kept VM (as "NativeThread", JNI 1.6; a thread already attached
    /// stays as it is) and returns its environment; nullptr when there is no VM or attaching fails.
    static JNIEnv* attachCurrentThread();
};
