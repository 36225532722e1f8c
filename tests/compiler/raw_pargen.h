#pragma once
// A parameter reader's rules on ParGen.xml as the file stands, for the tests
// of the rule tables themselves.

#include "compiler/ParamRules.h"

namespace compiler_test {

// A reader's rules alone on the file as it stands (no editor check, no
// editor defaults; a missing file: a view without keys), for tests of the
// rule tables themselves.
inline compiler::ReaderState readRawParGen(const compiler::ParamReader &reader, const QString &path,
                                           compiler::ParamBlock &block)
{
    const std::optional<core::XmlDocument> document = compiler::loadProjectFile(path, core::ParGenContent);
    return compiler::readParGen(reader, document ? compiler::ProjectValues(document->root()) : compiler::ProjectValues(),
                                block);
}

} // namespace compiler_test
