#pragma once
// The start of a benchmark whose steps show windows and that takes its
// figures over fresh processes (BenchRuns.h): offscreen without a display,
// one application, and either the child's run or the parent's gathering.

#include "BenchRuns.h"

#include <QApplication>

#include <functional>

namespace bench {

// With "--child": the child's run and its exit code. Else gathers count
// numbers of each fresh process ("--processes", 7 unless told) and hands
// them to report, whose exit code it returns; 1 when a child failed or left
// out a required figure.
inline int windowBenchMain(int argc, char **argv, int (*child)(int, char **), int count,
                           std::initializer_list<Required> required,
                           const std::function<int(const FreshRuns &)> &report)
{
    offscreenWithoutDisplay();
    QApplication app(argc, argv);
    if (hasArgument(argc, argv, "--child"))
        return child(argc, argv);
    const std::optional<FreshRuns> runs = gatherFreshRuns(argc, argv, count, 7, required);
    if (!runs)
        return 1;
    return report(*runs);
}

} // namespace bench
