#pragma once
// One file made unwritable while its folder stays writable, as a file a user or an
// administrator protected: immutable (chattr +i), which only root can set and no permission
// of root's passes. A new file cannot take its name, nor can it be written or removed, until
// the object goes.
#include <QString>

namespace testing_support {

class Immutable {
public:
    explicit Immutable(const QString& path);
    ~Immutable();
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;

    // Whether the file really refuses a write; else why not (for GTEST_SKIP).
    bool holds() const { return reason_.isEmpty(); }
    const QString& reason() const { return reason_; }

private:
    QString path_;
    bool set_ = false;
    QString reason_;
};

} // namespace testing_support

// Skips the running test, with the reason, where the file cannot be made immutable.
#define KIPORA_REQUIRE_IMMUTABLE(file)                                                           \
    do {                                                                                         \
        if (!(file).holds()) GTEST_SKIP() << (file).reason().toStdString();                      \
    } while (0)
