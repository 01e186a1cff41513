// The operating system's asynchronous key state, read for the clipboard chords
// only while one of this process's windows is in front.
#pragma once

enum AsyncKey : int {
    AsyncKeyCtrl,
    AsyncKeyShift,
    AsyncKeyInsert,
    AsyncKeyA,
    AsyncKeyC,
    AsyncKeyV,
};

// True when a foreground window exists and this process owns it.
bool platformForegroundWindowIsOurs();
// True when the key is down at this moment.
bool platformAsyncKeyDown(AsyncKey key);

#ifndef _WIN32
// Native builds only: what the two queries answer, in AsyncKey order.
void scriptAsyncKeys(bool foreground, const bool down[6]);
#endif
