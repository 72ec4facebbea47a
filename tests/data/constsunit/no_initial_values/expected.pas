unit NoValues;

interface

var
  Caption : array[0..3] of string;
  Hello : string;

procedure LanguageChanged;

implementation

uses
  zelLangMan, SysUtils, Vcl.Consts;

var
  zel_Vcl_Consts_SMsgDlgOK : string;

procedure LanguageChanged1;
var
  i:Integer;
begin
  with LanguageManager do
  begin
    for i:=0 to 3 do
      Caption[i] := LangText('Caption_'+IntToStr(i),Caption[i]);
    Hello := LangText('Hello',Hello);
  end;
end;

procedure LanguageChangedRes1;
begin
  with LanguageManager do
  begin
    zel_Vcl_Consts_SMsgDlgOK := LangText('@Vcl.Consts.SMsgDlgOK',Vcl.Consts.SMsgDlgOK);
    LangResourceStr(@Vcl.Consts.SMsgDlgOK, PChar(zel_Vcl_Consts_SMsgDlgOK));
  end;
end;

procedure LanguageChanged;
begin
  LanguageChanged1;
  LanguageChangedRes1;
end;

end.
