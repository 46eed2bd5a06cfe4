#pragma once
// The file whose presence makes a preloaded stand-in (tests/preload) fail its calls in this
// process: named in the stand-in's environment variable on first use, made by on(), removed by
// off(). Made on while one lives.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdlib>
#include <unistd.h>

namespace durable_test {

template <const char* Variable, const char* Stem>
class StandInFlag {
public:
    StandInFlag() { on(); }
    ~StandInFlag() { off(); }
    StandInFlag(const StandInFlag&) = delete;
    StandInFlag& operator=(const StandInFlag&) = delete;
    void on() { QFile(QString::fromLocal8Bit(path())).open(QIODevice::WriteOnly); }
    void off() { ::unlink(path().constData()); }

private:
    static const QByteArray& path()
    {
        static const QByteArray p = [] {
            const QByteArray made = QFile::encodeName(QDir::tempPath()) + '/' + Stem + '-' +
                                    QByteArray::number(qint64(::getpid()));
            ::setenv(Variable, made.constData(), 1);
            return made;
        }();
        return p;
    }
};

} // namespace durable_test
