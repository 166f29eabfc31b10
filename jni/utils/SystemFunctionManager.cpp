/*
 * Forwards the game's system functions to a Java object through JNI. The constructor installs the
 * manager as the backend, and init then stores global references and the four method IDs. Each
 * forwarded call obtains an environment for its method, calls Java, and clears and logs an
 * exception before returning, so a failure costs the caller only the effect or an empty result.
 * The references and IDs are set and reset together, and a null object or ID is what marks a call
 * as unavailable.
 */
#include "jni/utils/SystemFunctionManager.h"

#include "engine/base/Log.h"
#include "jni/utils/JavaVmHolder.h"

namespace {

constexpr const char* kTag = "from jni";

// Returns a reference to the pointer itself, so that getInstance and destroyInstance can replace
// it.
SystemFunctionManager*& theManager() {
    static SystemFunctionManager* manager = nullptr;
    return manager;
}

void logFailure(const char* operation) { engine::Log::error(kTag, "SystemFunctionManager::%s() failed!", operation); }

// Returns nullptr for a missing method, which environmentFor later takes as the sign to refuse the
// call.
jmethodID findMethod(JNIEnv* environment, jclass javaClass, const char* name, const char* signature) {
    jmethodID method = environment->GetMethodID(javaClass, name, signature);
    // A method that is not there raises NoSuchMethodError, which must not reach the Java side.
    if (environment->ExceptionCheck()) {
        environment->ExceptionClear();
        method = nullptr;
    }
    if (!method) engine::Log::error(kTag, "SystemFunctionManager: no Java method %s %s", name, signature);
    return method;
}

/// A Java string made from `text`, deleted when it goes out of scope.
class LocalString {
public:
    LocalString(JNIEnv* environment, const char* text) : environment(environment), string(environment->NewStringUTF(text)) {}
    // A thread attached from native code has no return to Java that would free its local
    // references, so they would pile up if not deleted here.
    ~LocalString() {
        if (string) environment->DeleteLocalRef(string);
    }
    LocalString(const LocalString&) = delete;
    LocalString& operator=(const LocalString&) = delete;
    jstring get() const { return string; }

private:
    JNIEnv* environment;
    jstring string;
};

}  // namespace

SystemFunctionManager* SystemFunctionManager::getInstance() {
    // After destroyInstance the next call lands here again and builds a new manager, which has no
    // Java object until init runs.
    if (!theManager()) theManager() = new SystemFunctionManager();
    return theManager();
}

void SystemFunctionManager::destroyInstance() {
    delete theManager();
    theManager() = nullptr;
}

SystemFunctionManager::SystemFunctionManager() { SystemFunctionBackend::install(this); }

SystemFunctionManager::~SystemFunctionManager() {
    // A backend installed over this one in the meantime is left in place.
    if (SystemFunctionBackend::installed() == this) SystemFunctionBackend::install(nullptr);
    // Global references can be deleted only through an environment, so this step is skipped when
    // the thread gets none.
    if (JNIEnv* environment = JavaVmHolder::attachCurrentThread()) releaseJavaObject(environment);
}

bool SystemFunctionManager::init(JNIEnv* environment, jobject systemFunction) {
    if (!environment || !systemFunction) {
        logFailure("init");
        return false;
    }
    if (!JavaVmHolder::getJavaVM()) {
        // The activity normally hands the VM over first; the object's environment leads to the same VM.
        JavaVM* vm = nullptr;
        if (environment->GetJavaVM(&vm) == JNI_OK) JavaVmHolder::setJavaVM(vm);
    }
    // Makes a repeated init replace the earlier object instead of leaking its references, and
    // clears the old method IDs.
    releaseJavaObject(environment);
    // The reference passed in by a native call is local and ends with that call; the global one
    // lasts until releaseJavaObject.
    javaObject = environment->NewGlobalRef(systemFunction);
    jclass localClass = environment->GetObjectClass(systemFunction);
    // Method IDs stay valid only while their class is loaded, which this reference ensures.
    javaClass = static_cast<jclass>(environment->NewGlobalRef(localClass));
    environment->DeleteLocalRef(localClass);

    // Name and signature must match the Java method exactly: "(Ljava/lang/String;)V" takes one
    // String and returns nothing.
    showMoreGameMethod = findMethod(environment, javaClass, "showMoreGame", "()V");
    getSdCardPathMethod = findMethod(environment, javaClass, "getSdCardPath", "()Ljava/lang/String;");
    popAlertDialogMethod = findMethod(environment, javaClass, "popAlertDialog", "(Ljava/lang/String;)V");
    refreshDCIMMethod = findMethod(environment, javaClass, "refreshDCIM", "(Ljava/lang/String;)V");
    // On false the methods that were found still work, because each call checks just its own ID.
    return showMoreGameMethod && getSdCardPathMethod && popAlertDialogMethod && refreshDCIMMethod;
}

