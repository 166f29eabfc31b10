/*
 * Runs the native bridge against a real JVM whose classes are test doubles, and checks both
 * directions: Java handing itself over to native code, and SystemFunction calls arriving in Java.
 * One JVM serves the whole process, and the natives are registered once. Before each test a new
 * activity runs onCreate, which hands over the VM; a test then starts a system-function object if
 * it needs one. Effects are read from the Java object's fields, the captured log and the trace.
 */
#include <gtest/gtest.h>

#include <jni.h>
#include <sys/stat.h>

#include <string>
#include <thread>
#include <vector>

#include "Classes/FileUtility.h"
#include "Classes/SystemFunction.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "jni/utils/JavaVmHolder.h"
#include "jni/utils/NativeMethods.h"
#include "jni/utils/SystemFunctionManager.h"
#include "tests/support/TempDir.h"

namespace {

/// The test process's JVM: made on first use with the test double on its class path, never destroyed
/// (a process can create only one).
JNIEnv* javaEnvironment() {
    // The lambda runs once and its result is kept, a failure's null included, so a JVM that could
    // not start is not tried again. A JNIEnv belongs to its thread, so this one is for the thread
    // that called first.
    static JNIEnv* environment = [] {
        JavaVM* vm = nullptr;
        JNIEnv* made = nullptr;
        jsize existing = 0;
        // A JVM already in the process is joined, since a second one cannot be created.
        if (JNI_GetCreatedJavaVMs(&vm, 1, &existing) == JNI_OK && existing > 0) {
            vm->AttachCurrentThread(reinterpret_cast<void**>(&made), nullptr);
            return made;
        }
        std::string classPath = "-Djava.class.path=" PAWVELLA_JNI_CLASS_PATH;
        JavaVMOption options[] = {
            {classPath.data(), nullptr},
            {const_cast<char*>("-Xrs"), nullptr},  // leaves SIGINT, SIGTERM and SIGQUIT to the test runner
            {const_cast<char*>("-Xcheck:jni"), nullptr},
        };
        JavaVMInitArgs arguments{};
        arguments.version = JNI_VERSION_1_6;
        arguments.nOptions = sizeof options / sizeof options[0];
        arguments.options = options;
        // The cast gives this return the same type as the others; a lambda without a declared
        // return type needs them to agree.
        if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&made), &arguments) != JNI_OK) return static_cast<JNIEnv*>(nullptr);
        return made;
    }();
    return environment;
}

/// A Java object of the test double, created with its no-argument constructor.
jobject newJavaObject(JNIEnv* env, const char* className) {
    // Class names are written with slashes, as JNI wants them. When the class is not found the
    // result is null and a Java exception is left pending.
    jclass javaClass = env->FindClass(className);
    if (!javaClass) return nullptr;
    jobject object = env->NewObject(javaClass, env->GetMethodID(javaClass, "<init>", "()V"));
    env->DeleteLocalRef(javaClass);
    return object;
}

void callVoid(JNIEnv* env, jobject object, const char* method) {
    jclass javaClass = env->GetObjectClass(object);
    env->CallVoidMethod(object, env->GetMethodID(javaClass, method, "()V"));
    env->DeleteLocalRef(javaClass);
    // ASSERT leaves only this helper; the calling test goes on with the failure recorded.
    ASSERT_FALSE(env->ExceptionCheck()) << method << " threw";
}

int intField(JNIEnv* env, jobject object, const char* field) {
    jclass javaClass = env->GetObjectClass(object);
    const int value = env->GetIntField(object, env->GetFieldID(javaClass, field, "I"));
    env->DeleteLocalRef(javaClass);
    return value;
}

/// The string field's value; "<null>" for null.
std::string stringField(JNIEnv* env, jobject object, const char* field) {
    jclass javaClass = env->GetObjectClass(object);
    auto value = static_cast<jstring>(env->GetObjectField(object, env->GetFieldID(javaClass, field, "Ljava/lang/String;")));
    env->DeleteLocalRef(javaClass);
    if (!value) return "<null>";
    const char* characters = env->GetStringUTFChars(value, nullptr);
    // Copied before the release, after which the characters may no longer be read.
    std::string text = characters;
    env->ReleaseStringUTFChars(value, characters);
    env->DeleteLocalRef(value);
    return text;
}

