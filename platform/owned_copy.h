// platform/owned_copy.h
// Copies of folder trees that are the copying user's own, whatever the modes of what was
// copied: a game installed read-only (a disc image, or "chmod -R a-w") has folders of
// mode 555 and files of 444, and a copy that kept them could take none of its entries
// and none of the player's writes, nor be removed by its owner.
#pragma once

#include <filesystem>
#include <system_error>

// Copies `from` (a folder with everything below it, a file or a link) to `to`: links as
// links, folders and files with the owner's bits added to their own modes (folders read,
// write and search, files read and write; 555 gives 755, 444 gives 644, 640 stays). A
// folder gets them before anything goes into it. A folder that exists at `to` is copied
// into, keeping its mode; a file there is replaced; a file copied to a folder goes into
// it. A device, a FIFO or a socket is not copied (not_supported). Stops at the first
// failure, with `ec` saying why.
void CopyOwnedTree(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec);

// Adds the owner's bits where they lack to a copy of `source` that an earlier version
// made with the game's own modes: an entry of the copy (a folder, everything below it,
// or a file) is changed only while it has exactly the mode of the same entry of
// `source`, so a mode its user set on the copy (a save made read-only) stays. Each
// folder is changed before what it holds is looked at. Links are neither followed nor
// changed, so nothing outside the copy is touched; what cannot be changed stays as it
// is.
void GiveOwnersBits(const std::filesystem::path& copy, const std::filesystem::path& source);
