#pragma once
// What every fuzz target shares: a fresh program folder holding the data package, with one
// file replaced by the fuzzer's bytes, and the main window started on it through the fake
// platform (no screen, no network, every message box answered with its first button).
#include "app/Form1.h"
#include "platform/FakePlatform.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace fuzz {

class Program {
public:
    Program();
    ~Program();
    // Writes bytes to a file of the program folder ("DateKP/Baza.kpb"), as they are.
    void put(const QString& relative, const QByteArray& bytes) const;
    QString path(const QString& relative) const;
    // Runs the start-up sequence; an end of the program (a fatal message) is a normal end.
    // Returns false when the program ended.
    bool start();
    // Runs a step of the program; an end of the program is a normal end (false).
    template <class Step>
    bool run(Step step)
    {
        try {
            step();
            return true;
        } catch (const platform::ProgramEnded&) {
            return false;
        }
    }
    Form1& window() { return *window_; }
    platform::FakePlatform& platform() { return platform_; }

private:
    QTemporaryDir dir_;
    platform::FakePlatform platform_;
    std::unique_ptr<Form1> window_;
};

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Stops the fuzzer with a finding when a property of the program does not hold.
[[noreturn]] void fail(const char* what);

} // namespace fuzz