void setStringField(JNIEnv* env, jobject object, const char* field, const char* text) {
    jclass javaClass = env->GetObjectClass(object);
    // A null text stores a Java null, which lets a test tell a null string from an empty one.
    jstring value = text ? env->NewStringUTF(text) : nullptr;
    env->SetObjectField(object, env->GetFieldID(javaClass, field, "Ljava/lang/String;"), value);
    if (value) env->DeleteLocalRef(value);
    env->DeleteLocalRef(javaClass);
}

/// The Java side as on the device: the activity has started and handed over its VM. Each test makes its
/// own system-function object; the log is captured.
class JavaSide : public testing::Test {
protected:
    static void SetUpTestSuite() {
        JNIEnv* env = javaEnvironment();
        ASSERT_NE(nullptr, env) << "no JVM";
        // Static, so the natives are registered once even if the suite is set up again in the same
        // process. Both system-function classes get the same natives; they differ in the methods
        // native code finds in them.
        static bool bound = [env] {
            jclass activityClass = env->FindClass("com/common/android/LaunchActivity");
            jclass systemFunctionClass = env->FindClass("com/common/android/jni/SystemFunction");
            jclass incompleteClass = env->FindClass("com/common/android/jni/IncompleteSystemFunction");
            const bool ok = activityClass && systemFunctionClass && incompleteClass &&
                            registerLaunchActivityNatives(env, activityClass) &&
                            registerSystemFunctionNatives(env, systemFunctionClass) &&
                            registerSystemFunctionNatives(env, incompleteClass);
            // A class that was not found leaves an exception pending, and most JNI calls are not
            // allowed until it is cleared.
            env->ExceptionClear();
            return ok;
        }();
        ASSERT_TRUE(bound) << "the test double's classes are missing from " << PAWVELLA_JNI_CLASS_PATH;
    }

    void SetUp() override {
        env = javaEnvironment();
        // Set before the activity is made, so that lines logged during onCreate are captured too.
        // A line reads like "info system: alert: ...": level, tag, then text.
        previousSink = engine::Log::setSink([this](engine::LogLevel level, const std::string& tag, const std::string& line) {
            log.push_back(std::string(engine::toString(level)) + " " + tag + ": " + line);
        });
        activity = newJavaObject(env, "com/common/android/LaunchActivity");
        ASSERT_NE(nullptr, activity);
        callVoid(env, activity, "onCreate");
    }

    void TearDown() override {
        // The bridge belongs to the process, not to the fixture, so it is taken down here to keep
        // one test's Java object from serving the next. After the test that calls stop this runs
        // as well, with no backend installed.
        SystemFunctionManager::destroyInstance();
        for (jobject object : {activity, systemFunction}) {
            // These references were made outside any Java call, so no return to Java would free
            // them. systemFunction stays null in tests that never start one.
            if (object) env->DeleteLocalRef(object);
        }
        // The sink captures this fixture, so it must be replaced before the fixture is destroyed.
        engine::Log::setSink(previousSink);
    }

    /// A system-function object of `className` that has handed itself over to the bridge.
    jobject startSystemFunction(const char* className = "com/common/android/jni/SystemFunction") {
        // Kept in the member so that TearDown can release it. A test calls this once, as a second
        // call would overwrite the first reference.
        systemFunction = newJavaObject(env, className);
        if (systemFunction) callVoid(env, systemFunction, "start");
        return systemFunction;
    }

    int countLogged(const std::string& text) const {
        int found = 0;
        // Counts lines, not occurrences: a line holding the text twice adds one.
        for (const std::string& line : log) found += line.find(text) != std::string::npos;
        return found;
    }

