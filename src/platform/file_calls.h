// The calls the file layer makes of the file system, each one a request
// timed for the question it answers (file_request.h): whoever waits on a
// question sees that a request is out and since when. Once the question is
// left, its thread makes no more requests (Left). A read asks for at
// most kReadBytes at a time and a write for at most kWriteBytes (the callers
// go on after a short count), so that a long read or write is many calls,
// each answered in its time: a file system that answers every request
// slowly is seen to answer. The sizes are what one request of a network or
// user-space file system commonly carries (a user-space one may take a
// write in pages of 4 KiB, so a write is kept to a few of them).
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

#include "platform/file_request.h"

namespace pix::sys {

// Whether the question this thread answers was left (the user cancelled its
// wait, or it went silent): its work asks the file system nothing more.
// Each request then fails at once with ECANCELED, but those that put back
// what the work took (a close, the removal of its own temporary file).
inline bool Left() {
    if (!answers::QuestionLeft()) return false;
    errno = ECANCELED;
    return true;
}

inline constexpr size_t kReadBytes = size_t{128} << 10;
inline constexpr size_t kWriteBytes = size_t{16} << 10;

inline int open(const char* path, int flags, mode_t mode = 0) {
    if (Left()) return -1;
    answers::RequestOut request;
    return ::open(path, flags, mode);
}
inline int close(int fd) {
    answers::RequestOut request;
    return ::close(fd);
}
inline ssize_t read(int fd, void* into, size_t n) {
    if (Left()) return -1;
    answers::RequestOut request;
    return ::read(fd, into, std::min(n, kReadBytes));
}
inline ssize_t pread(int fd, void* into, size_t n, off_t at) {
    if (Left()) return -1;
    answers::RequestOut request;
    return ::pread(fd, into, std::min(n, kReadBytes), at);
}
inline ssize_t write(int fd, const void* from, size_t n) {
    if (Left()) return -1;
    answers::RequestOut request;
    return ::write(fd, from, std::min(n, kWriteBytes));
}
inline int stat(const char* path, struct stat* st) {
    if (Left()) return -1;
    answers::RequestOut request;
    return ::stat(path, st);
}
inline int lstat(const char* path, struct stat* st) {
    if (Left()) return -1;
    answers::RequestOut request;
    return ::lstat(path, st);
}
inline int fstat(int fd, struct stat* st) {
    if (Left()) return -1;
    answers::RequestOut request;
    return ::fstat(fd, st);
}
inline int access(const char* path, int mode) {
    if (Left()) return -1;
    answers::RequestOut request;
    return ::access(path, mode);
}
inline int unlink(const char* path) {
    answers::RequestOut request;
    return ::unlink(path);
}
inline int rename(const char* from, const char* to) {
    if (Left()) return -1;
    answers::RequestOut request;
    return ::rename(from, to);
}
inline int mkstemp(char* name) {
    if (Left()) return -1;
    answers::RequestOut request;
    return ::mkstemp(name);
}
inline int mkstemps(char* name, int suffix) {
    if (Left()) return -1;
    answers::RequestOut request;
    return ::mkstemps(name, suffix);
}
inline int fchown(int fd, uid_t owner, gid_t group) {
    if (Left()) return -1;
    answers::RequestOut request;
    return ::fchown(fd, owner, group);
}
inline int fchmod(int fd, mode_t mode) {
    if (Left()) return -1;
    answers::RequestOut request;
    return ::fchmod(fd, mode);
}
inline ssize_t readlink(const char* path, char* into, size_t n) {
    if (Left()) return -1;
    answers::RequestOut request;
    return ::readlink(path, into, n);
}
inline int fsync(int fd) {
    if (Left()) return -1;
    answers::RequestOut request(true);
    return ::fsync(fd);
}
inline int syncfs(int fd) {
    if (Left()) return -1;
    answers::RequestOut request(true);
    return ::syncfs(fd);
}
inline off_t lseek(int fd, off_t at, int whence) {
    if (Left()) return -1;
    answers::RequestOut request;
    return ::lseek(fd, at, whence);
}
inline DIR* opendir(const char* path) {
    if (Left()) return nullptr;
    answers::RequestOut request;
    return ::opendir(path);
}
inline dirent* readdir(DIR* dir) {
    if (Left()) return nullptr;
    answers::RequestOut request;
    return ::readdir(dir);
}
inline int closedir(DIR* dir) {
    answers::RequestOut request;
    return ::closedir(dir);
}
inline char* realpath(const char* path, char* resolved) {
    if (Left()) return nullptr;
    answers::RequestOut request;
    return ::realpath(path, resolved);
}

}  // namespace pix::sys
