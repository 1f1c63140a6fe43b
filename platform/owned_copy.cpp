// platform/owned_copy.cpp
#include "platform/owned_copy.h"

namespace fs = std::filesystem;

namespace {

// The owner's bits a copy needs: its folders listed, entered and written into, its
// files read and written.
fs::perms OwnersCopyBits(bool bFolder) {
    return bFolder ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write;
}

}  // namespace

void CopyOwnedTree(const fs::path& from, const fs::path& to, std::error_code& ec) {
    const fs::file_status status = fs::symlink_status(from, ec);
    if (ec) return;
    if (fs::is_symlink(status)) {
        fs::copy_symlink(from, to, ec);
        return;
    }
    if (fs::is_directory(status)) {
        if (fs::create_directory(to, ec))
            fs::permissions(to, status.permissions() | OwnersCopyBits(true), ec);
        fs::directory_iterator it;
        if (!ec) it = fs::directory_iterator(from, ec);
        while (!ec && it != fs::directory_iterator()) {
            CopyOwnedTree(it->path(), to / it->path().filename(), ec);
            if (!ec) it.increment(ec);
        }
        return;
    }
    if (!fs::is_regular_file(status)) {
        ec = std::make_error_code(std::errc::not_supported);
        return;
    }
    // A file copied to a folder goes into it.
    const fs::path target = fs::is_directory(to, ec) ? to / from.filename() : to;
    ec.clear();
    // The copy has the source's mode (whatever the umask): changed only where it lacks
    // the owner's bits.
    fs::copy_file(from, target, fs::copy_options::overwrite_existing, ec);
    const fs::perms bits = OwnersCopyBits(false);
    if (!ec && (status.permissions() & bits) != bits)
        fs::permissions(target, bits, fs::perm_options::add, ec);
}

void GiveOwnersBits(const fs::path& copy, const fs::path& source) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(copy, ec);
    const bool bFolder = fs::is_directory(status);
    if (ec || (!bFolder && !fs::is_regular_file(status))) return;
    const fs::file_status game = fs::symlink_status(source, ec);
    if (ec || game.type() != status.type()) return;
    const fs::perms bits = OwnersCopyBits(bFolder);
    // A mode other than the game's is the user's own choice.
    if (status.permissions() == game.permissions() && (status.permissions() & bits) != bits)
        fs::permissions(copy, bits, fs::perm_options::add, ec);
    if (!bFolder) return;
    for (fs::directory_iterator it(copy, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        GiveOwnersBits(it->path(), source / it->path().filename());
}
