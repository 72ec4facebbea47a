#pragma once
// The small host the script corpus runs against: a few functions, shared
// variables and a class with properties and an event.

#include <QString>

#include "platform/pascalscript/PascalScript.h"

namespace pstest {

struct CorpusRun {
  QString output;      // Write/Writeln output, CR LF turned into LF
  bool compiled = false;
  QString messages;    // compile messages
};

// Registers the corpus host into script; output goes to run.output.
void registerCorpusHost(pscript::TPSScript& script, CorpusRun& run);

}  // namespace pstest
