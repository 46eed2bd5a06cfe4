#pragma once
// A really small file system for the tests of what happens when the disk is full: a tmpfs
// mounted over a folder (which needs root; CI runs as root). fill() takes every free block,
// so the next write of any file fails in the kernel itself, the way a full disk does.
#include <QString>

namespace testing_support {

class SmallDisk {
public:
    // Mounts a tmpfs of the given size over folder (or a file system of another type that
    // takes the same option, as ramfs); what the folder held is copied onto it.
    explicit SmallDisk(const QString& folder, int kilobytes = 512, const char* type = "tmpfs");
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    // Why mounting was impossible (for GTEST_SKIP).
    const QString& reason() const { return reason_; }
    // Writes a hidden filler file until the file system refuses; returns the bytes it took.
    qint64 fill();
    // Frees the space the filler took.
    void release();

private:
    QString folder_;
    bool mounted_ = false;
    QString reason_;
};

} // namespace testing_support

// Skips the running test, with the reason, where no small file system can be mounted.
#define KIPORA_REQUIRE_SMALL_DISK(disk)                                                          \
    do {                                                                                         \
        if (!(disk).mounted()) GTEST_SKIP() << (disk).reason().toStdString();                    \
    } while (0)
