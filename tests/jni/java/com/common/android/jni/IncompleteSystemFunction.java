package com.common.android.jni;

/**
 * A system-function object of an older Java side: popAlertDialog and getSdCardPath exist under other
 * signatures and refreshDCIM is missing, so the bridge must not find them.
 */
public class IncompleteSystemFunction {
    public int moreGameCalls;
    public int alertCalls;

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
    }

    public byte[] getSdCardPath() {
        return new byte[0];
    }

    public void popAlertDialog(int messageId) {
        alertCalls++;
    }
}
