package com.common.android;

/** Stands in for the launching activity: hands its JNI environment over as the real one does on start. */
public class LaunchActivity {
    private native void nativeInit();

    public void onCreate() {
        nativeInit();
    }
}
