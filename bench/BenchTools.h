#pragma once
// Helpers shared by the benchmark programs.

#include <QFile>
#include <QtGlobal>
#include <QString>
#include <QXmlStreamReader>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

namespace bench {

// "--smoke" among the arguments: every step once on a small input, as the
// test command runs each benchmark to show that it still works; the figures
// of such a run measure nothing.
inline bool smokeRun(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0)
            return true;
    }
    return false;
}

// A program that shows windows runs offscreen unless a platform or a
// display is set, so that it runs without a display as well.
inline void offscreenWithoutDisplay()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// True when every figure is a finite number above zero; else names each
// missing one on standard error, so that the program can fail.
inline bool figuresPresent(std::initializer_list<std::pair<const char *, double>> figures)
{
    bool all = true;
    for (const auto &[name, value] : figures) {
        if (!std::isfinite(value) || value <= 0) {
            std::fprintf(stderr, "missing figure: %s\n", name);
            all = false;
        }
    }
    return all;
}

// Processor time of the calling thread, kernel time on its behalf included
// (page faults, reads): unlike the wall clock it does not count the time
// that other programs on a shared machine take from this one.
class ThreadTimer
{
public:
    void start() { m_start = now(); }
    double msecsElapsed() const { return double(now() - m_start) / 1e6; }

private:
    static qint64 now()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    }
    qint64 m_start = now();
};

// Reads the file and touches every attribute, as the least a reader must do;
// -1 when the file cannot be opened.
inline qint64 plainRead(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    QXmlStreamReader reader(&file);
    qint64 seen = 0;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement) {
            const QXmlStreamAttributes attributes = reader.attributes();
            for (const QXmlStreamAttribute &a : attributes)
                seen += a.value().size();
        }
    }
    return seen;
}

// The verdict on a figure whose aim is an upper bound.
inline const char *verdict(double figure, double aim)
{
    return figure <= aim ? "within aim" : "above aim";
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace bench
