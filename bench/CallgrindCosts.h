#pragma once
// Where a run's instructions went, read from one callgrind output file (a
// dump): its total, the instructions each asked function ran with its
// callees, and those each object file's own code ran (a library, the
// program). A function is asked by its demangled name ("main") or by the
// start of it ending in "(" ("access::readTableFile("), which takes every
// overload and recursion level; calls among the functions one name takes
// are counted once. A name the file does not hold counts 0.

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cctype>
#include <map>
#include <optional>
#include <vector>

namespace bench {

struct CallgrindCosts
{
    QByteArray trigger; // what ended the dump: "Program termination", or a client request's name
    double total = 0;
    std::map<QString, double> functions; // per asked name, callees included
    std::map<QString, double> objects;   // per object file, its own code only

    double function(const QString &name) const
    {
        const auto f = functions.find(name);
        return f == functions.end() ? 0 : f->second;
    }
};

namespace callgrind {

// True when the function's name is the one asked, or starts with it where
// the asked name ends in "(".
inline bool takes(const QString &asked, const QString &name)
{
    return asked.endsWith(QLatin1Char('(')) ? name.startsWith(asked) : name == asked;
}

// The name a line's value gives, compressed or not ("(12) name" defines id
// 12, "(12)" refers to it), keeping the definitions in names.
inline QString lineName(const QByteArray &value, QHash<QByteArray, QString> &names)
{
    if (!value.startsWith('('))
        return QString::fromUtf8(value);
    const qsizetype close = value.indexOf(')');
    const QByteArray id = value.left(close + 1);
    if (close + 1 < value.size())
        names.insert(id, QString::fromUtf8(value.mid(close + 1).trimmed()));
    return names.value(id);
}

// The last number of a cost line ("16 5", "+3 5", "* 5"): its instructions.
inline double lineCost(const QByteArray &line)
{
    return line.mid(line.lastIndexOf(' ') + 1).toDouble();
}

inline bool isCostLine(const QByteArray &line)
{
    return !line.isEmpty() && (std::isdigit(uchar(line.front())) || line.front() == '+' || line.front() == '-'
                               || line.front() == '*');
}

} // namespace callgrind

// The costs of the dump in path; nothing when it cannot be read.
inline std::optional<CallgrindCosts> readCallgrindCosts(const QString &path, const QStringList &asked = {})
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    CallgrindCosts costs;
    for (const QString &name : asked)
        costs.functions[name] = 0;
    QHash<QByteArray, QString> functionNames, objectNames;
    QString object;
    // Per asked name: whether it takes the current function, and the callee
    // of the calls named last.
    std::vector<char> inFunction(std::size_t(asked.size())), inCallee(std::size_t(asked.size()));
    const auto mark = [&asked](std::vector<char> &marks, const QString &name) {
        for (qsizetype i = 0; i < asked.size(); ++i)
            marks[std::size_t(i)] = callgrind::takes(asked.at(i), name);
    };
    bool callCost = false; // the next cost line is that of the calls just named
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (callgrind::isCostLine(line)) {
            const double cost = callgrind::lineCost(line);
            if (!callCost)
                costs.objects[object] += cost;
            for (qsizetype i = 0; i < asked.size(); ++i) {
                if (inFunction[std::size_t(i)] && !(callCost && inCallee[std::size_t(i)]))
                    costs.functions[asked.at(i)] += cost;
            }
            callCost = false;
        } else if (line.startsWith("fn=")) {
            mark(inFunction, callgrind::lineName(line.mid(3), functionNames));
        } else if (line.startsWith("cfn=")) {
            mark(inCallee, callgrind::lineName(line.mid(4), functionNames));
        } else if (line.startsWith("ob=")) {
            object = callgrind::lineName(line.mid(3), objectNames);
        } else if (line.startsWith("cob=")) {
            callgrind::lineName(line.mid(4), objectNames);
        } else if (line.startsWith("calls=")) {
            callCost = true;
        } else if (line.startsWith("desc: Trigger: ")) {
            costs.trigger = line.mid(15);
        } else if (line.startsWith("summary: ") || line.startsWith("totals: ")) {
            costs.total = callgrind::lineCost(line);
        }
    }
    return costs;
}

} // namespace bench
