/*
 * Holds one process-wide VM pointer and derives each thread's JNI environment from it on request.
 */
#include "jni/utils/JavaVmHolder.h"

namespace {

JavaVM*& keptVm() {
    static JavaVM* vm = nullptr;
    return vm;
}

}  // namespace

void JavaVmHolder::setJavaVM(JavaVM* vm) { keptVm() = vm; }

JavaVM* JavaVmHolder::getJavaVM() { return keptVm(); }

JNIEnv* JavaVmHolder::attachCurrentThread() {
    JavaVM* vm = keptVm();
    if (!vm) return nullptr;
    char threadName[] = "NativeThread";
    JavaVMAttachArgs arguments{JNI_VERSION_1_6, threadName, nullptr};
    JNIEnv* environment = nullptr;
#ifdef __ANDROID__
    // Android's jni.h declares this parameter as JNIEnv**, while the desktop JDK's header declares
    // void**.
    const jint result = vm->AttachCurrentThread(&environment, &arguments);
#else
    const jint result = vm->AttachCurrentThread(reinterpret_cast<void**>(&environment), &arguments);
#endif
    return result == JNI_OK ? environment : nullptr;
}
