// The editor's start with a project: the example project and a generated
// one of 100,000 items in 30 languages. Each run starts the program
// offscreen in a fresh home with the project on its command line and
// ZEL_QUIT_AFTER_START, so the figure runs from the process start through
// the window shown with the project loaded to the program's end (an upper
// bound of the start). Best of three runs.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kItems = 100000;
constexpr int kLangs = 30;

bool WriteFile(const QString &fileName, const QByteArray &bytes)
{
    QFile f(fileName);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

// The project file and its 30 language files, written as text.
bool Generate(const QString &folder)
{
    static const char *const codes[] = {"de", "fr", "it", "es", "pt", "nl", "pl", "cs", "ru", "ja",
                                        "sv", "da", "fi", "nb", "hu", "ro", "sk", "sl", "hr", "bg",
                                        "el", "tr", "uk", "lt", "lv", "et", "zh", "ko", "vi", "id"};
    QByteArray project = "[quorvel language project]\r\nfileversion=1.0\r\n\r\n[VCL Files]\r\n\r\n[Files]\r\n";
    for (int l = 0; l < kLangs; ++l) {
        const QByteArray code = codes[l];
        project += QByteArray::number(l) + "=1;big." + code + ".lng\r\n";
        QByteArray text = "\xEF\xBB\xBF[quorvel language file]\r\nlanguagename=" + code + "\r\n\r\n[constants]\r\n";
        text.reserve(8 << 20);
        for (int i = 1; i < kItems; i += 3)
            text += "SRes" + QByteArray::number(i) + '=' + code + " text of item " + QByteArray::number(i) + "\r\n";
        text += "\r\n";
        for (int form = 0; form < 97; ++form) {
            text += "[TForm" + QByteArray::number(form) + "]\r\n";
            for (int i = form * 3; i < kItems; i += 97 * 3)
                text += "Comp" + QByteArray::number(i) + ".Caption=" + code + " caption " + QByteArray::number(i) +
                        "\r\n";
            text += "\r\n";
        }
        text += "[messages]\r\n";
        for (int i = 2; i < kItems; i += 3)
            text += "Message number " + QByteArray::number(i) + "\r\n" + code + " message " + QByteArray::number(i) +
                    "\r\n";
        if (!WriteFile(folder + "/big." + code + ".lng", text))
            return false;
    }
    return WriteFile(folder + "/big.zpj", project + "\r\n[Bookmarks]\r\n\r\n");
}

// Seconds of the best of three starts; negative when a start failed.
double Start(const QString &project)
{
    double best = -1;
    for (int run = 0; run < 3; ++run) {
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ZEL_QUIT_AFTER_START", "1");
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.path() + "/config");
        env.insert("XDG_RUNTIME_DIR", home.path());
        QProcess p;
        p.setProcessEnvironment(env);
        QElapsedTimer timer;
        timer.start();
        p.start(QStringLiteral(ZEL_EDITOR), {"-N", project});
        if (!p.waitForFinished(120000) || p.exitCode() != 0)
            return -1;
        const double s = double(timer.nsecsElapsed()) / 1e9;
        best = best < 0 ? s : std::min(best, s);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid() || !Generate(dir.path())) {
        std::printf("error: the generated project could not be written\n");
        return 1;
    }
    const double demo = Start(QStringLiteral(ZEL_SOURCE_DIR "/examples/Demo/Demo.zpj"));
    const double big = Start(dir.path() + "/big.zpj");
    if (demo < 0 || big < 0) {
        std::printf("error: the editor did not start and end cleanly\n");
        return 1;
    }
    std::printf("start: %.3f s\n", demo);
    std::printf("start: %.3f s\n", big);
    return 0;
}
