// The non-visual classes from scripts: canvases on bitmaps and images,
// streams, INI files, resources and the clipboard; files a script names
// are opened only when regular and every write is checked.
#include "forms_test_app.h"

#include "platform/forms/Canvas.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/PropertyPath.h"
#include "platform/forms/ScriptBinding.h"
#include "platform/forms/Streams.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// A script with the form classes bound; %DIR% in the text is a fresh folder.
struct TImportScript {
    // Members are destroyed in reverse order, so the folder goes last, after the script and its
    // binding, and takes the files made in it along.
    QTemporaryDir Dir;
    // Empty for a script that stands alone. When set, the copy kept here shares ownership, so the
    // library lives at least as long as the script built on it.
    std::shared_ptr<pscript::TPSScript> Library;
    std::unique_ptr<pscript::TPSScript> Script;
    // Made from a reference to *Script, so it is declared after Script and is therefore destroyed
    // before it.
    std::unique_ptr<forms::TScriptBinding> Binding;
    QString Out;

    // Without a library the script is made on its own; with one it is built on top of the shared
    // library. Either way it gets its own binding and its own Out.
    explicit TImportScript(std::shared_ptr<pscript::TPSScript> library = {}) : Library(std::move(library))
    {
        // These two calls run for each script made, so both must bear being repeated; the form
        // classes are registered before the binding is built.
        FormsTestApp();
        forms::RegisterFormClasses();
        Script = Library ? std::make_unique<pscript::TPSScript>(Library) : std::make_unique<pscript::TPSScript>();
        Binding = std::make_unique<forms::TScriptBinding>(*Script);
        // The callback keeps this pointer, so the object must stay where it was built: after a
        // move or copy the script would still write to the old Out.
        Script->SetOnWrite([this](const QString &s) { Out += s; });
    }
    // Names a file in the same folder that Run puts in place of %DIR%, so Path("m.bin") here and
    // '%DIR%/m.bin' in a script are the same file.
    QString Path(const char *name) const { return Dir.filePath(QLatin1String(name)); }
    // Compiles and runs; false with the messages or the error in Out.
    bool Run(const QString &text)
    {
        // The caller's text is const, so the folder is filled into a copy before compiling. It
        // lands inside single-quoted script literals, so the path itself must hold no quote.
        QString t = text;
        t.replace(QLatin1String("%DIR%"), Dir.path());
        if (!Script->Compile(t)) {
            Out += Script->MessagesText();
            return false;
        }
        if (!Script->Run()) {
            // Added after whatever the script has already written, so a failed test shows how far
            // the run got, followed by the error as "[class] text".
            Out += QStringLiteral("[%1] %2").arg(Script->ErrorClass(), Script->ErrorText());
            return false;
        }
        return true;
    }
};

// One row of the table below: the name labels a failure, the script is run in a fresh folder and
// the output is compared whole.
struct TCase {
    const char *name;
    const char *script;
    const char *output; // Writeln lines joined by "|"
};

// Makes output comparable whatever the line ending. The CR LF pair is replaced first: "a\r\nb\n"
// gives "a|b|", while the other order would leave a stray CR before the bar. The last line's break
// also becomes a bar, so expected texts end with one.
QString Lines(const QString &out)
{
    QString s = out;
    s.replace(QLatin1String("\r\n"), QLatin1String("|"));
    s.replace(QLatin1Char('\n'), QLatin1Char('|'));
    return s;
}

