// The prompts of unattended runs: one line on standard error per question
// and the default answer.
#include "platform/dialogs/UserPrompts.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

// What Step writes to standard error.
QByteArray StderrOf(const std::function<void()> &step)
{
    // Removes itself with the captured file on return, after the content has been read.
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("err.txt")).toLocal8Bit();
    // Text already buffered must go to the old target before the descriptor is switched.
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    FILE *f = std::fopen(path.constData(), "wb");
    // The step has not run in this case; the marker text makes the caller's comparison fail.
    if (!f || saved < 0)
        return "<no capture>";
    // Redirecting the descriptor itself also catches output that does not pass through the stderr
    // stream.
    dup2(fileno(f), STDERR_FILENO);
    step();
    // Flushed before the switch back, or buffered text would land on the real standard error and
    // be missing from the file.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::fclose(f);
    QFile in(QString::fromLocal8Bit(path));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(StderrPrompts, MessagesPrintTheirKindAndAnswerTheDefault)
{
    // Empty options answer OK, a given default answers itself, and a question without buttons
    // answers mrNone. The "\r\n" inside the text is printed as "\n", and one more "\n" ends the
    // message.
    struct Case
    {
        TMsgDlgType type;
        TMessageOptions options;
        const char *line;
        int result;
    } cases[] = {
        {TMsgDlgType::mtError, {}, "[Error] Host: line one\nline two\n", mrOk},
        {TMsgDlgType::mtConfirmation, MsgOptions({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo),
         "[Confirm] Host: line one\nline two\n", mrNo},
        // The default button is not there: the first one answers.
        {TMsgDlgType::mtWarning, MsgOptions({TMsgDlgBtn::mbCancel, TMsgDlgBtn::mbRetry}),
         "[Warning] Host: line one\nline two\n", mrCancel},
        {TMsgDlgType::mtCustom, MsgOptions({}), "[Message] Host: line one\nline two\n", mrNone},
    };
    for (const Case &c : cases) {
        // No case expects -99, so a step that did not run cannot pass.
        int result = -99;
        const QByteArray out = StderrOf([&] {
            result = StderrUserPrompts().MessageDlgEx(QStringLiteral("Host"), QStringLiteral("line one\r\nline two"),
                                                     c.type, c.options);
        });
        EXPECT_EQ(out, QByteArray(c.line));
        EXPECT_EQ(result, c.result) << c.line;
    }
}

TEST(StderrPrompts, InputsAcceptTheirValue)
{
    QString value = QStringLiteral("Grüße");
    bool ok = false;
    QByteArray out = StderrOf([&] {
        ok = StderrUserPrompts().InputQueryEx(QStringLiteral("Host"), QStringLiteral("Name"), value, false, false,
                                              nullptr);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(value, QStringLiteral("Grüße"));
    // The line is written as UTF-8, whatever the locale.
    EXPECT_EQ(out, QStringLiteral("[Input] Host: Name = Grüße\n").toUtf8());

    // A password is not written out.
    value = QStringLiteral("secret");
    out = StderrOf([&] {
        ok = StderrUserPrompts().InputQueryEx(QStringLiteral("Host"), QStringLiteral("Password"), value, true, false,
                                              nullptr);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(value, QStringLiteral("secret"));
    // Six letters print as three stars, so the length does not show either.
    EXPECT_EQ(out, QByteArray("[Input] Host: Password = ***\n"));
}
