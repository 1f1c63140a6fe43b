// platform/single_instance.h
// One player per game folder: a lock file in the user-data folder, held (flock) while
// the player runs and holding its process id. The lock ends with the process, so a
// player that crashed leaves nothing behind. Its name is the player's own, resolved
// inside the game's folder (platform/inside_folder.h).
#pragma once

// 1: this process holds the lock. 0: another running player holds it; its process id
// is in *otherPid (0 when it could not be read). -1: the file cannot be made.
int SingleInstanceLock(const char* nativePath, int* otherPid);
// Asks the other player to end (SIGTERM) and waits up to timeoutMs for its lock to go.
// True when it went.
bool EndOtherInstance(const char* nativePath, int pid, int timeoutMs);
void SingleInstanceUnlock();