// Some expected values need working out. Colours print as blue, green, red, so clRed is 0000FF and
// clNavy 800000. Rectangle(2, 2, 8, 8) leaves out its right and bottom edge: the border reaches
// pixel 7 and pixel 8 stays white. Seeking -4 from the end of 6 bytes gives position 2, so a read
// of 10 returns the 4 bytes "cdef". Writing "ab" at 2 over "0123456789" and cutting the size to 6
// leaves "01ab45".
const TCase Cases[] = {
    {"canvas_fill_line_pixels",
     "var B: TBitmap;\nbegin\n  B := TBitmap.Create;\n  B.SetSize(20, 10);\n"
     "  B.Canvas.Brush.Color := clRed;\n  B.Canvas.FillRect(Rect(0, 0, 20, 10));\n"
     "  B.Canvas.Pen.Color := clBlue;\n  B.Canvas.MoveTo(0, 5);\n  B.Canvas.LineTo(20, 5);\n"
     "  B.Canvas.Pixels[3, 1] := clLime;\n"
     "  Writeln(IntToHex(B.Canvas.Pixels[1, 1], 6) + ' ' + IntToHex(B.Canvas.Pixels[10, 5], 6) + ' ' +\n"
     "    IntToHex(B.Canvas.Pixels[3, 1], 6));\n"
     "  Writeln(IntToStr(B.Canvas.PenPos.X) + ',' + IntToStr(B.Canvas.PenPos.Y));\n"
     "  Writeln(IntToStr(B.Width) + 'x' + IntToStr(B.Height));\n"
     "  if (B.Canvas.TextWidth('WWW') > B.Canvas.TextWidth('W')) and (B.Canvas.TextHeight('W') > 0) then Writeln('text');\n"
     "  B.Free;\nend.",
     "0000FF FF0000 00FF00|20,5|20x10|text|"},
    {"canvas_rectangle_keeps_inside_with_clear_brush",
     "var B: TBitmap;\nbegin\n  B := TBitmap.Create;\n  B.Width := 10;\n  B.Height := 10;\n"
     "  B.Canvas.Brush.Style := bsClear;\n  B.Canvas.Pen.Color := clBlack;\n  B.Canvas.Rectangle(2, 2, 8, 8);\n"
     "  Writeln(IntToHex(B.Canvas.Pixels[2, 2], 6) + ' ' + IntToHex(B.Canvas.Pixels[7, 7], 6) + ' ' +\n"
     "    IntToHex(B.Canvas.Pixels[8, 8], 6) + ' ' + IntToHex(B.Canvas.Pixels[5, 5], 6));\n"
     "  Writeln(IntToStr(B.Canvas.Pixels[50, 50]));\n"
     "end.",
     "000000 000000 FFFFFF FFFFFF|536870911|"},
    {"bitmap_file_and_stream_round_trip",
     "var B, C: TBitmap; M: TMemoryStream;\nbegin\n  B := TBitmap.Create;\n  B.SetSize(4, 3);\n"
     "  B.Canvas.Pixels[1, 2] := clNavy;\n  B.SaveToFile('%DIR%/b.png');\n"
     "  C := TBitmap.Create;\n  C.LoadFromFile('%DIR%/b.png');\n"
     "  Writeln(IntToStr(C.Width) + 'x' + IntToStr(C.Height) + ' ' + IntToHex(C.Canvas.Pixels[1, 2], 6));\n"
     "  M := TMemoryStream.Create;\n  B.SaveToStream(M);\n  M.Position := 0;\n  C.LoadFromStream(M);\n"
     "  Writeln(IntToStr(C.Width) + ' ' + IntToHex(C.Canvas.Pixels[1, 2], 6));\n"
     "end.",
     "4x3 800000|4 800000|"},
    {"memory_and_string_streams",
     "var M: TMemoryStream; S: TStringStream; A: AnsiString; N: Integer;\nbegin\n"
     "  M := TMemoryStream.Create;\n  N := M.Write('abcdef', 6);\n"
     "  Writeln(IntToStr(N) + ' ' + IntToStr(M.Size) + ' ' + IntToStr(M.Position));\n"
     "  M.Seek(-4, soFromEnd);\n  N := M.Read(A, 10);\n  Writeln(A + ' ' + IntToStr(N));\n"
     "  M.Position := 1;\n  M.WriteBuffer('XY', 2);\n  M.Position := 0;\n  M.ReadBuffer(A, 6);\n  Writeln(A);\n"
     "  S := TStringStream.Create('hello');\n  S.Position := S.Size;\n  S.WriteString(' world');\n"
     "  Writeln(S.DataString);\n  S.Position := 6;\n  Writeln(S.ReadString(3));\n"
     "  M.Clear;\n  M.CopyFrom(S, 0);\n  Writeln(IntToStr(M.Size));\n"
     "  try\n    M.Position := 0;\n    M.ReadBuffer(A, 100);\n  except\n    on E: EReadError do Writeln(E.ClassName + ': ' + E.Message);\n  end;\n"
     "end.",
     "6 6 6|cdef 4|aXYdef|hello world|wor|11|EReadError: Stream read error|"},
    {"file_stream_round_trip",
     "var F: TFileStream; A: AnsiString;\nbegin\n  F := TFileStream.Create('%DIR%/f.bin', fmCreate);\n"
     "  F.WriteBuffer('0123456789', 10);\n  F.Free;\n"
     "  F := TFileStream.Create('%DIR%/f.bin', fmOpenReadWrite);\n  F.Seek(2, soFromBeginning);\n"
     "  F.WriteBuffer('ab', 2);\n  F.Size := 6;\n  F.Position := 0;\n  F.Read(A, 100);\n"
     "  Writeln(A + ' ' + IntToStr(F.Size));\n  F.Free;\n"
     "  F := TFileStream.Create('%DIR%/f.bin', fmOpenRead);\n"
     "  Writeln(IntToStr(F.Write('zz', 2)));\n  F.Free;\n"
     "end.",
     "01ab45 6|0|"},
    {"file_streams_open_only_regular_files",
     "procedure Probe(const Name: string; Mode: Word);\nvar F: TFileStream;\nbegin\n"
     "  try\n    F := TFileStream.Create(Name, Mode);\n    Writeln('opened');\n    F.Free;\n"
     "  except\n    on E: Exception do Writeln(E.ClassName);\n  end;\nend;\n"
     "begin\n  Probe('%DIR%', fmOpenRead);\n  Probe('%DIR%/fifo', fmOpenRead);\n  Probe('%DIR%/fifo', fmCreate);\n"
     "  Probe('%DIR%/missing', fmOpenRead);\n  Probe('%DIR%/link', fmOpenRead);\n  Probe('%DIR%/dangling', fmCreate);\n"
     "end.",
     "EFOpenError|EFOpenError|EFCreateError|EFOpenError|opened|EFCreateError|"},
    {"ini_files_round_trip",
     "var I: TIniFile; M: TMemIniFile; L: TStringList;\nbegin\n"
     "  I := TIniFile.Create('%DIR%/a.ini');\n  I.WriteString('Main', 'Name', 'value');\n"
     "  I.WriteInteger('Main', 'Count', 42);\n  I.WriteBool('Other', 'On', True);\n  I.Free;\n"
     "  M := TMemIniFile.Create('%DIR%/a.ini');\n"
     "  Writeln(M.ReadString('main', 'name', '?') + ' ' + IntToStr(M.ReadInteger('Main', 'Count', 0)) + ' ' +\n"
     "    BoolToStr(M.ReadBool('Other', 'On', False), True) + ' ' + M.ReadString('Main', 'None', 'def'));\n"
     "  L := TStringList.Create;\n  M.ReadSections(L);\n  Writeln(L.CommaText);\n"
     "  M.ReadSection('Main', L);\n  Writeln(L.CommaText);\n"
     "  M.WriteString('Main', 'Name', 'changed');\n  M.DeleteKey('Main', 'Count');\n"
     "  Writeln(BoolToStr(M.ValueExists('Main', 'Count'), True) + ' ' + BoolToStr(M.SectionExists('Other'), True));\n"
     "  I := TIniFile.Create('%DIR%/a.ini');\n  Writeln(I.ReadString('Main', 'Name', '?'));\n"
     "  M.UpdateFile;\n  I.Free;\n  I := TIniFile.Create('%DIR%/a.ini');\n  Writeln(I.ReadString('Main', 'Name', '?'));\n"
     "  try\n    I.WriteString('Main', 'Bad', 'two' + #10 + '[lines]');\n  except\n"
     "    on E: EIniFileException do Writeln(E.ClassName);\n  end;\n"
     "  Writeln(I.FileName = '%DIR%/a.ini');\n"
     "end.",
     "value 42 True def|Main,Other|Name,Count|False True|value|changed|EIniFileException|TRUE|"},
    {"ini_file_on_a_folder_fails_to_write",
     "var I: TIniFile;\nbegin\n  I := TIniFile.Create('%DIR%');\n"
     "  try\n    I.WriteString('A', 'B', 'C');\n  except\n    on E: EIniFileException do Writeln(E.ClassName);\n  end;\n"
     "end.",
     "EIniFileException|"},
    {"resources_by_name",
     "var R: TResourceStream; A: AnsiString;\nbegin\n  R := TResourceStream.Create(0, 'data', RT_RCDATA);\n"
     "  R.Read(A, 100);\n  Writeln(A + ' ' + IntToStr(R.Size));\n"
     "  try\n    R.Write('x', 1);\n  except\n    on E: EStreamError do Writeln(E.ClassName);\n  end;\n"
     "  try\n    R := TResourceStream.Create(0, 'nothing', RT_RCDATA);\n  except\n"
     "    on E: EResNotFound do Writeln(E.Message);\n  end;\n"
     "end.",
     "payload 7|EStreamError|Resource nothing not found|"},
    {"clipboard_text",
     "begin\n  Clipboard.AsText := 'copied';\n  Writeln(Clipboard.AsText);\n"
     "  Writeln(BoolToStr(Clipboard.HasFormat(CF_TEXT), True));\nend.",
     "copied|True|"},
};

