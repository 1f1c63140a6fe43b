// tests/support/special_files.h
// Character devices made in a test's own folder (never the machine's /dev), for the
// tests of writes that must write a device in place rather than replace it. Making one
// needs the right to (root outside a user namespace) and a mount that opens devices.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

// The numbers of the machine's null and full devices.
inline constexpr unsigned kNullDevice[2] = {1, 3};
inline constexpr unsigned kFullDevice[2] = {1, 7};

// Makes the character device at the path; "" when it was made and opens for writing,
// else why not (for a test's skip message), nothing left behind.
inline std::string MakeCharDevice(const std::string& path, const unsigned (&number)[2]) {
    if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(number[0], number[1])) != 0)
        return "mknod " + path + ": " + std::strerror(errno);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        const std::string why =
            "a device made in the test folder does not open: " + std::string(std::strerror(errno));
        ::unlink(path.c_str());
        return why;
    }
    ::close(fd);
    return "";
}

// Whether the path is still that character device (not a file put in its place).
inline bool IsCharDevice(const std::string& path, const unsigned (&number)[2]) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode) && major(st.st_rdev) == number[0] &&
           minor(st.st_rdev) == number[1];
}
