// platform/inside_folder.h
// Names that resolve only inside one folder. The player's own files (saves, options,
// logs, the lock file, its working folders) lie in the game's folder, which comes from
// whoever made the game: a symbolic link there is followed while it stays inside, and
// one that leads out (an absolute link, or ".." above the folder) fails the look-up,
// as the kernel's RESOLVE_BENEATH does. Each step looks up from the folder reached so
// far through a descriptor, so no path text is taken twice.
#pragma once

#include <string>
#include <system_error>

// An open descriptor, closed with the object.
class cDescriptor {
public:
    cDescriptor() = default;
    explicit cDescriptor(int fd) : m_fd(fd) {}
    ~cDescriptor();
    cDescriptor(cDescriptor&& other) noexcept;
    cDescriptor& operator=(cDescriptor&& other) noexcept;
    cDescriptor(const cDescriptor&) = delete;
    cDescriptor& operator=(const cDescriptor&) = delete;

    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// Where a name lands: the folder that holds it (a descriptor) and the name there, which
// is never a link once resolved; an empty name when the path names the folder itself.
struct cPlace {
    cDescriptor folder;
    std::string strName;
};

// Resolves `relative` (a native "/"-separated path) inside the folder `rootFd`: every
// folder on the way, and the last name too when it is a link. The last name need not
// exist. EXDEV when a link or ".." leads outside, ELOOP past 40 links, ENOTDIR when a
// name on the way is no folder; other errors as the look-up gives them.
std::error_code ResolveInside(int rootFd, const std::string& relative, cPlace* pPlace);

// The player's own names: a native path (as MapPath gives it) resolved inside the
// folder its files live in, the user's folder of the game when the path lies under it
// (a game folder that cannot be written), else the game's folder (the current folder).
// An absolute path under neither is refused (EXDEV).
std::error_code ResolveInsideGame(const std::string& nativePath, cPlace* pPlace);

// Opens a regular file of the player's own by a native path, resolved inside the
// game's folder (ResolveInsideGame): `flags` as open(2) takes them (O_CREAT made with
// `mode`), never following a link at the end and never blocking on what is not a
// regular file, which is refused. The descriptor, or -1 with errno telling why.
int OpenInsideGame(const std::string& nativePath, int flags, unsigned mode = 0666);

// Makes a folder of the player's own by a native path, resolved inside the game's
// folder; true when it is there afterwards (made now or before).
bool MakeFolderInsideGame(const std::string& nativePath);