TEST(ScriptImports, ScriptsUseTheNonVisualClasses)
{
    // The reader is set on the class, not on one stream, so it serves all the cases and is cleared
    // after the loop.
    forms::TResourceStream::SetReader([](quint32 type, const QString &name, QByteArray &data) {
        // The script asks for 'data' in small letters but only "DATA" is accepted here, so the
        // case passes only if the name arrives in capitals. Any other name or type returns false,
        // which the script sees as EResNotFound.
        if (type != 10 || name != QLatin1String("DATA"))
            return false;
        data = "payload";
        return true;
    });
    // Each case gets a new script and folder, so no files or variables carry over. The special
    // files are made for every case, though only the regular-files case names them.
    for (const TCase &c : Cases) {
        SCOPED_TRACE(c.name);
        TImportScript s;
        // Opening a FIFO the ordinary way waits until the other end is opened too, so a stream
        // that did not check the file type first could hang the test instead of failing it.
        ASSERT_EQ(mkfifo(QFile::encodeName(s.Path("fifo")).constData(), 0600), 0);
        QFile target(s.Path("target"));
        ASSERT_TRUE(target.open(QIODevice::WriteOnly));
        target.write("linked");
        target.close();
        // A link to a regular file must still open: the check concerns what the name leads to, not
        // the link itself.
        ASSERT_TRUE(QFile::link(s.Path("target"), s.Path("link")));
        // Its target is never made. Creating through this link must fail with EFCreateError rather
        // than bring "nowhere" into being.
        ASSERT_TRUE(QFile::link(s.Path("nowhere"), s.Path("dangling")));
        QString text = QString::fromLatin1(c.script);
        // RT_RCDATA comes with the host's constants; a plain script names it here.
        text.replace(QLatin1String("RT_RCDATA"), QLatin1String("10"));
        // An EXPECT rather than an ASSERT, so after a failed run the output is still compared and
        // the remaining cases still run.
        EXPECT_TRUE(s.Run(text)) << s.Out.toStdString();
        EXPECT_EQ(Lines(s.Out).toStdString(), c.output);
    }
    // Takes the reader away again, so tests that run later in this process do not find the "DATA"
    // resource.
    forms::TResourceStream::SetReader({});
}

