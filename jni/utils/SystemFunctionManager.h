#pragma once

#include <jni.h>

#include <string>

#include "Classes/SystemFunctionBackend.h"

/// The system functions carried out by the Java side's system-function object
/// (com.common.android.jni.SystemFunction), reached through JNI. While it exists it is the backend that
/// `SystemFunction` calls. A call whose Java method was not found (or made before the Java object
/// handed itself over) writes "SystemFunctionManager::<name>() failed!" to the error log under
/// "from jni" and does nothing. Main-thread only.
class SystemFunctionManager : public SystemFunctionBackend {
public:
    /// The one manager, created (and installed as the backend) on first use.
    static SystemFunctionManager* getInstance();
    /// Deletes the manager and its Java references; calls then go to the desktop functions again.
    static void destroyInstance();

    /// Keeps global references to the Java object and its class and looks up its methods by name and
    /// signature. True when all four were found.
    bool init(JNIEnv* environment, jobject systemFunction);

    void showMoreGame() override;
    std::string getSdCardPath() override;
    void popAlertDialog(const char* message) override;
    void refreshDCIM(const std::string& path) override;
    /// True: the device's shared storage is reached by the photo library and the gallery apps as other
    /// users, and its storage bridge gives them only what the folder's mode bits allow.
    bool sharedStorageNeedsOpenFolders() const override { return true; }

private:
    SystemFunctionManager();
    ~SystemFunctionManager() override;

    void releaseJavaObject(JNIEnv* environment);
    /// The environment to call `method` with, or nullptr after writing the failure line for `operation`.
    JNIEnv* environmentFor(const char* operation, jmethodID method) const;
    /// Clears a Java exception thrown by the call `operation`; true if there was one (and logs it).
    static bool failedWithException(JNIEnv* environment, const char* operation);

    jobject javaObject = nullptr;  // global reference
    jclass javaClass = nullptr;    // global reference
    jmethodID showMoreGameMethod = nullptr;
    jmethodID getSdCardPathMethod = nullptr;
    jmethodID popAlertDialogMethod = nullptr;
    jmethodID refreshDCIMMethod = nullptr;
};