    JNIEnv* env = nullptr;
    jobject activity = nullptr;
    jobject systemFunction = nullptr;
    std::vector<std::string> log;

private:
    engine::Log::Sink previousSink;
};

}  // namespace

TEST_F(JavaSide, ActivityHandsOverTheVmAndTheBridgeTakesTheCalls) {
    JavaVM* vm = nullptr;
    ASSERT_EQ(JNI_OK, env->GetJavaVM(&vm));
    EXPECT_EQ(vm, JavaVmHolder::getJavaVM());
    // The singleton is the backend in force, so calls made through SystemFunction reach it.
    EXPECT_EQ(SystemFunctionManager::getInstance(), SystemFunctionBackend::installed());
}

TEST_F(JavaSide, StorageRootIsTheStringJavaReturns) {
    jobject java = startSystemFunction();
    ASSERT_NE(nullptr, java);
    SystemFunction sf;
    EXPECT_EQ("/storage/emulated/0", sf.getSdCardPath());

    // The accented letter takes two bytes in UTF-8, which shows that the path survives the way
    // from Java unharmed.
    setStringField(env, java, "sdCardPath", "/mnt/carte mémoire");
    EXPECT_EQ("/mnt/carte mémoire", sf.getSdCardPath());

    setStringField(env, java, "sdCardPath", nullptr);
    EXPECT_EQ("", sf.getSdCardPath()) << "a null string reads as empty";
    EXPECT_EQ(0, countLogged("failed!"));
}

TEST_F(JavaSide, AlbumMadeOnThePhoneIsOpenToThePhotoLibrary) {
    ASSERT_NE(nullptr, startSystemFunction());
    testsupport::TempDir storage;
    const std::string album = storage.file("Pawvella");
    // With this mask a plain mkdir with 0777 gives 0777 & ~077 = 0700, so the album ends up open
    // only if its mode is set apart from the mask.
    const mode_t previousMask = ::umask(077);
    const bool made = FileUtility::createDirectory(album.c_str());
    ::umask(previousMask);
    ASSERT_TRUE(made);
    struct stat info {};
    ASSERT_EQ(0, ::stat(album.c_str(), &info));
    // 07777 keeps the permission and special bits and drops those for the file type.
    EXPECT_EQ(0777u, info.st_mode & 07777) << std::oct << "got " << (info.st_mode & 07777);
}

TEST_F(JavaSide, EachCallReachesItsJavaMethodWithItsArgument) {
    jobject java = startSystemFunction();
    ASSERT_NE(nullptr, java);
    engine::Trace& trace = engine::Trace::getInstance();
    // The trace is shared by the whole process, so old lines must go before the count of three can
    // mean anything.
    trace.clearLines();
    trace.setCapture(true);
    SystemFunction sf;
    sf.showMoreGame();
    sf.popAlertDialog("Your photo is in the album \"Pawvella\"!");
    sf.refreshDCIM("/storage/emulated/0/Pawvella/1700000000000.jpg");
    trace.setCapture(false);
    EXPECT_EQ(3u, trace.lines().size()) << "the bridge's calls are traced as every backend's are";
    trace.clearLines();

    EXPECT_EQ(1, intField(env, java, "moreGameCalls"));
    EXPECT_EQ(1, intField(env, java, "alertCalls"));
    EXPECT_EQ("Your photo is in the album \"Pawvella\"!", stringField(env, java, "lastAlert"));
    EXPECT_EQ("/storage/emulated/0/Pawvella/1700000000000.jpg", stringField(env, java, "lastRefreshed"));
    // Nothing went wrong: the one line is the alert's, which the game's side logs on every device.
    EXPECT_EQ(log, std::vector<std::string>{"info system: alert: Your photo is in the album \"Pawvella\"!"});
}