void SystemFunctionManager::releaseJavaObject(JNIEnv* environment) {
    if (javaObject) environment->DeleteGlobalRef(javaObject);
    if (javaClass) environment->DeleteGlobalRef(javaClass);
    javaObject = nullptr;
    javaClass = nullptr;
    // Method IDs are not references, so they need no deletion, only resetting.
    showMoreGameMethod = getSdCardPathMethod = popAlertDialogMethod = refreshDCIMMethod = nullptr;
}

JNIEnv* SystemFunctionManager::environmentFor(const char* operation, jmethodID method) const {
    // Attaches the thread only when there is something to call; a missing object, a missing method
    // and a failed attach all end in the same log line.
    JNIEnv* environment = javaObject && method ? JavaVmHolder::attachCurrentThread() : nullptr;
    if (!environment) logFailure(operation);
    return environment;
}

bool SystemFunctionManager::failedWithException(JNIEnv* environment, const char* operation) {
    if (!environment->ExceptionCheck()) return false;
    // Describing comes before clearing, as there is nothing left to print afterwards.
    environment->ExceptionDescribe();  // the Java stack trace, on standard error
    environment->ExceptionClear();
    logFailure(operation);
    return true;
}

void SystemFunctionManager::showMoreGame() {
    JNIEnv* environment = environmentFor("showMoreGame", showMoreGameMethod);
    if (!environment) return;
    environment->CallVoidMethod(javaObject, showMoreGameMethod);
    failedWithException(environment, "showMoreGame");
}

std::string SystemFunctionManager::getSdCardPath() {
    JNIEnv* environment = environmentFor("getSdCardPath", getSdCardPathMethod);
    if (!environment) return {};
    auto path = static_cast<jstring>(environment->CallObjectMethod(javaObject, getSdCardPathMethod));
    // The exception is tested first because a pending one must be cleared whatever was returned. A
    // null path without an exception gives an empty string and no log line.
    if (failedWithException(environment, "getSdCardPath") || !path) return {};
    std::string result;
    if (const char* characters = environment->GetStringUTFChars(path, nullptr)) {
        // Copied now, since the characters are valid only until they are released on the next
        // line.
        result = characters;
        environment->ReleaseStringUTFChars(path, characters);
    }
    environment->DeleteLocalRef(path);
    return result;
}

void SystemFunctionManager::popAlertDialog(const char* message) {
    JNIEnv* environment = environmentFor("popAlertDialog", popAlertDialogMethod);
    if (!environment) return;
    // NewStringUTF needs a real string, so a null message is shown as an empty one.
    LocalString text(environment, message ? message : "");
    environment->CallVoidMethod(javaObject, popAlertDialogMethod, text.get());
    failedWithException(environment, "popAlertDialog");
}

void SystemFunctionManager::refreshDCIM(const std::string& path) {
    JNIEnv* environment = environmentFor("refreshDCIM", refreshDCIMMethod);
    if (!environment) return;
    LocalString text(environment, path.c_str());
    environment->CallVoidMethod(javaObject, refreshDCIMMethod, text.get());
    // Checked after the call even though nothing is returned, so that no exception stays pending
    // for the next JNI call.
    failedWithException(environment, "refreshDCIM");
}