// A disk that refuses writes: file streams and saves report it.
TEST(ScriptImports, RefusedWritesRaise)
{
    // Built before the limit is lowered, so only the script's own work runs under it.
    TImportScript s;
    // Every write is larger than the 1024 bytes allowed below: 5000 bytes of stream twice, a
    // picture of 40000 pixels, which needs 5000 bytes even at one bit each, and an INI value of
    // 3000 characters. CopyFrom with a count of 0 copies the whole source.
    const char *script =
        "var F: TFileStream; M: TMemoryStream; B: TBitmap; I: TIniFile;\n"
        "begin\n  M := TMemoryStream.Create;\n  M.Size := 5000;\n"
        "  try\n    F := TFileStream.Create('%DIR%/big.bin', fmCreate);\n    F.CopyFrom(M, 0);\n  except\n"
        "    on E: Exception do Writeln(E.ClassName);\n  end;\n"
        "  try\n    M.SaveToFile('%DIR%/m.bin');\n  except\n    on E: Exception do Writeln(E.ClassName);\n  end;\n"
        "  B := TBitmap.Create;\n  B.SetSize(200, 200);\n"
        "  try\n    B.SaveToFile('%DIR%/b.bmp');\n  except\n    on E: Exception do Writeln(E.ClassName);\n  end;\n"
        "  I := TIniFile.Create('%DIR%/i.ini');\n"
        "  try\n    I.WriteString('S', 'K', StringOfChar('x', 3000));\n  except\n"
        "    on E: Exception do Writeln(E.ClassName);\n  end;\n"
        "end.";
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over the file size limit raises SIGXFSZ, which by default ends the process. When it is
    // ignored, the write fails with an error instead, and that is what the classes must report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Starts from the old limits so that the hard limit stays as it was. Only the soft one is
    // lowered, and a process may raise that again without special rights.
    struct rlimit small = old;
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later. The limit holds for the whole process, so it must be
    // lifted before the test framework reports anything or a failed check leaves the test.
    const bool ran = s.Run(QString::fromLatin1(script));
    setrlimit(RLIMIT_FSIZE, &old);
    // Put back only after the limit is lifted, so that no write can meet the small limit with the
    // deadly default action in force.
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(ran) << s.Out.toStdString();
    // The stream was created and failed while being filled, hence EWriteError; the two saves that
    // failed as a whole report EFCreateError.
    EXPECT_EQ(Lines(s.Out).toStdString(), "EWriteError|EFCreateError|EFCreateError|EIniFileException|");
    // The failed saves left no file behind.
    EXPECT_FALSE(QFile::exists(s.Path("m.bin"))) << QFileInfo(s.Path("m.bin")).size();
    EXPECT_FALSE(QFile::exists(s.Path("b.bmp")));
}

