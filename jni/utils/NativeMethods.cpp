/*
 * Receives the Java side's lifecycle calls and passes them on to the VM holder and the
 * system-function manager. The activity's call stores the VM and creates the manager, the
 * system-function object's call then gives the manager its Java target, and the destroy call
 * deletes the manager. The register functions bind the same entry points explicitly to a given
 * class.
 */
#include "jni/utils/NativeMethods.h"

#include "engine/base/Log.h"
#include "jni/utils/JavaVmHolder.h"
#include "jni/utils/SystemFunctionManager.h"

extern "C" {

JNIEXPORT void JNICALL Java_com_common_android_LaunchActivity_nativeInit(JNIEnv* environment, jobject) {
    JavaVM* vm = nullptr;
    if (environment->GetJavaVM(&vm) != JNI_OK) {
        engine::Log::error("from jni", "LaunchActivity.nativeInit: no Java VM");
        return;
    }
    JavaVmHolder::setJavaVM(vm);
    // Called for its effect: creating the manager installs it as the backend, though its calls
    // fail until init supplies the Java object.
    SystemFunctionManager::getInstance();
}

JNIEXPORT void JNICALL Java_com_common_android_jni_SystemFunction_nativeInit(JNIEnv* environment, jobject object) {
    // The result is not passed to Java; failures show up only in the log.
    SystemFunctionManager::getInstance()->init(environment, object);
}

JNIEXPORT void JNICALL Java_com_common_android_jni_SystemFunction_nativeDestroy(JNIEnv*, jobject) {
    SystemFunctionManager::destroyInstance();
}

}  // extern "C"

namespace {

bool registerMethods(JNIEnv* environment, jclass javaClass, const JNINativeMethod* methods, jint count) {
    if (!environment || !javaClass) return false;
    if (environment->RegisterNatives(javaClass, methods, count) == JNI_OK) return true;
    // A failed registration can leave a Java exception pending, such as NoSuchMethodError, and it
    // must be cleared before more JNI calls are made.
    if (environment->ExceptionCheck()) environment->ExceptionClear();
    engine::Log::error("from jni", "cannot bind the native methods");
    return false;
}

}  // namespace

bool registerLaunchActivityNatives(JNIEnv* environment, jclass activityClass) {
    // Each entry pairs a Java name and signature with its function; "()V" means no arguments and
    // no result. The count passed below must match the entries.
    const JNINativeMethod methods[] = {
        {const_cast<char*>("nativeInit"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&Java_com_common_android_LaunchActivity_nativeInit)},
    };
    return registerMethods(environment, activityClass, methods, 1);
}

bool registerSystemFunctionNatives(JNIEnv* environment, jclass systemFunctionClass) {
    const JNINativeMethod methods[] = {
        {const_cast<char*>("nativeInit"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&Java_com_common_android_jni_SystemFunction_nativeInit)},
        {const_cast<char*>("nativeDestroy"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&Java_com_common_android_jni_SystemFunction_nativeDestroy)},
    };
    return registerMethods(environment, systemFunctionClass, methods, 2);
}