TEST_F(JavaSide, MethodsNotFoundFailWithTheirLineAndCallNothing) {
    jobject java = startSystemFunction("com/common/android/jni/IncompleteSystemFunction");
    ASSERT_NE(nullptr, java);
    SystemFunction sf;
    sf.popAlertDialog("Photo saved");
    EXPECT_EQ("", sf.getSdCardPath());
    sf.refreshDCIM("/sdcard/Pawvella/1.jpg");
    // Called last on purpose: a method lookup that fails raises a Java exception, and this call
    // gets through only if the three before it left none pending.
    sf.showMoreGame();

    EXPECT_EQ(0, intField(env, java, "alertCalls")) << "popAlertDialog(int) must not be called";
    EXPECT_EQ(1, intField(env, java, "moreGameCalls")) << "the method that is there still works";
    EXPECT_EQ(1, countLogged("error from jni: SystemFunctionManager::popAlertDialog() failed!"));
    EXPECT_EQ(1, countLogged("error from jni: SystemFunctionManager::getSdCardPath() failed!"));
    EXPECT_EQ(1, countLogged("error from jni: SystemFunctionManager::refreshDCIM() failed!"));
    EXPECT_EQ(0, countLogged("showMoreGame() failed!"));
}

TEST_F(JavaSide, CallsBeforeTheJavaObjectIsReadyFailWithTheirLine) {
    // No system-function object has been started here, though the activity has already handed over
    // the VM, so the calls find a bridge without a Java object.
    SystemFunction sf;
    sf.showMoreGame();
    EXPECT_EQ("", sf.getSdCardPath());
    sf.popAlertDialog("too early");
    sf.refreshDCIM("/sdcard/x.jpg");
    for (const char* name : {"showMoreGame", "getSdCardPath", "popAlertDialog", "refreshDCIM"}) {
        EXPECT_EQ(1, countLogged(std::string("error from jni: SystemFunctionManager::") + name + "() failed!")) << name;
    }
}

TEST_F(JavaSide, JavaExceptionIsClearedAndTheBridgeGoesOn) {
    jobject java = startSystemFunction();
    ASSERT_NE(nullptr, java);
    SystemFunction sf;
    // The call on this path ends in a Java exception, which the bridge has to turn into its
    // failure line.
    sf.refreshDCIM("/sdcard/Pawvella/broken.fail");
    // The exception must be gone by now, as the next call into Java may not be made with one
    // pending.
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(1, countLogged("SystemFunctionManager::refreshDCIM() failed!"));

    sf.showMoreGame();
    EXPECT_EQ(1, intField(env, java, "moreGameCalls"));
}

TEST_F(JavaSide, AnotherThreadIsAttachedAsNativeThread) {
    jobject java = startSystemFunction();
    ASSERT_NE(nullptr, java);
    std::thread caller([] {
        // A new thread is unknown to the JVM, so the bridge itself has to attach it before it can
        // call Java.
        SystemFunction().showMoreGame();
        // A thread attached to the JVM must detach before it ends.
        JavaVmHolder::getJavaVM()->DetachCurrentThread();
    });
    caller.join();
    // Read after the join, so the Java side has finished writing the name.
    EXPECT_EQ("NativeThread", stringField(env, java, "lastCallingThread"));
}

TEST_F(JavaSide, AfterNativeDestroyCallsGoToTheNullFunctionsAndAreStillTraced) {
    jobject java = startSystemFunction();
    ASSERT_NE(nullptr, java);
    // The native side lets go, but the Java object lives on through the test's reference, so its
    // counters can still be read below.
    callVoid(env, java, "stop");
    EXPECT_EQ(nullptr, SystemFunctionBackend::installed());

    engine::Trace::getInstance().setCapture(true);
    SystemFunction sf;
    EXPECT_FALSE(sf.hasMoreGamesPage());
    EXPECT_EQ("", sf.getSdCardPath());
    sf.showMoreGame();
    EXPECT_EQ(0, intField(env, java, "moreGameCalls"));
    // Three calls but two lines: hasMoreGamesPage leaves none, while getSdCardPath and
    // showMoreGame are traced even with no backend.
    EXPECT_EQ(2u, engine::Trace::getInstance().lines().size());
    engine::Trace::getInstance().setCapture(false);
    engine::Trace::getInstance().clearLines();
}
