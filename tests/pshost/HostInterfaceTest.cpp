// The host interface: objects lent by number, the "host-interface" key, and
// the Variant (HostApp by default) through which scripts reach the object
// by late binding, in the main script and in a nested one.
#include "HostTestSupport.h"
#include "platform/pascalscript/PSDispatch.h"
#include "platform/pshost/PSHostInterface.h"
#include "platform/pshost/voScriptIntf.h"

#include <gtest/gtest.h>

using pscript::TDispatchArgs;
using pscript::TPSValue;

namespace {

// A calling application as a script sees it: Caption (read/write), Version
// (read-only), Documents[i] (read/write), Open(name) gives a document object
// with a Name, Ask(var answer) writes its argument.
class TCallerApp : public pscript::TDispatchTable
{
public:
    // Both fields are public so that a test can look at them directly and see whether a script's
    // assignment reached the object itself.
    QString Caption = QStringLiteral("Caller");
    QStringList Documents{QStringLiteral("a.txt"), QStringLiteral("b.txt")};

    // The handlers capture this and work on the fields of this very object, so they are valid only
    // as long as it lives. The tests keep it alive through the value made by DispatchValue.
    TCallerApp()
    {
        AddProperty(QStringLiteral("Caption"), [this](TDispatchArgs &, TPSValue &r) { r = TPSValue::Str(Caption); },
                    [this](TDispatchArgs &, const TPSValue &v) { Caption = v.toString(); });
        // No write handler is given, which makes the property read-only: a script that assigns to
        // it fails with the late binding error checked below.
        AddProperty(QStringLiteral("Version"), [](TDispatchArgs &, TPSValue &r) { r = TPSValue::Int(3); });
        // The index arrives as the first argument. Reading past the end gives an empty text
        // through value(), whereas writing needs an index that exists in the list.
        AddProperty(QStringLiteral("Documents"),
                    [this](TDispatchArgs &x, TPSValue &r) { r = TPSValue::Str(Documents.value(int(x[0].toInt()))); },
                    [this](TDispatchArgs &x, const TPSValue &v) { Documents[int(x[0].toInt())] = v.toString(); });
        // The result pointer is null when the caller does not want a result, so it is tested
        // before use. The name is captured by value because the document can be asked for it long
        // after this call and its arguments are gone.
        AddMethod(QStringLiteral("Open"), [](TDispatchArgs &x, TPSValue *r) {
            x.CheckCount(1, 1);
            auto *doc = new pscript::TDispatchTable;
            const QString name = x[0].toString();
            doc->AddProperty(QStringLiteral("Name"), [name](TDispatchArgs &, TPSValue &v) { v = TPSValue::Str(name); });
            TPSValue d = pscript::DispatchValue(doc);
            if (r)
                *r = d;
        });
        // Overwriting the argument in place is how a var parameter hands its new value back to the
        // script's variable. There is no result to set.
        AddMethod(QStringLiteral("Ask"), [](TDispatchArgs &x, TPSValue *) {
            x.CheckCount(1, 1);
            x[0] = TPSValue::Str(QStringLiteral("yes to ") + x[0].toString());
        });
    }
};

// The order is that of a command line: program, script file, keys. The tests pass their code
// straight to RunScript, so the script path is just a placeholder.
QStringList Args(const QString &keys)
{
    return {QStringLiteral("/opt/zel/ZelPlugEdit"), QStringLiteral("/tmp/none.dpas"), keys};
}

TEST(HostInterface, LentByNumberOnly)
{
    auto *app = new TCallerApp;
    const TPSValue object = pscript::DispatchValue(app);
    // A number is not an object, so nothing is lent and 0 comes back; looking up 0 then gives an
    // empty value.
    EXPECT_EQ(pshost::LendHostInterface(TPSValue::Int(7)), 0u);
    const quint64 n = pshost::LendHostInterface(object);
    // The number is the object's address, which can be handed over as plain text in a key. It
    // counts only while it is lent: the lookup of n + 8 finds nothing and does not touch that
    // address.
    EXPECT_EQ(n, quint64(reinterpret_cast<quintptr>(app)));
    EXPECT_EQ(pscript::DispatchOf(pshost::LentHostInterface(n)), app);
    EXPECT_EQ(pshost::LentHostInterface(n + 8).k, pscript::VK::Empty);
    EXPECT_EQ(pshost::LentHostInterface(0).k, pscript::VK::Empty);
    pshost::WithdrawHostInterface(n);
    EXPECT_EQ(pshost::LentHostInterface(n).k, pscript::VK::Empty);
    EXPECT_EQ(app->rc, 1); // only this test's reference is left
}

TEST(HostInterface, ScriptsReachTheLentObject)
{
    pshosttest::ResetHost();
    auto *app = new TCallerApp;
    const TPSValue object = pscript::DispatchValue(app);
    // Lending comes before the host is created, because the host resolves the number while it
    // reads its keys.
    const quint64 n = pshost::LendHostInterface(object);
    // The key holds the number and, after the comma, the name of the script variable. Without that
    // second part the name is HostApp, as the next test shows.
    pshost::TvoScriptIntf host(Args(QStringLiteral("-vos{host-interface=%1,Caller}").arg(n)));
    EXPECT_EQ(host.HostInterfaceName, QStringLiteral("Caller"));
    // The script uses each way of access once: Version + 1 gives 4, Documents[1] gives b.txt, Open
    // returns an object whose Name is read in the same expression, and Ask changes s from "saving"
    // to "yes to saving".
    const QString code = QStringLiteral(
        "var s: string; begin\n"
        "  Write(Caller.Caption + ' ' + IntToStr(Caller.Version + 1));\n"
        "  Caller.Caption := 'Renamed';\n"
        "  Write(' ' + Caller.Documents[1] + ' ' + Caller.Open('c.txt').Name);\n"
        "  Caller.Documents[0] := 'z.txt';\n"
        "  s := 'saving';\n"
        "  Caller.Ask(s);\n"
        "  Write(' ' + s + ' ' + GetVariable('HostInterface'));\n"
        "end.");
    EXPECT_TRUE(host.RunScript(QString(), *host.MainWrapper, QString(), &code)) << host.ErrorText.toStdString();
    EXPECT_EQ(host.MainWrapper->StdOut(),
              QStringLiteral("Caller 4 b.txt c.txt yes to saving %1").arg(n));
    // The fields are read from C++ here, which shows that the script worked on the lent object and
    // not on a copy.
    EXPECT_EQ(app->Caption, QStringLiteral("Renamed"));
    EXPECT_EQ(app->Documents.first(), QStringLiteral("z.txt"));

    // A nested script sees the same object under the same name.
    auto nested = host.CreateWrapper();
    // It first writes "Renamed", the value left by the outer script, and then sets a new one that
    // is visible on the C++ side.
    const QString inner = QStringLiteral("begin Write(Caller.Caption); Caller.Caption := 'Inner'; end.");
    EXPECT_TRUE(host.RunScript(QString(), *nested, QString(), &inner)) << host.ErrorText.toStdString();
    EXPECT_EQ(nested->StdOut(), QStringLiteral("Renamed"));
    EXPECT_EQ(app->Caption, QStringLiteral("Inner"));

    // Errors of late binding end the run with their text.
    const QString bad = QStringLiteral("begin Caller.Version := 4; end.");
    // Version has no write handler. The script compiles all the same, since names behind a Variant
    // are looked up when the line runs.
    EXPECT_FALSE(host.RunScript(QString(), *host.MainWrapper, QString(), &bad));
    EXPECT_TRUE(host.ErrorText.contains(QStringLiteral("Method 'Version' not supported by automation object")))
        << host.ErrorText.toStdString();
    // The lending does not belong to the host, so it has to be ended separately.
    pshost::WithdrawHostInterface(n);
}

TEST(HostInterface, NoObjectWithoutLending)
{
    pshosttest::ResetHost();
    auto *app = new TCallerApp;
    const TPSValue object = pscript::DispatchValue(app);
    // The address is correct and the object is alive, yet the key must be refused because the
    // number was not lent.
    const quint64 number = quint64(reinterpret_cast<quintptr>(app)); // the address, never lent
    pshost::TvoScriptIntf host(Args(QStringLiteral("-vos{host-interface=%1}").arg(number)));
    EXPECT_EQ(host.HostInterface.k, pscript::VK::Empty);
    EXPECT_EQ(host.HostInterfaceName, QStringLiteral("HostApp"));
    EXPECT_EQ(host.MainWrapper->GetVariable(QStringLiteral("HostInterface")), QStringLiteral("0"));
    // The variable exists even without an object and is empty, so VarIsEmpty works. Reading
    // Caption from it ends the run, but the output written before that is kept.
    const QString code = QStringLiteral(
        "begin if VarIsEmpty(HostApp) then Write('none'); Write(HostApp.Caption); end.");
    EXPECT_FALSE(host.RunScript(QString(), *host.MainWrapper, QString(), &code));
    EXPECT_EQ(host.MainWrapper->StdOut(), QStringLiteral("none"));
    EXPECT_TRUE(host.ErrorText.contains(QStringLiteral("Invalid variant operation"))) << host.ErrorText.toStdString();

    // A host that sets its interface directly lends it to every script it runs.
    host.HostInterface = object;
    const QString direct = QStringLiteral("begin Write(HostApp.Caption + ' ' + GetVariable('HostInterface')); end.");
    EXPECT_TRUE(host.RunScript(QString(), *host.MainWrapper, QString(), &direct)) << host.ErrorText.toStdString();
    // GetVariable now gives the object's address instead of 0, although no key named it. The
    // "none" of the failed run is gone, so output starts afresh with each run of the wrapper.
    EXPECT_EQ(host.MainWrapper->StdOut(), QStringLiteral("Caller %1").arg(number));
}

} // namespace
