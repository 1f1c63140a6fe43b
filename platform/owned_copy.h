// platform/owned_copy.h
// Copies of folder trees that are the copying user's own, whatever the modes of what was
// copied: a game installed read-only (a disc image, or "chmod -R a-w") has folders of
// mode 555 and files of 444, and a copy that kept them could take none of its entries
// and none of the player's writes, nor be removed by its owner. What the game's modes or
// links say gives its copy no more than the user's own: no set-id bits, the user's umask
// holds, and no link leads out of the game's folder.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// What a copy tells besides whether it was made whole.
struct cCopyReport {
    // The path whose failure stopped the copy: an entry of the source that could not be
    // read, or one of the copy that could not be made or written.
    std::filesystem::path failedPath;
    // The native paths of the source's links that lead outside the folder they were to
    // stay in, not copied.
    std::vector<std::string> leftOutLinks;
};

// Copies `from` (a folder with everything below it, a file or a link) to `to`.
// Folders and files get their own permission bits without the set-user-ID and
// set-group-ID bits (and, for a file, the sticky bit), less the user's umask, then the
// owner's bits added (folders read, write and search, files read and write): with umask
// 022, 555 gives 755, 444 gives 644, 0777 gives 0755, 0666 gives 0644, 4755 gives 0755,
// 640 stays. A folder gets its mode before anything goes into it. The umask is the
// process's (CurrentUmask, platform/file_system.h).
// A link is copied as a link when following it from where it lies stays inside `within`
// (the folder the source's links must not lead out of), as the look-up of the player's
// own names follows it (platform/inside_folder.h: each link of the chain and of the
// folders on the way read, each ".." taken after the link before it, an absolute link
// never); otherwise it is left out and listed in `report`. A chain too long to follow (a
// loop) counts as leading outside.
// A folder that exists at `to` is copied into, keeping its mode; a file there is
// replaced (a link there is not followed: the copy fails); a file copied to a folder
// goes into it. A device, a FIFO or a socket is not copied (not_supported). Stops at the
// first failure, with `ec` saying why and `report` naming the path.
void CopyOwnedTree(const std::filesystem::path& from, const std::filesystem::path& to,
                   const std::filesystem::path& within, cCopyReport& report, std::error_code& ec);

// Mends a copy of `source` that an earlier version made with the game's own modes: an
// entry of the copy (a folder, everything below it, or a file) that has exactly the mode
// of the same entry of `source` gets the mode CopyOwnedTree gives a copy of it, so a
// mode its user set on the copy (a save made read-only) stays. Each folder is changed
// before what it holds is looked at. Links are neither followed nor changed, so nothing
// outside the copy is touched; what cannot be changed stays as it is.
void GiveOwnersBits(const std::filesystem::path& copy, const std::filesystem::path& source);
