{ Generator of the binary form fixtures.

  dfm2bin <form text> <binary form>
    converts a form text into a binary form with its resource header
    (ObjectTextToResource of the Classes unit);
  dfm2bin --valuetypes <binary form>
    writes the form of ../valuetypes/form.dfm as a binary stream without a
    resource header, with every value type of the stream (those the text
    conversion never writes included). }
program dfm2bin;

{$mode objfpc}{$H+}

uses
  Classes, SysUtils;

type
  TForm1 = class(TComponent);
  TButton = class(TComponent);
  TFrame1 = class(TComponent);

procedure ConvertText(const InName, OutName: string);
var
  Input, Output: TFileStream;
begin
  Input := TFileStream.Create(InName, fmOpenRead);
  try
    Output := TFileStream.Create(OutName, fmCreate);
    try
      ObjectTextToResource(Input, Output);
    finally
      Output.Free;
    end;
  finally
    Input.Free;
  end;
end;

procedure WriteRaw(W: TBinaryObjectWriter; B: Byte);
begin
  W.Write(B, 1);
end;

procedure WriteValueTypes(const OutName: string);
const
  vaSetByte = 11;
  vaNilByte = 13;
  vaUTF8StringByte = 20;
  vaDoubleByte = 21;
var
  Output: TFileStream;
  W: TBinaryObjectWriter;
  Form: TForm1;
  Button: TButton;
  Frame: TFrame1;
  Bin: array[0..2] of Byte = ($01, $02, $FF);
  Utf8: string;
  Len: LongWord;
  D: Double;
  Wide: WideString;
begin
  Form := TForm1.Create(nil);
  Form.Name := 'Form1';
  Button := TButton.Create(Form);
  Button.Name := 'Button1';
  Frame := TFrame1.Create(Form);
  Frame.Name := 'Frame1';
  Output := TFileStream.Create(OutName, fmCreate);
  W := TBinaryObjectWriter.Create(Output, 4096);
  try
    W.WriteSignature;
    W.BeginComponent(Form, [], 0);
    W.BeginProperty('Caption'); W.WriteString('Value types');
    W.BeginProperty('LongText'); W.WriteString(StringOfChar('x', 300));
    Wide := UTF8Decode('Grüße €');
    W.BeginProperty('Wide'); W.WriteWideString(Wide);
    Utf8 := 'Ünïcode';
    W.BeginProperty('Utf8');
    WriteRaw(W, vaUTF8StringByte);
    Len := Length(Utf8);
    W.Write(Len, 4);
    W.Write(Utf8[1], Len);
    W.BeginProperty('Small'); W.WriteInteger(-5);
    W.BeginProperty('Medium'); W.WriteInteger(1000);
    W.BeginProperty('Large'); W.WriteInteger(100000);
    W.BeginProperty('Huge'); W.WriteInteger(10000000000);
    W.BeginProperty('Ext'); W.WriteFloat(1.5);
    W.BeginProperty('Sgl'); W.WriteSingle(2.25);
    W.BeginProperty('Money'); W.WriteCurrency(12.5);
    W.BeginProperty('When'); W.WriteDate(45000.5);
    D := 0.125;
    W.BeginProperty('Dbl');
    WriteRaw(W, vaDoubleByte);
    W.Write(D, 8);
    W.BeginProperty('Flag'); W.WriteBoolean(True);
    W.BeginProperty('Off'); W.WriteBoolean(False);
    W.BeginProperty('Ref'); WriteRaw(W, vaNilByte);
    W.BeginProperty('Color'); W.WriteIdent('clBtnFace');
    W.BeginProperty('Target'); W.WriteIdent('Form1.Button1');
    W.BeginProperty('Anchors');
    WriteRaw(W, vaSetByte);
    W.WriteStr('akLeft'); W.WriteStr('akTop'); W.WriteStr('');
    W.BeginProperty('Data'); W.WriteBinary(Bin, 3);
    W.BeginProperty('Items.Strings');
    W.BeginList;
    W.WriteString('a'); W.WriteString('b'); W.WriteInteger(42);
    W.EndList;
    W.BeginProperty('Columns');
    W.BeginCollection;
      W.BeginList;
      W.BeginProperty('Caption'); W.WriteString('x');
      W.EndList;
      W.WriteInteger(3);
      W.BeginList;
      W.BeginProperty('Caption'); W.WriteString('y');
      W.BeginProperty('Sub');
      W.BeginCollection;
        W.BeginList;
        W.BeginProperty('Caption'); W.WriteString('z');
        W.EndList;
      W.EndList;
      W.EndList;
    W.EndList;
    W.EndList; { end of the form's properties }
    W.BeginComponent(Button, [ffInherited, ffChildPos], 2);
    W.BeginProperty('Caption'); W.WriteString('OK');
    W.EndList;
    W.EndList;
    W.BeginComponent(Frame, [ffInline], 0);
    W.EndList;
    W.EndList;
    W.EndList; { end of the form's children }
  finally
    W.Free;
    Output.Free;
    Form.Free;
  end;
end;

begin
  if (ParamCount = 2) and (ParamStr(1) = '--valuetypes') then
    WriteValueTypes(ParamStr(2))
  else if ParamCount = 2 then
    ConvertText(ParamStr(1), ParamStr(2))
  else
  begin
    WriteLn(StdErr, 'usage: dfm2bin <form text> <binary form> | --valuetypes <binary form>');
    Halt(2);
  end;
end.
