package com.common.android.jni;

/** Stands in for the device's system functions: answers with what the test set and records each call. */
public class SystemFunction {
    public String sdCardPath = "/storage/emulated/0";
    public int moreGameCalls;
    public int alertCalls;
    public String lastAlert;
    public String lastRefreshed;
    public String lastCallingThread;

    private native void nativeInit();

    private native void nativeDestroy();

    public void start() {
        nativeInit();
    }

    public void stop() {
        nativeDestroy();
    }

    public void showMoreGame() {
        moreGameCalls++;
        lastCallingThread = Thread.currentThread().getName();
    }

    public String getSdCardPath() {
        return sdCardPath;
    }

    public void popAlertDialog(String message) {
        alertCalls++;
        lastAlert = message;
    }

    public void refreshDCIM(String path) {
        lastRefreshed = path;
        if (path.endsWith(".fail")) throw new IllegalStateException("the media scanner refused " + path);
    }
}