// A form from text with a script bound to it, compiled and run.
struct TFormWithScript {
    // Declared first and so destroyed last: the binding declares this form's components to the
    // script, and both go before the form does.
    TBuiltForm Built;
    pscript::TPSScript Script;
    std::unique_ptr<forms::TScriptBinding> Binding;
    std::string Error;

    // Stops at the first step that fails, with the reason in Error. The object must outlive the
    // call, as event handlers in the script run later, when the form is shown.
    bool Start(const char *formText, const char *scriptText)
    {
        Built = BuildText(formText);
        if (!Built.Form) {
            Error = "form not built";
            return false;
        }
        Binding = std::make_unique<forms::TScriptBinding>(Script);
        // Must come before Compile, since the script text uses component names such as Image1
        // without declaring them.
        Binding->DeclareFormComponents(Built.Form.get());
        if (!Script.Compile(QString::fromLatin1(scriptText))) {
            Error = Script.MessagesText().toStdString();
            return false;
        }
        // Runs the main block, which is empty in the paint tests; their procedures are called only
        // afterwards.
        if (!Script.Run()) {
            Error = Script.ErrorText().toStdString();
            return false;
        }
        return true;
    }
};

// An image's canvas draws on its picture; the properties read back through
// property paths.
TEST(ScriptImports, ImageCanvasAndPropertyPaths)
{
    TFormWithScript f;
    ASSERT_TRUE(f.Start("object Form1: TForm\n  object Image1: TImage\n    Width = 12\n    Height = 8\n  end\nend\n",
                        "begin\n  Image1.Canvas.Pen.Color := clBlue;\n  Image1.Canvas.Pen.Width := 3;\n"
                        "  Image1.Canvas.Pen.Style := psDot;\n  Image1.Canvas.Brush.Color := clYellow;\n"
                        "  Image1.Canvas.Font.Size := 12;\n  Image1.Canvas.FillRect(Rect(0, 0, 12, 8));\nend."))
        << f.Error;
    forms::TComponent *form = f.Built.Form.get();
    // No picture is loaded, so a width of 12 shows that drawing on the canvas made a bitmap of the
    // control's own size.
    EXPECT_EQ(forms::ReadPropertyStr(form, QStringLiteral("Image1.Picture.Width")), QStringLiteral("12"));
    EXPECT_EQ(forms::ReadPropertyStr(form, QStringLiteral("Image1.Picture.Bitmap.Height")), QStringLiteral("8"));
    // Values come back as text: colours and styles by their constant names, numbers in decimal.
    EXPECT_EQ(forms::ReadPropertyStr(form, QStringLiteral("Image1.Canvas.Pen.Color")), QStringLiteral("clBlue"));
    EXPECT_EQ(forms::ReadPropertyStr(form, QStringLiteral("Image1.Canvas.Pen.Width")), QStringLiteral("3"));
    EXPECT_EQ(forms::ReadPropertyStr(form, QStringLiteral("Image1.Canvas.Pen.Style")), QStringLiteral("psDot"));
    EXPECT_EQ(forms::ReadPropertyStr(form, QStringLiteral("Image1.Canvas.Brush.Color")), QStringLiteral("clYellow"));
    EXPECT_EQ(forms::ReadPropertyStr(form, QStringLiteral("Image1.Canvas.Font.Size")), QStringLiteral("12"));
    auto *image = static_cast<forms::TImage *>(form->FindComponent(QStringLiteral("Image1")));
    // Looks at the pixels themselves, as the property paths above only prove that the settings
    // were stored, not that anything was drawn.
    const QImage shown = image->Picture()->Pixmap().toImage();
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::yellow));
}

