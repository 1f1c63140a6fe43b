// platform/user_data_folder.h
// The folder of the user's that holds what the player writes for a game whose own
// folder cannot be written (a game installed read-only): one folder per game under
// "$XDG_DATA_HOME/player/" ("$HOME/.local/share/player/" when XDG_DATA_HOME is unset
// or not absolute). The game's folder there is named "LEAF-HASH": LEAF is the game
// folder's last component with every byte but ASCII letters, digits, ".", "-" and "_"
// made "_", and HASH the 64-bit FNV-1a hash of the game folder's absolute path in
// sixteen lower-case hex digits. Two games of one name stay apart, and a game finds
// its saves again on every start as long as it is not moved.
#pragma once

#include <string>
#include <vector>

// True when a file can be made in the folder: a probe file is created and removed
// again. Permission bits alone do not tell (root writes past them); a read-only mount
// or a folder the user may not write does. Other failures (a full disk) count as
// writable, so the game keeps its files where they always were.
bool FolderWritable(const std::string& nativeFolder);
// Tests: replaces the probe behind FolderWritable; null puts the real one back.
using WritableProbe = bool (*)(const std::string& nativeFolder);
void SetWritableProbe(WritableProbe probe);

// The user's data folder as the environment names it; empty when it names none.
std::string UserDataHome();
// The game's folder under the user's data folder (see above).
std::string UserFolderOfGame(const std::string& nativeGameFolder, const std::string& dataHome);

// The current folder as a native absolute path; empty when it cannot be read.
std::string CurrentNativeFolder();
// Makes the folder and its parents. False with the reason when it cannot.
bool MakeFolders(const std::string& nativeFolder, std::string* lpError);
// Copies the folder `nativeFrom` to `nativeTo` unless `nativeTo` exists already. The
// copy is the user's own, whatever the game's modes (platform/owned_copy.h): its folders
// get the owner's read, write and search bits, its files the owner's read and write,
// their other bits kept less set-id bits and the user's umask (555 gives 755, 444 gives
// 644, 4755 gives 755 with umask 022). Links are copied as links where they stay inside
// `nativeGame`, the game's folder; the others are left out and their paths added to
// `lpLeftOutLinks`. The copy is made beside the target ("NAME.partial", a left-over one
// removed first) and renamed into place when whole, so an interrupted copy leaves no
// partial target. A target that exists and lacks the mark of this version (beside it,
// ".NAME.owned") is mended once: what still has the game's own mode gets the mode a copy
// gets, so a copy made with the game's modes by an earlier version becomes writable, and
// a mode the user gave the copy stays then and later; links in it are neither followed
// nor changed. False with the reason when the copy fails, naming the path that failed
// (the game's file that could not be read, or the target's that could not be written).
bool CopyFolderOnce(const std::string& nativeFrom, const std::string& nativeTo, const std::string& nativeGame,
                    std::vector<std::string>* lpLeftOutLinks, std::string* lpError);
