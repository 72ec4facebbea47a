// Runs every script of tests/data/pascalscript/<case>/script.dpas and
// compares its output (expected.txt) or its compile error (expected_error.txt).
// A run-time error ends the output with "[Runtime Error] (row:col) Class: message";
// a non-zero ExitCode adds "ExitCode=N". Optional files: params.txt (one
// parameter a line, ParamStr(1) first), defines.txt, and include files
// beside the script. A script with a function AfterRun(var S: string;
// N: Integer): string is called after its main block.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "CorpusHost.h"
#include "platform/pascalscript/PSEngine.h"

using namespace pscript;

namespace {

// The path is joined to the macro by the compiler, so ZEL_TEST_DATA must be a string literal.
QString dataDir() { return QStringLiteral(ZEL_TEST_DATA "/pascalscript"); }

// A file that can't be opened gives an empty text. Callers that must tell a missing file from an
// empty one pass ok.
QString readFile(const QString& path, bool* ok = nullptr) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (ok) *ok = false;
    return {};
  }
  if (ok) *ok = true;
  return QString::fromUtf8(f.readAll());
}

// Line ends unified, trailing blanks of every line and of the text dropped.
QString normalize(QString s) {
  // Must come first: with the CR still there, blanks before it would not be at the end of the
  // line. For example, "a  \r\n\n" ends up as "a".
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList lines = s.split(QChar('\n'));
  for (QString& l : lines)
    while (l.endsWith(QChar(' '))) l.chop(1);
  s = lines.join(QChar('\n'));
  while (s.endsWith(QChar('\n')) || s.endsWith(QChar(' '))) s.chop(1);
  return s;
}

// Folders without a script.dpas are passed over, and the list is sorted by name, so the cases come
// in a stable order.
std::vector<std::string> cases() {
  std::vector<std::string> r;
  for (const QString& d : QDir(dataDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
    if (QFile::exists(dataDir() + QChar('/') + d + QStringLiteral("/script.dpas"))) r.push_back(d.toStdString());
  return r;
}

class Corpus : public ::testing::TestWithParam<std::string> {};

TEST_P(Corpus, Script) {
  const QString name = QString::fromStdString(GetParam());
  const QString dir = dataDir() + QChar('/') + name;
  SCOPED_TRACE("case folder: " + dir.toStdString());
  QString text = readFile(dir + QStringLiteral("/script.dpas"));
  TPSScript script;
  pstest::CorpusRun run;
  pstest::registerCorpusHost(script, run);
  // The script's own path takes place 0, so the first line of params.txt becomes ParamStr(1).
  QStringList params{dir + QStringLiteral("/script.dpas")};
  bool has = false;
  QString p = readFile(dir + QStringLiteral("/params.txt"), &has);
  if (has) params << p.split(QChar('\n'), Qt::SkipEmptyParts);
  script.SetParams(params);
  // A missing defines.txt reads as empty and so gives no defines; no check is needed.
  QStringList defines = readFile(dir + QStringLiteral("/defines.txt")).split(QChar('\n'), Qt::SkipEmptyParts);
  // Looks for the file in the case folder but reports just its bare name, so expected messages
  // don't depend on where the test data lies.
  auto include = [dir](const QString& file, const QString&, QString& t, QString& resolved) {
    bool ok = false;
    t = readFile(dir + QChar('/') + file, &ok);
    resolved = file;
    return ok;
  };
  // NOTE is logged and taken as handled. FAIL sets an error text, and any other name returns false
  // with no error.
  auto hook = [&run](const QString& n, const QString& param, const QString&, int row, int col, QString& error) {
    if (n == QLatin1String("NOTE")) {
      run.output += QStringLiteral("directive NOTE %1 at %2:%3\n").arg(param).arg(row).arg(col);
      return true;
    }
    if (n == QLatin1String("FAIL")) error = QStringLiteral("Directive refused: ") + param;
    return false;
  };
  bool compiled = script.Compile(text, QStringLiteral("script.dpas"), defines, include, hook);
  // The presence of expected_error.txt decides what the case tests: such a script must fail to
  // compile, and it is not run.
  bool expectError = QFile::exists(dir + QStringLiteral("/expected_error.txt"));
  if (expectError) {
    ASSERT_FALSE(compiled) << "case " << GetParam() << " compiled but an error was expected";
    EXPECT_EQ(normalize(script.MessagesText()).toStdString(),
              normalize(readFile(dir + QStringLiteral("/expected_error.txt"))).toStdString())
        << "case " << GetParam();
    return;
  }
  ASSERT_TRUE(compiled) << "case " << GetParam() << ": " << script.MessagesText().toStdString();
  if (!script.Run()) {
    run.output += QStringLiteral("[Runtime Error] (%1:%2) %3: %4\n")
                      .arg(script.ErrorRow())
                      .arg(script.ErrorCol())
                      .arg(script.ErrorClass(), script.ErrorText());
  } else if (script.HasFunction(QStringLiteral("AfterRun"))) {
    // The second element is N and the first the var parameter S, so args[0] afterwards holds
    // whatever the script left in S.
    std::vector<TPSValue> args{TPSValue::Str(QStringLiteral("from host")), TPSValue::Int(7)};
    TPSValue result;
    if (script.CallFunction(QStringLiteral("AfterRun"), args, &result))
      run.output += QStringLiteral("AfterRun: %1 / %2\n").arg(result.toString(), args[0].toString());
    else
      run.output += QStringLiteral("AfterRun failed: %1\n").arg(script.ErrorText());
  }
  // Read after a failed run as well, so an exit code set before a run-time error still shows. The
  // table is searched by the upper-case name.
  int64_t code = script.engine()->system.value(QStringLiteral("EXITCODE")).loc.cell->toInt();
  if (code != 0) run.output += QStringLiteral("ExitCode=%1\n").arg(code);
  EXPECT_EQ(normalize(run.output).toStdString(), normalize(readFile(dir + QStringLiteral("/expected.txt"))).toStdString())
      << "case " << GetParam();
}

// The cases are listed when the test program runs, so a new folder needs no new code.
INSTANTIATE_TEST_SUITE_P(PascalScript, Corpus, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<std::string>& i) {
                           std::string n = i.param;
                           // Google Test refuses other characters in a test name. Names must also
                           // be unique, so folders such as "a-b" and "a.b" would clash, both
                           // becoming "a_b".
                           for (char& c : n)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

// Without this, a wrong data path would give an empty list of cases, and no script would be
// tested.
TEST(CorpusSize, AtLeastFortyCases) { EXPECT_GE(cases().size(), 40u); }

}  // namespace