// Scripts sharing one library each have their own objects and variables.
TEST(ScriptImports, ScriptsShareOneLibrary)
{
    // Called here as well because the library is filled before the first TImportScript, which
    // would otherwise make these calls, exists.
    FormsTestApp();
    forms::RegisterFormClasses();
    auto lib = std::make_shared<pscript::TPSScript>();
    // Registers into the shared script once; a and b are then both built on it.
    forms::TScriptBinding::RegisterLibrary(*lib);
    TImportScript a(lib), b(lib);
    // Assigns the value through the pointer that RegisterVariable returns. Tag has to exist before
    // Run, because the script uses it without declaring it.
    a.Script->RegisterVariable(QStringLiteral("Tag"), QStringLiteral("string"))->operator=(pscript::TPSValue::Str("a"));
    b.Script->RegisterVariable(QStringLiteral("Tag"), QStringLiteral("string"))->operator=(pscript::TPSValue::Str("b"));
    // With Tag "a" the stream holds one character, position 1 is its end, and the "!" is added to
    // give "a!". Were Tag shared, both scripts would see "b", the value set last.
    const QString text = QStringLiteral(
        "var S: TStringStream;\nbegin\n  S := TStringStream.Create(Tag);\n  S.Position := 1;\n"
        "  S.WriteString('!');\n  Writeln(S.DataString);\nend.");
    EXPECT_TRUE(a.Run(text)) << a.Out.toStdString();
    EXPECT_TRUE(b.Run(text)) << b.Out.toStdString();
    EXPECT_EQ(Lines(a.Out).toStdString(), "a!|");
    EXPECT_EQ(Lines(b.Out).toStdString(), "b!|");
}

} // namespace

