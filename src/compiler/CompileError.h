#pragma once
// The error that stops a compile. It carries the text shown to the user;
// Compile_Banks turns it into its result, so it never leaves the library.

#include <QString>
#include <stdexcept>

namespace compiler {

class CompileError : public std::runtime_error
{
public:
    explicit CompileError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace compiler
