// tests/support/special_files.h
// Character devices for the tests of writes that must write a device in place rather
// than replace it: made in a test's own folder where the test may make one (root
// outside a user namespace, a mount that opens devices), else (where a test allows it)
// a link there to the machine's own device of that number (/dev/null, /dev/full), which
// a write follows, but only where this process cannot write /dev: a fault of the rule
// under test (a device replaced by a file) must never rename a file over the machine's
// own device.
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

namespace special_files_detail {

inline bool IsDeviceNumbered(const struct stat& st, const unsigned (&number)[2]) {
    return S_ISCHR(st.st_mode) && major(st.st_rdev) == number[0] && minor(st.st_rdev) == number[1];
}

// "" when the path opens for writing, else why not.
inline std::string OpensForWriting(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    return "";
}

}  // namespace special_files_detail

// Makes the character device itself at the path, never a link to the machine's own: for
// a write that a fault could rename a file over, which must not reach the machine's
// device. "" when it is there and opens for writing, else why not (for a test's skip
// message), nothing left behind.
inline std::string MakeOwnCharDevice(const std::string& path, const unsigned (&number)[2]) {
    if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(number[0], number[1])) != 0)
        return "mknod " + path + ": " + std::strerror(errno);
    const std::string cannot = special_files_detail::OpensForWriting(path);
    if (cannot.empty()) return "";
    ::unlink(path.c_str());
    return "a device made in the test folder does not open: " + cannot;
}

// Makes the character device at the path, or a link to the machine's own one; "" when
// it is there and opens for writing, else why not (for a test's skip message), nothing
// left behind.
inline std::string MakeCharDevice(const std::string& path, const unsigned (&number)[2]) {
    using namespace special_files_detail;
    const std::string why = MakeOwnCharDevice(path, number);
    if (why.empty()) return "";
    const std::string machine = number[1] == kNullDevice[1] ? "/dev/null" : "/dev/full";
    if (::access("/dev", W_OK) == 0)
        return why + "; " + machine + " is not linked to: this process may write /dev, where a fault could replace it";
    struct stat st;
    if (::stat(machine.c_str(), &st) != 0 || !IsDeviceNumbered(st, number))
        return why + "; the machine has no " + machine;
    if (::symlink(machine.c_str(), path.c_str()) != 0)
        return why + "; no link to " + machine + ": " + std::strerror(errno);
    if (const std::string cannot = OpensForWriting(path); !cannot.empty()) {
        ::unlink(path.c_str());
        return why + "; " + machine + " does not open: " + cannot;
    }
    return "";
}

// Whether the path is still that character device, or the link to the machine's one
// that leads to it (not a file put in its place).
inline bool IsCharDevice(const std::string& path, const unsigned (&number)[2]) {
    struct stat own, st;
    return ::lstat(path.c_str(), &own) == 0 && (S_ISCHR(own.st_mode) || S_ISLNK(own.st_mode)) &&
           ::stat(path.c_str(), &st) == 0 && special_files_detail::IsDeviceNumbered(st, number);
}