namespace {

// A paint box's OnPaint draws on its canvas when the form is shown; a
// drawing made outside OnPaint (a button's click) shows as well.
TEST(ScriptImports, PaintBoxPaintsThroughOnPaint)
{
    TFormWithScript f;
    ASSERT_TRUE(f.Start("object Form1: TForm\n  ClientWidth = 100\n  ClientHeight = 60\n"
                        "  object PaintBox1: TPaintBox\n    Left = 0\n    Top = 0\n    Width = 40\n    Height = 30\n"
                        "    OnPaint = PaintBox1Paint\n  end\nend\n",
                        "procedure PaintBox1Paint(Sender: TObject);\nbegin\n"
                        "  PaintBox1.Canvas.Brush.Color := clRed;\n  PaintBox1.Canvas.FillRect(Rect(0, 0, 20, 30));\nend;\n"
                        "procedure Mark;\nbegin\n  PaintBox1.Canvas.Pixels[30, 5] := clBlue;\nend;\n"
                        "begin\nend."))
        << f.Error;
    // Shown only after Start, so that PaintBox1Paint is already compiled when the first paint
    // calls for it.
    f.Built.Form->Show();
    QWidget *w = static_cast<forms::TControl *>(f.Built.Form->FindComponent(QStringLiteral("PaintBox1")))->Widget();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->window()));
    QImage shot = w->grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::red));
    // Mark takes no parameters, so the argument list is empty.
    std::vector<pscript::TPSValue> none;
    ASSERT_TRUE(f.Script.CallFunction(QStringLiteral("Mark"), none));
    // Lets the event loop run briefly, so that a repaint asked for by the drawing can take place
    // before the second grab.
    QTest::qWait(20);
    shot = w->grab().toImage();
    // Pixel (30, 5) is inside the 40 by 30 box but right of the red area, which ends at x = 20, so
    // blue can only come from Mark.
    EXPECT_EQ(shot.pixelColor(30, 5), QColor(Qt::blue));
    // The red must still be there: drawing from outside OnPaint adds to the picture and does not
    // replace it.
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::red));
}

} // namespace

namespace {

// The form's OnPaint draws on its client area.
TEST(ScriptImports, FormPaintsThroughOnPaint)
{
    TFormWithScript f;
    ASSERT_TRUE(f.Start("object Form1: TForm\n  ClientWidth = 80\n  ClientHeight = 50\n  OnPaint = FormPaint\n"
                        "end\n",
                        "procedure FormPaint(Sender: TObject);\nbegin\n"
                        "  Self.Canvas.Brush.Color := clGreen;\n  Self.Canvas.FillRect(Rect(0, 0, 80, 50));\nend;\n"
                        "begin\nend."))
        << f.Error;
    f.Built.Form->Show();
    // The client area is grabbed rather than the whole form, so (10, 10) counts from the same
    // corner as the script's Rect.
    QWidget *client = f.Built.Form->ClientWidget();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(client->window()));
    const QImage shot = client->grab().toImage();
    // clGreen is the half-bright green, so the colour is spelled out; Qt::green is (0, 255, 0) and
    // would not match.
    EXPECT_EQ(shot.pixelColor(10, 10), QColor(0, 128, 0));
}

} // namespace
